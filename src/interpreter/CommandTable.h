#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "interpreter/AnsweredQuestion.h"
#include "interpreter/ReportValue.h"

class Run;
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
};

/// The commands a run accepts, the steps their folders take at the end of a run, the parts of
/// the final report, and the questions with their answer options as the window-less front end
/// answers them. It does not own the rows; they are the program's, registered above the
/// interpreter by the front ends (see commands/StandardCommands.h).
class CommandTable {
 public:
  constexpr explicit CommandTable(std::span<const CommandDef> rows,
                                  std::span<const RunEndStep> endSteps = {},
                                  std::span<const ReportPart> reportParts = {},
                                  std::span<const AnsweredQuestion* const> questions = {})
      : rows_(rows), endSteps_(endSteps), reportParts_(reportParts), questions_(questions) {}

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

 private:
  std::span<const CommandDef> rows_;
  std::span<const RunEndStep> endSteps_;
  std::span<const ReportPart> reportParts_;
  std::span<const AnsweredQuestion* const> questions_;
};

/// Raises the first fault of the statement's arguments against its row: "Cmd": "Wrong Number of
/// Argument in NAME" for another count, then "Invalid Argument [ the 2nd argument in 'NAME' ]
/// String Expected" (or the message of the argument's kind) for the first argument of another
/// kind.
void CheckArguments(const Statement& stmt);
