#pragma once

#include <cstdio>
#include <string>
#include <unordered_set>

#include "app/cli/CliOptions.h"
#include "app/cli/TerminalText.h"
#include "interpreter/AnsweredQuestion.h"
#include "interpreter/UserInteraction.h"
#include "targets/TargetFileTable.h"

class VariableList;

/// The headless front end's side of a run: reports go to standard output or error, dialogs are
/// answered from the options or, on a terminal, by the user. One file for each part: the boxes,
/// notes and reading of answers in CliInteraction.cpp, the questions of the commands in
/// CliQuestionPrompt.cpp, the variable list and its notes in CliVariableList.cpp, the review in
/// CliReview.cpp. It answers the questions of every command of the options' table (registered
/// as it is made).
class CliInteraction : public UserInteraction {
 public:
  CliInteraction(const CliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

  bool MsgBox(const std::string& text, const std::string& title, int style) override;
  /// Prints "patchloom-run: " and what did not fit, then (unless the report is JSON) "Index
  /// Overflow", on standard error.
  void IndexOverflow(const IndexOverflowCause& cause) override;
  /// Answers a command's question from the answer option that the declaration names for it
  /// (--on-existing-file), noting what was found and the answer; where the option says ask,
  /// asks on the terminal until one of the words (or its first letter) is typed. Without a
  /// terminal the option says quit unless it is given.
  void AnswerQuestion(const AnsweredQuestion& declared, Question& question);
  bool EditVar(const std::string& title, VariableList& list);
  /// Prints "patchloom-run: " and the text on its own line of standard error.
  void Note(const std::string& text) override;

  /// --review: the diff of every file to be written (through $PAGER, or `less -R`, when
  /// standard output is a terminal), then "Write N files? [y/N]". True for y or yes.
  bool ReviewTargetFiles(const std::vector<WrittenTargetFile>& files);

  /// Notes each --set whose name no variable list of the run showed.
  void NoteUnusedSets();

 private:
  /// Notes the rows of a list confirmed without a terminal and where each value came from.
  void NoteConfirmedList(const std::string& title, const VariableList& list);

  /// Reads one line from the terminal without its line break; false at end of input.
  bool ReadAnswer(std::string& line);

  const CliOptions& options_;
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  std::unordered_set<std::string> shownNames_;  // every name a variable list showed
};
