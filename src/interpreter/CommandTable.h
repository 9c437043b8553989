#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "interpreter/AnsweredQuestion.h"
#include "interpreter/PartBag.h"
#include "interpreter/ReportValue.h"

class Run;
struct RunOptions;
struct Statement;

/// Executes one command statement. Raises script errors.
using CommandExecutor = void (*)(Run& run, const Statement& stmt);

/// What one argument of a command may be written as. The execution checks each against its
/// kind, with the one message of that kind, before the command's executor runs.
enum class ArgKind {
  kAny,                  // an identifier, a string or a placeholder
  kString,               // a string only ("String Expected")
  kStringOrPlaceholder,  // a string or a placeholder ("Variable/String Expected")
};

/// The arguments a command takes: their number and, in order, their kinds.
struct ArgSignature {
  static constexpr std::size_t kMaxArgs = 8;

  constexpr ArgSignature(std::initializer_list<ArgKind> list) {
    // A row is a constant: one with more arguments than this does not compile.
    if (list.size() > kMaxArgs) throw std::length_error("more arguments than a row holds");
    for (ArgKind kind : list) kinds[count++] = kind;
  }

  ArgKind kinds[kMaxArgs] = {};
  std::size_t count = 0;
};

/// One command of the command-file language. A new command is one of these and the files of
/// its folder; the parser and the execution learn of it only through the table.
struct CommandDef {
  std::string_view name;  // written exactly so (case-sensitive) at the start of a statement
  ArgSignature args;      // checked before exec (or checkWithoutRoot) runs
  bool capturesBlock;     // the raw lines after the statement, up to the line holding its last
                          // argument (the end text), belong to it as its block
  CommandExecutor exec;
  // What a check without a root path runs in place of exec: the statement's own tests (its
  // arguments), nothing of the project. Null when exec itself needs no project.
  CommandExecutor checkWithoutRoot = nullptr;
};

/// A step the run takes after the procedure's last statement, in the table's order (the
/// commit of the target files, for instance).
using RunEndStep = void (*)(Run& run);

/// What a command folder adds to the run's final report. Below its text, after a success and
/// after a failure: its lines, CR LF between them, or "" for nothing. To the machine-readable
/// report (patchloom-run's JSON): fields of each target file, by its index in the run's table
/// of target files, and fields of the whole run. Any of them may be null.
struct ReportPart {
  std::string (*success)(const Run& run) = nullptr;
  std::string (*failure)(const Run& run) = nullptr;
  void (*fileFields)(const Run& run, std::size_t file, ReportValue::Fields& fields) = nullptr;
  void (*runFields)(const Run& run, ReportValue::Fields& fields) = nullptr;
  // For patchloom-run --summary: a count in its one line ("3 blocks inserted"), of the target
  // files written (or that would have been) where it counts only those, by name; "" leaves it
  // out. The counts follow the table's order, joined by ", ".
  std::string (*summary)(const Run& run, std::span<const std::string> written) = nullptr;
  // For the review of the files about to be written: what the command did to the target file
  // at this index, put into its parts as the command's own type, which the review reads.
  void (*fileParts)(const Run& run, std::size_t file, PartBag& parts) = nullptr;
};

/// An option of the window-less front end that sets how a command works, in the run's options:
/// --NAME alone (a switch), or --NAME=WORD with one of its words.
struct CommandOptionDef {
  std::string_view name;  // without the dashes: "require-anchors"
  std::string_view help;  // its text in --help
  // The words it takes, the first of them the default; none for a switch.
  std::span<const std::string_view> words;
  // --help lists it after the front end's own option of this name (the table's options after
  // the same one in the table's order), or at the end when the front end has none so named.
  std::string_view listedAfter;
  bool inCheck;  // a check takes it too (it changes what a check finds, and needs no project)
  // Sets the run's options for the option given: a switch with word 0, else the word's index.
  void (*set)(RunOptions& options, std::size_t word);
};

/// The commands a run accepts, the steps their folders take at the end of a run, the parts of
/// the final report, the questions with their answer options as the window-less front end
/// answers them, and the options of that front end that set how a command works. It does not own the rows; they are the program's, registered above the
/// interpreter by the front ends (see commands/StandardCommands.h).
class CommandTable {
 public:
  constexpr explicit CommandTable(std::span<const CommandDef> rows,
                                  std::span<const RunEndStep> endSteps = {},
                                  std::span<const ReportPart> reportParts = {},
                                  std::span<const AnsweredQuestion* const> questions = {},
                                  std::span<const CommandOptionDef* const> options = {})
      : rows_(rows),
        endSteps_(endSteps),
        reportParts_(reportParts),
        questions_(questions),
        options_(options) {}

  /// The command of that name, or null when the table has none.
  const CommandDef* Find(std::string_view name) const {
    for (const CommandDef& row : rows_) {
      if (row.name == name) return &row;
    }
    return nullptr;
  }

  std::span<const CommandDef> rows() const { return rows_; }
  std::span<const RunEndStep> endSteps() const { return endSteps_; }
  std::span<const ReportPart> reportParts() const { return reportParts_; }
  std::span<const AnsweredQuestion* const> questions() const { return questions_; }
  std::span<const CommandOptionDef* const> options() const { return options_; }

 private:
  std::span<const CommandDef> rows_;
  std::span<const RunEndStep> endSteps_;
  std::span<const ReportPart> reportParts_;
  std::span<const AnsweredQuestion* const> questions_;
  std::span<const CommandOptionDef* const> options_;
};

/// Raises the first fault of the statement's arguments against its row: "Cmd": "Wrong Number of
/// Argument in NAME" for another count, then "Invalid Argument [ the 2nd argument in 'NAME' ]
/// String Expected" (or the message of the argument's kind) for the first argument of another
/// kind.
void CheckArguments(const Statement& stmt);
