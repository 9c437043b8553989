#include "app/cli/CliInteraction.h"

#include <optional>

namespace {

// The answer typed at the prompt: a letter or the word, in any case; none for anything else.
std::optional<DupAnswer> AnswerOf(std::string line) {
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (line == "p" || line == "proceed") return DupAnswer::kProceed;
  if (line == "s" || line == "skip") return DupAnswer::kSkip;
  if (line == "q" || line == "quit") return DupAnswer::kQuit;
  return std::nullopt;
}

}  // namespace

DupAnswer CliInteraction::WarnDup(const std::string& path, const std::string& insTxt) {
  if (options_.onDuplicate == DupAnswer::kProceed || options_.onDuplicate == DupAnswer::kSkip) {
    return *options_.onDuplicate;
  }
  if (options_.onDuplicate == DupAnswer::kQuit) {
    // Without this line a script would only see "Canceled By User" and not know why.
    const std::string shown = ForTerminal("patchloom-run: the file ( \"" + path +
                                          "\" ) already contains the code to insert; quitting "
                                          "(--on-duplicate=quit)") +
                              "\n";
    std::fwrite(shown.data(), 1, shown.size(), err_);
    return DupAnswer::kQuit;
  }

  const std::string shown = ForTerminal("Possible Duplication: the file ( \"" + path +
                                        "\" ) already contains the code you are about to insert:") +
                            "\n" + ForTerminal(insTxt);
  std::fwrite(shown.data(), 1, shown.size(), err_);
  for (;;) {
    std::fputs("[p]roceed, [s]kip or [q]uit? ", err_);
    std::fflush(err_);
    std::string line;
    if (!ReadAnswer(line)) {
      std::fputs("\n", err_);
      return DupAnswer::kQuit;  // nobody left to answer: do not insert what may be there twice
    }
    if (const std::optional<DupAnswer> answer = AnswerOf(line)) return *answer;
  }
}
