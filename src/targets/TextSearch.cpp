#include "targets/TextSearch.h"

#include <cstring>

TextSearcher::TextSearcher(std::string_view pattern)
    : pattern_(pattern), fallback_(pattern.size() + 1, 0) {
  std::size_t border = 0;
  for (std::size_t i = 1; i < pattern_.size(); ++i) {
    while (border > 0 && pattern_[i] != pattern_[border]) border = fallback_[border];
    if (pattern_[i] == pattern_[border]) ++border;
    fallback_[i + 1] = border;
  }
}

std::size_t TextSearcher::Find(std::string_view text, std::size_t from) const {
  const std::size_t m = pattern_.size();
  std::size_t matched = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (matched == 0) {
      // Nothing matched yet: let memchr skip to the next possible start, which keeps ordinary
      // texts fast without giving up the linear bound.
      const void* hit = std::memchr(text.data() + i, pattern_[0], text.size() - i);
      if (hit == nullptr) return npos;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    }
    while (matched > 0 && text[i] != pattern_[matched]) matched = fallback_[matched];
    if (text[i] == pattern_[matched]) ++matched;
    if (matched == m) return i + 1 - m;
  }
  return npos;
}
