#include "app/cli/CliInteraction.h"

#include "app/cli/CliOutput.h"
#include "interpreter/RunReportDetail.h"
#include "targets/ReviewQuestion.h"
#include "variables/VariableListQuestion.h"

CliInteraction::CliInteraction(const CliOptions& options, std::FILE* in, std::FILE* out,
                               std::FILE* err)
    : options_(options), in_(in), out_(out), err_(err) {
  for (const AnsweredQuestion* declared : options.commands->questions()) {
    handlers().On(declared->type(),
                  [this, declared](Question& question) { AnswerQuestion(*declared, question); });
  }
  handlers().On<VariableListQuestion>(
      [this](const VariableListQuestion& q) { return EditVar(q.title, q.list); });
  handlers().On<ReviewQuestion>(
      [this](const ReviewQuestion& q) { return ReviewTargetFiles(q.files); });
}

bool CliInteraction::ReadAnswer(std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') line += static_cast<char>(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return c != EOF || !line.empty();
}

bool CliInteraction::MsgBox(const std::string& text, const std::string& title, int style) {
  if (IsQuestionStyle(style)) {
    if (!options_.interactive) return true;  // only asked after this front end chose to cancel
    for (;;) {
      std::fprintf(err_, "%s [y/n] ", ForTerminal(text).c_str());
      std::fflush(err_);
      std::string answer;
      if (!ReadAnswer(answer)) return true;
      if (answer == "y" || answer == "Y") return true;
      if (answer == "n" || answer == "N") return false;
    }
  }
  (void)title;  // a terminal has no title bar; the stream tells success from failure
  if (options_.jsonReport) return true;  // the JSON report tells the outcome instead
  // With --diff, standard output is the diff alone, for patch or git apply.
  std::FILE* stream = style == kMsgInformation && !options_.diff ? out_ : err_;
  PrintText(stream, ForTerminal(text) + "\n");
  return true;
}

void CliInteraction::Note(const std::string& text) {
  const std::string line = "patchloom-run: " + EscapeControls(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), err_);
  std::fflush(err_);
}

void CliInteraction::IndexOverflow(const IndexOverflowCause& cause) {
  std::string printed = "patchloom-run: " + EscapeControls(cause.detail);
  printed += cause.limit == IndexOverflowCause::kTargetFileLength ? " (--max-file-length)"
                                                                  : " (--max-placeholders)";
  printed += "\n";
  // Like every note, the line of what did not fit is printed; the report itself is the JSON's.
  if (!options_.jsonReport) printed += std::string(kIndexOverflowReport) + "\n";
  std::fwrite(printed.data(), 1, printed.size(), err_);
  std::fflush(err_);
}
