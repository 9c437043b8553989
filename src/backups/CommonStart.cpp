/*
 * Finds the length of a shared prefix by whole blocks, then by single bytes.
 */
#include "backups/CommonStart.h"

#include <algorithm>
#include <cstring>

std::size_t CommonStart(std::string_view a, std::string_view b) {
  constexpr std::size_t kBlock = 4096;
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t same = 0;
  // A block that differs, or a shorter tail, is left to the byte loop.
  while (same + kBlock <= shorter && std::memcmp(a.data() + same, b.data() + same, kBlock) == 0) {
    same += kBlock;
  }
  while (same < shorter && a[same] == b[same]) ++same;
  return same;
}
