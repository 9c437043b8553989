#pragma once

#include <array>
#include <cstdint>

#include "interpreter/Token.h"

/// The tokens of the current statement: the command name in slot 0, the arguments after it,
/// and for an Insert statement the captured block as one more string token. Slots at or above
/// `count` hold tokens of earlier statements and belong to no statement.
struct StatementBuffer {
  static constexpr int kSlots = 101;

  std::array<Token, kSlots> tokens;
  std::int32_t count = 0;  // TokenCount

  const Token& operator[](int i) const { return tokens[i]; }
};
