#pragma once

#include <array>
#include <cstdint>

#include "interpreter/Token.h"

struct CommandDef;

/// The forms of a statement, as the parser tells them apart; the execution runs each by its form
/// and never looks at the text of slot 0 again.
enum class StatementForm {
  kNone,        // an empty line or a comment: no tokens
  kInclude,     // % include "path"
  kProc,        // Proc NAME
  kEnd,         // End Proc
  kAssignment,  // #NAME# = "text", stored as Assign, the placeholder, the text
  kCommand,     // a command of the run's command table, with its arguments
};

/// The tokens of the current statement: the command name in slot 0, the arguments after it,
/// and for a command that captures a block (Insert) the block as one more string token. Slots at
/// or above `count` hold tokens of earlier statements and belong to no statement.
struct StatementBuffer {
  static constexpr int kSlots = 101;

  std::array<Token, kSlots> tokens;
  std::int32_t count = 0;  // the statement's tokens: slots 0 to count - 1
  StatementForm form = StatementForm::kNone;
  const CommandDef* command = nullptr;  // the row of a kCommand statement; null for the others

  const Token& operator[](int i) const { return tokens[i]; }
};
