#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Ordinal search for one pattern in texts of any size, in time linear in the text and the
/// pattern whatever they hold (Knuth-Morris-Pratt). A target file of megabytes with a pattern
/// like "aaab" in a run of "a"s would make a naive search quadratic.
class TextSearcher {
 public:
  /// Prepares the search for `pattern`, which must not be empty. The pattern's characters must
  /// outlive the searcher.
  explicit TextSearcher(std::string_view pattern);

  /// The first position at or after `from` where the pattern occurs in `text`, or npos.
  std::size_t Find(std::string_view text, std::size_t from = 0) const;

  static constexpr std::size_t npos = std::string_view::npos;

 private:
  std::string_view pattern_;
  std::vector<std::size_t> fallback_;  // for each matched length, the longest proper border
};
