#pragma once

#include <string_view>

// The blank characters, one test for each meaning they have here. Bytes only: no locale is
// asked, so that a byte of a UTF-8 or Latin-1 text is never taken for a blank.

/// A space or a tab: what separates the words of a statement, indents a line of a target file
/// and is trimmed from a line that is compared.
constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

/// A space, a tab, a CR or an LF: what may stand around the parts of a connection string, which
/// a Config.inc may spread over lines.
constexpr bool IsSpaceTabOrLineBreak(char c) { return IsSpaceOrTab(c) || c == '\r' || c == '\n'; }

/// White space as the C library knows it in the "C" locale: a space, a tab, CR, LF, a form feed
/// or a vertical tab. SQL servers skip all of them between statements, and strtol skips them
/// before a number.
constexpr bool IsCWhiteSpace(char c) { return IsSpaceTabOrLineBreak(c) || c == '\f' || c == '\v'; }

/// The text without the characters at either end for which `isBlank` holds.
template <class IsBlank>
constexpr std::string_view TrimWhere(std::string_view text, IsBlank isBlank) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

/// The text without the spaces and tabs at either end.
constexpr std::string_view TrimSpacesAndTabs(std::string_view text) {
  return TrimWhere(text, IsSpaceOrTab);
}

/// The text without the space characters at either end; a tab stays.
constexpr std::string_view TrimSpaces(std::string_view text) {
  return TrimWhere(text, [](char c) { return c == ' '; });
}

/// Whether the text holds nothing but spaces and tabs (an empty text included).
constexpr bool HoldsOnlySpacesAndTabs(std::string_view text) {
  return TrimSpacesAndTabs(text).empty();
}
