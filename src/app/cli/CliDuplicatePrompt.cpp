#include "app/cli/CliInteraction.h"

#include <optional>

#include "app/cli/AnswerWords.h"

namespace {

// What an answer given by an option does, and the option's word for it, as the note says.
const char* DoneText(DupAnswer answer) {
  switch (answer) {
    case DupAnswer::kProceed: return "inserted anyway (";
    case DupAnswer::kSkip: return "skipped (";
    case DupAnswer::kQuit: return "quitting (";
  }
  return "";
}

}  // namespace

const char* DuplicateAnswerWord(DupAnswer answer) {
  return WordOf<DupAnswer>(kDupWords, answer).data();  // each word is a literal, ended by a NUL
}

DupAnswer CliInteraction::WarnDup(const std::string& path, const std::string& insTxt,
                                  const DuplicateFind& find) {
  // A find after other text on its line may be a commented-out copy rather than the code: it has
  // an answer of its own, so that skipping what is there already never skips what is not.
  const std::optional<DupAnswer>& given =
      find.afterOtherText ? options_.onPartialDuplicate : options_.onDuplicate;
  const char* option = find.afterOtherText ? "--on-partial-duplicate" : "--on-duplicate";
  const std::string found =
      "the file ( \"" + path + "\" ) already contains the code to insert, " + find.Describe();
  if (given) {
    Note(found + "; " + DoneText(*given) + option + "=" + DuplicateAnswerWord(*given) + ")");
    return *given;
  }

  const std::string shown =
      ForTerminal("Possible Duplication: the file ( \"" + path +
                  "\" ) already contains the code you are about to insert, ") +
      EscapeControls(find.Describe()) + ":\n" + ForTerminalLines(insTxt);
  std::fwrite(shown.data(), 1, shown.size(), err_);
  for (;;) {
    std::fputs("[p]roceed, [s]kip or [q]uit? ", err_);
    std::fflush(err_);
    std::string line;
    if (!ReadAnswer(line)) {
      std::fputs("\n", err_);
      return DupAnswer::kQuit;  // nobody left to answer: do not insert what may be there twice
    }
    if (const std::optional<DupAnswer> answer = TypedAnswer<DupAnswer>(kDupWords, line)) {
      return *answer;
    }
  }
}
