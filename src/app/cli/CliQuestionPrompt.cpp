#include <optional>
#include <string>

#include "app/cli/AnswerWords.h"
#include "app/cli/CliInteraction.h"

namespace {

// A text a question shows on the terminal, each part escaped as it says.
std::string ShownOnTerminal(const std::vector<ShownPart>& parts) {
  std::string shown;
  for (const ShownPart& part : parts) {
    switch (part.kind) {
      case ShownPart::Kind::kAsIs: shown += part.text; break;
      case ShownPart::Kind::kReport: shown += ForTerminal(part.text); break;
      case ShownPart::Kind::kOneLine: shown += EscapeControls(part.text); break;
      case ShownPart::Kind::kLines: shown += ForTerminalLines(part.text); break;
    }
  }
  return shown;
}

}  // namespace

void CliInteraction::AnswerQuestion(const AnsweredQuestion& declared, Question& question) {
  const AnswerOptionDef& option = declared.options[declared.optionOf(question)];
  if (const auto given = options_.answers.find(option.name); given != options_.answers.end()) {
    const std::size_t word = given->second;
    Note(declared.found(question) + "; " + std::string(declared.done[word]) + " (--" +
         std::string(option.name) + "=" + std::string(declared.words[word]) + ")");
    declared.answer(question, word);
    return;
  }
  const std::string shown = ShownOnTerminal(declared.shown(question));
  std::fwrite(shown.data(), 1, shown.size(), err_);
  for (;;) {
    std::fwrite(declared.choices.data(), 1, declared.choices.size(), err_);
    std::fflush(err_);
    std::string line;
    if (!ReadAnswer(line)) {
      std::fputs("\n", err_);
      declared.answer(question, declared.unanswered);  // nobody left to answer
      return;
    }
    if (const std::optional<std::size_t> word = TypedAnswer(declared.words, line)) {
      declared.answer(question, *word);
      return;
    }
  }
}
