#include <optional>

#include "app/cli/CliInteraction.h"

namespace {

// The answer typed at the prompt: a letter or the word, in any case; none for anything else.
std::optional<ExistingFileAnswer> AnswerOf(std::string line) {
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (line == "r" || line == "replace") return ExistingFileAnswer::kReplace;
  if (line == "s" || line == "skip") return ExistingFileAnswer::kSkip;
  if (line == "q" || line == "quit") return ExistingFileAnswer::kQuit;
  return std::nullopt;
}

// What an answer given by the option does, as the note says.
const char* DoneText(ExistingFileAnswer answer) {
  switch (answer) {
    case ExistingFileAnswer::kReplace: return "replacing it";
    case ExistingFileAnswer::kSkip: return "leaving it as it is";
    case ExistingFileAnswer::kQuit: return "quitting";
  }
  return "";
}

const char* WordOf(ExistingFileAnswer answer) {
  switch (answer) {
    case ExistingFileAnswer::kReplace: return "replace";
    case ExistingFileAnswer::kSkip: return "skip";
    case ExistingFileAnswer::kQuit: return "quit";
  }
  return "";
}

}  // namespace

ExistingFileAnswer CliInteraction::AskExistingFile(const ExistingFileQuestion& question) {
  const std::string found = question.path + " exists with other content than the copy of " +
                            question.source + " that this run makes of it";
  // Without a terminal the option answers (quit unless it says otherwise).
  if (const std::optional<ExistingFileAnswer>& given = options_.onExistingFile) {
    Note(found + "; " + DoneText(*given) + " (--on-existing-file=" + WordOf(*given) + ")");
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
    if (const std::optional<ExistingFileAnswer> answer = AnswerOf(line)) return *answer;
  }
}
