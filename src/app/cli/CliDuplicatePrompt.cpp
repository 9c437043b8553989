#include "app/cli/CliInteraction.h"

namespace {

// The answer typed at the prompt: a letter or the word, in any case; "" for anything else.
std::string AnswerOf(std::string line) {
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (line == "p" || line == "proceed") return "Proceed";
  if (line == "s" || line == "skip") return "Skip";
  if (line == "q" || line == "quit") return "Quit";
  return "";
}

}  // namespace

std::string CliInteraction::WarnDup(const std::string& path, const std::string& insTxt) {
  if (options_.onDuplicate == "proceed") return "Proceed";
  if (options_.onDuplicate == "skip") return "Skip";
  if (options_.onDuplicate != "ask") {
    // Without this line a script would only see "Canceled By User" and not know why.
    const std::string shown = ForTerminal("patchloom-run: the file ( \"" + path +
                                          "\" ) already contains the code to insert; quitting "
                                          "(--on-duplicate=quit)") +
                              "\n";
    std::fwrite(shown.data(), 1, shown.size(), err_);
    return "Quit";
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
      return "Quit";  // nobody left to answer: do not insert what may be there twice
    }
    const std::string answer = AnswerOf(line);
    if (!answer.empty()) return answer;
  }
}
