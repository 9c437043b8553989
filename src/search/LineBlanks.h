#pragma once

#include <string_view>

// The blanks of a line as the searches in target files know them: spaces and tabs, bytes only
// (no locale is asked, so that a byte of a UTF-8 or Latin-1 text is never taken for a blank).

/// A space or a tab: what separates the words of a statement, indents a line of a target file
/// and is trimmed from a line that is compared.
constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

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

/// Whether the text holds nothing but spaces and tabs (an empty text included).
constexpr bool HoldsOnlySpacesAndTabs(std::string_view text) {
  return TrimSpacesAndTabs(text).empty();
}
