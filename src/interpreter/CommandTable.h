#pragma once

#include <span>
#include <string_view>

class Run;

/// Executes the command statement in the run's statement buffer. Raises script errors.
using CommandExecutor = void (*)(Run& run);

/// One command of the command-file language. A new command is one of these and the files of
/// its executor; the parser and the execution learn of it only through the table.
struct CommandDef {
  std::string_view name;  // written exactly so (case-sensitive) at the start of a statement
  CommandExecutor exec;
  bool capturesBlock;     // the raw lines after the statement, up to the line holding its last
                          // argument (the end text), belong to it as one more string token
  // What a check without a root path runs in place of exec: the statement's own tests (its
  // arguments), nothing of the project. Null when exec itself needs no project.
  CommandExecutor checkWithoutRoot = nullptr;
};

/// The commands a run accepts. It does not own the rows; they are the program's, registered
/// above the interpreter by the front ends (see commands/StandardCommands.h).
class CommandTable {
 public:
  constexpr explicit CommandTable(std::span<const CommandDef> rows) : rows_(rows) {}

  /// The command of that name, or null when the table has none.
  const CommandDef* Find(std::string_view name) const {
    for (const CommandDef& row : rows_) {
      if (row.name == name) return &row;
    }
    return nullptr;
  }

  std::span<const CommandDef> rows() const { return rows_; }

 private:
  std::span<const CommandDef> rows_;
};
