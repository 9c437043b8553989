#pragma once

#include <cstddef>
#include <string_view>

/// Ordinal search for one pattern in texts of any size, in time linear in the text whatever it
/// and the pattern hold. A target file of megabytes with a pattern like "aaab" in a run of "a"s
/// would make a naive search quadratic. On processors with AVX2 the search tests 64 positions at
/// a time for the pattern's last character and one other (the first, until a place that matches
/// both differs from the pattern elsewhere: then that character) and compares only where both
/// match; it pays for those compares with the bytes it has scanned, and a text that matches the
/// two characters almost everywhere hands the rest to glibc's memmem. memmem, also the search on
/// other processors, has the same bound: the two-way algorithm for long patterns, a scan of
/// pairs whose checks are bounded by the pattern's length of at most 256 for short ones.
class TextSearcher {
 public:
  /// Prepares the search for `pattern`, which must not be empty (std::invalid_argument: memmem
  /// would find an empty one everywhere). The pattern's characters must outlive the searcher.
  explicit TextSearcher(std::string_view pattern);

  /// The first position at or after `from` where the pattern occurs in `text`, or npos.
  std::size_t Find(std::string_view text, std::size_t from = 0) const;

  static constexpr std::size_t npos = std::string_view::npos;

 private:
  std::string_view pattern_;
};
