#pragma once

#include <cstdio>
#include <string>
#include <unordered_set>

#include "app/cli/CliOptions.h"
#include "app/cli/TerminalText.h"
#include "interpreter/UserInteraction.h"
#include "targets/DuplicateQuestion.h"
#include "targets/ExistingFileQuestion.h"
#include "targets/TargetFileTable.h"

class VariableList;

/// The headless front end's side of a run: reports go to standard output or error, dialogs are
/// answered from the options or, on a terminal, by the user. One file for each part: the boxes,
/// notes and reading of answers in CliInteraction.cpp, the duplicate warning in
/// CliDuplicatePrompt.cpp, the variable list and its notes in CliVariableList.cpp, the review in
/// CliReview.cpp. It answers the questions of every command (registered as it is made).
class CliInteraction : public UserInteraction {
 public:
  CliInteraction(const CliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

  bool MsgBox(const std::string& text, const std::string& title, int style) override;
  /// Prints "patchloom-run: " and what did not fit, then (unless the report is JSON) "Index
  /// Overflow", on standard error.
  void IndexOverflow(const IndexOverflowCause& cause) override;
  /// Answers from --on-duplicate (a find as whole lines) or --on-partial-duplicate (a find after
  /// other text), noting where the block was found and the answer; asks when the option says ask.
  DupAnswer WarnDup(const std::string& path, const std::string& insTxt,
                    const DuplicateFind& find);
  bool EditVar(const std::string& title, VariableList& list);
  /// Answers from --on-existing-file, noting the file and the answer, or asks on a terminal
  /// (CliExistingFilePrompt.cpp).
  ExistingFileAnswer AskExistingFile(const ExistingFileQuestion& question);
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

/// The word of an answer to the duplicate warning, as --on-duplicate takes it and the JSON
/// report gives it: "proceed", "skip" or "quit".
const char* DuplicateAnswerWord(DupAnswer answer);
