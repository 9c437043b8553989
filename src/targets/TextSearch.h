#pragma once

#include <cstddef>
#include <string_view>

/// Ordinal search for one pattern in texts of any size, in time linear in the text whatever it
/// and the pattern hold. A target file of megabytes with a pattern like "aaab" in a run of "a"s
/// would make a naive search quadratic. glibc's memmem gives that bound (the two-way algorithm
/// for long patterns, a scan of pairs whose checks are bounded by the pattern's length of at
/// most 256 for short ones) and is vectorised, so one search costs what reading the text does.
class TextSearcher {
 public:
  /// Prepares the search for `pattern`, which must not be empty. The pattern's characters must
  /// outlive the searcher.
  explicit TextSearcher(std::string_view pattern) : pattern_(pattern) {}

  /// The first position at or after `from` where the pattern occurs in `text`, or npos.
  std::size_t Find(std::string_view text, std::size_t from = 0) const;

  static constexpr std::size_t npos = std::string_view::npos;

 private:
  std::string_view pattern_;
};
