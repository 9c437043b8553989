#include "targets/TextSearch.h"

#include <string.h>

#include <stdexcept>

TextSearcher::TextSearcher(std::string_view pattern) : pattern_(pattern) {
  if (pattern_.empty()) throw std::invalid_argument("TextSearcher: the pattern is empty");
}

std::size_t TextSearcher::Find(std::string_view text, std::size_t from) const {
  if (from >= text.size()) return npos;
  const void* hit =
      ::memmem(text.data() + from, text.size() - from, pattern_.data(), pattern_.size());
  return hit == nullptr ? npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}
