#include <optional>

#include "app/cli/AnswerWords.h"
#include "app/cli/CliInteraction.h"

namespace {

// What an answer given by the option does, as the note says.
const char* DoneText(ExistingFileAnswer answer) {
  switch (answer) {
    case ExistingFileAnswer::kReplace: return "replacing it";
    case ExistingFileAnswer::kSkip: return "leaving it as it is";
    case ExistingFileAnswer::kQuit: return "quitting";
  }
  return "";
}

}  // namespace

ExistingFileAnswer CliInteraction::AskExistingFile(const ExistingFileQuestion& question) {
  const std::string found = question.path + " exists with other content than the copy of " +
                            question.source + " that this run makes of it";
  // Without a terminal the option answers (quit unless it says otherwise).
  if (const std::optional<ExistingFileAnswer>& given = options_.onExistingFile) {
    Note(found + "; " + DoneText(*given) + " (--on-existing-file=" +
         std::string(WordOf<ExistingFileAnswer>(kExistingFileWords, *given)) + ")");
    return *given;
  }
  const std::string shown = ForTerminal(found) + ".\n";
  std::fwrite(shown.data(), 1, shown.size(), err_);
  for (;;) {
    std::fputs("[r]eplace it, [s]kip the copy or [q]uit? ", err_);
    std::fflush(err_);
    std::string line;
    if (!ReadAnswer(line)) {
      std::fputs("\n", err_);
      return ExistingFileAnswer::kQuit;  // nobody left to answer: the file stays as it is
    }
    if (const auto answer = TypedAnswer<ExistingFileAnswer>(kExistingFileWords, line)) {
      return *answer;
    }
  }
}
