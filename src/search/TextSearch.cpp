#include "search/TextSearch.h"

#include <string.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

std::size_t Offset(const char* hit, std::string_view text) {
  return hit == nullptr ? TextSearcher::npos : static_cast<std::size_t>(hit - text.data());
}

std::size_t MemmemFrom(std::string_view text, std::size_t from, std::string_view pattern) {
  const void* hit =
      ::memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
  return Offset(static_cast<const char*>(hit), text);
}

#if defined(__x86_64__)

// Bytes that candidates may compare before the text has paid for them by being scanned: enough
// for ordinary texts never to leave the vector loop, while a text made to match first and last
// characters everywhere (a run of "a"s against "a...b...a") hands over to memmem after scanning
// a few kilobytes.
constexpr std::size_t kCompareSlack = 4096;

// Tests 64 positions per step: where the pattern's last character stands where the pattern
// would end and one other of its characters where it belongs, the rest is compared. That other
// character is the first one at first; a place that matches both but not the pattern moves it
// to where that place differed, so that texts of lines much like the pattern (blocks that differ
// only in a number or a name) stop matching it. Each step earns the bytes it scanned as compare
// budget; when the candidates want more, the text is one that defeats the filter and memmem's
// bounded search takes over from there, so that the whole search stays linear in the text.
__attribute__((target("avx2"))) std::size_t FindAvx2(std::string_view text, std::size_t from,
                                                     std::string_view pattern) {
  const char* s = text.data();
  const char* p = pattern.data();
  const std::size_t m = pattern.size();
  const std::size_t candidates = text.size() - m + 1;  // positions where the pattern fits
  std::size_t other = 0;  // where in the pattern the other character of the filter stands
  __m256i otherChar = _mm256_set1_epi8(p[0]);
  const __m256i last = _mm256_set1_epi8(p[m - 1]);
  std::size_t budget = kCompareSlack + 2 * m;
  std::size_t i = from;
  for (; i + 64 <= candidates; i += 64, budget += 64) {
    const __m256i* at = reinterpret_cast<const __m256i*>(s + i + other);
    const __m256i* atEnd = reinterpret_cast<const __m256i*>(s + i + m - 1);
    const __m256i low = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(at), otherChar),
                                         _mm256_cmpeq_epi8(_mm256_loadu_si256(atEnd), last));
    const __m256i high =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(at + 1), otherChar),
                         _mm256_cmpeq_epi8(_mm256_loadu_si256(atEnd + 1), last));
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
                             << 32;
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t pos = i + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (2 * m > budget) return MemmemFrom(text, pos, pattern);
      budget -= m;
      if (std::memcmp(s + pos, p, m) == 0) return pos;
      // Where this place differs; that character is not the last one, which matched.
      std::size_t differs = 0;
      while (s[pos + differs] == p[differs]) ++differs;
      budget -= differs;
      other = differs;
      otherChar = _mm256_set1_epi8(p[other]);
    }
  }
  return MemmemFrom(text, i, pattern);
}

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

TextSearcher::TextSearcher(std::string_view pattern) : pattern_(pattern) {
  if (pattern_.empty()) throw std::invalid_argument("TextSearcher: the pattern is empty");
}

std::size_t TextSearcher::Find(std::string_view text, std::size_t from) const {
  if (from >= text.size() || text.size() - from < pattern_.size()) return npos;
#if defined(__x86_64__)
  if (pattern_.size() >= 2 && CpuHasAvx2()) return FindAvx2(text, from, pattern_);
#endif
  return MemmemFrom(text, from, pattern_);
}
