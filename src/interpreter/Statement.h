#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/PathNames.h"
#include "interpreter/Token.h"

struct CommandDef;

/// The forms of a statement, as the parser tells them apart; the execution runs each by its form
/// and never looks at the text of its first token again.
enum class StatementForm {
  kNone,        // an empty line or a comment: no tokens
  kInclude,     // % include "path"
  kProc,        // Proc NAME
  kEnd,         // End Proc
  kAssignment,  // #NAME# = "text", stored as Assign, the placeholder, the text
  kCommand,     // a command of the run's command table, with its arguments
};

/// One statement as the parser read it: the command name (or keyword) as the first token, the
/// arguments after it, and for a command that captures a block the block. Each parse
/// makes a new one, so nothing of an earlier statement is left in it.
struct Statement {
  /// The most tokens one statement holds, its captured block counted as one.
  static constexpr std::size_t kMaxTokens = 101;

  StatementForm form = StatementForm::kNone;
  std::vector<Token> tokens;
  const CommandDef* command = nullptr;  // the row of a kCommand statement; null for the others
  std::optional<std::string> block;     // the raw lines of a command that captures a block
  std::string file;                     // the command file that holds its first line
  int line = 0;                         // that line, from 1

  const Token& operator[](std::size_t i) const { return tokens[i]; }
  /// The tokens after the command name: the arguments of a kCommand statement.
  std::size_t ArgCount() const { return tokens.empty() ? 0 : tokens.size() - 1; }
  /// The argument at `n`, from 1, as written.
  const Token& Arg(std::size_t n) const { return tokens[n]; }
};

/// "Insert at line 3 of cmd.tbt: ", for a note on a command statement: its name and its first
/// line, which stands before the lines of its block and the end line.
inline std::string StatementPlace(const Statement& stmt) {
  const std::string name = stmt.tokens.empty() ? std::string() : stmt.tokens[0].text;
  return name + " at line " + std::to_string(stmt.line) + " of " + ShownPath(stmt.file) + ": ";
}
