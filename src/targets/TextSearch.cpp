/*
 * Hands the part of the text from the start position to memmem and turns its pointer into an
 * offset from the text's beginning.
 */
#include "targets/TextSearch.h"

#include <string.h>

std::size_t TextSearcher::Find(std::string_view text, std::size_t from) const {
  if (from >= text.size()) return npos;
  const void* hit =
      ::memmem(text.data() + from, text.size() - from, pattern_.data(), pattern_.size());
  return hit == nullptr ? npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}
