#pragma once

#include <string_view>

#include "search/LineBlanks.h"

// The blank characters, one test for each meaning they have here. Bytes only: no locale is
// asked, so that a byte of a UTF-8 or Latin-1 text is never taken for a blank. Those of a line
// (spaces and tabs) are the searches' own, in search/LineBlanks.h.

/// A space, a tab, a CR or an LF: what may stand around the parts of a connection string, which
/// a Config.inc may spread over lines.
constexpr bool IsSpaceTabOrLineBreak(char c) { return IsSpaceOrTab(c) || c == '\r' || c == '\n'; }

/// White space as the C library knows it in the "C" locale: a space, a tab, CR, LF, a form feed
/// or a vertical tab. SQL servers skip all of them between statements, and strtol skips them
/// before a number.
constexpr bool IsCWhiteSpace(char c) { return IsSpaceTabOrLineBreak(c) || c == '\f' || c == '\v'; }

/// The text without the space characters at either end; a tab stays.
constexpr std::string_view TrimSpaces(std::string_view text) {
  return TrimWhere(text, [](char c) { return c == ' '; });
}
