// The tab places are found once for a file and then carried over its insertions, but that once
// must cost no more than a pass over the file at memory speed: a file indented with tabs has
// some on nearly every line. So tabs and line ends are found 64 bytes at a time, and each line
// that holds a tab is looked at once, at its edges, whatever number of tabs it holds.
#include "search/TabPlaces.h"

#include <string.h>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "search/LineBlanks.h"

namespace {

// Tells, tab by tab in increasing positions, whether a tab stands inside its line: after the
// first character of the line that is neither space nor tab, and before the last one.
class TabJudge {
 public:
  explicit TabJudge(std::string_view text) : text_(text) {}

  static constexpr std::size_t kUnknown = std::string_view::npos;

  // The tab at `pos`, on the line that starts at `lineStart` and ends at the LF at `lf`, when
  // the caller knows it.
  bool Inside(std::size_t pos, std::size_t lineStart, std::size_t lf = kUnknown) {
    if (!haveLine_ || pos >= lineEnd_) ReadLine(pos, lineStart, lf);
    return pos > coreStart_ && pos < coreEnd_;
  }

 private:
  void ReadLine(std::size_t pos, std::size_t lineStart, std::size_t lf) {
    const char* s = text_.data();
    if (lf == kUnknown) {
      const void* hit = std::memchr(s + pos, '\n', text_.size() - pos);
      lf = hit == nullptr ? kUnknown : static_cast<std::size_t>(static_cast<const char*>(hit) - s);
    }
    lineEnd_ = lf == kUnknown ? text_.size() : lf;
    std::size_t end = lineEnd_;
    if (lf != kUnknown && end > lineStart && s[end - 1] == '\r') --end;  // CR LF is the line end
    std::size_t start = lineStart;
    while (start < end && IsSpaceOrTab(s[start])) ++start;
    while (end > start && IsSpaceOrTab(s[end - 1])) --end;
    coreStart_ = start;
    coreEnd_ = end;
    haveLine_ = true;
  }

  std::string_view text_;
  bool haveLine_ = false;
  std::size_t lineEnd_ = 0;  // the LF that ends the line read last, or the text's end
  std::size_t coreStart_ = 0;  // its first character that is neither space nor tab
  std::size_t coreEnd_ = 0;    // just after its last one
};

#if defined(__x86_64__)
// Where tabs, spaces and LFs stand in 64 bytes, one bit per byte.
struct Masks {
  explicit Masks(const char* at) {
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      const auto bits = [&](__m128i wanted) {
        return std::uint64_t{static_cast<std::uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))}
               << (16 * part);
      };
      tabs |= bits(tab);
      spaces |= bits(space);
      lfs |= bits(lf);
    }
  }

  std::uint64_t tabs = 0;
  std::uint64_t spaces = 0;
  std::uint64_t lfs = 0;
};

// The highest bit set, as a position.
int HighestBit(std::uint64_t bits) { return 63 - __builtin_clzll(bits); }
#endif

}  // namespace

bool HasTab(std::string_view text) {
  return !text.empty() && std::memchr(text.data(), '\t', text.size()) != nullptr;
}

TabPlaces FindTabPlaces(std::string_view text) {
  // Most files hold no tab at all, which the C library's search tells at its own speed.
  if (!HasTab(text)) return TabPlaces::kNone;
  const char* s = text.data();
  const std::size_t n = text.size();
  TabJudge judge(text);
  bool anyTab = false;
  std::size_t lineStart = 0;  // of the line at `scanned`
  std::size_t scanned = 0;    // every tab before this has been judged
#if defined(__x86_64__)
  // Whether the line at `scanned` holds only spaces and tabs before it: a tab is then at the
  // line's start, which most are, and the mask tells so without reading the line.
  bool blanksSoFar = true;
  for (; scanned + 64 <= n; scanned += 64) {
    const Masks masks(s + scanned);
    const std::uint64_t lfs = masks.lfs;
    // The LFs and every character but space, tab and LF.
    const std::uint64_t marks = ~(masks.tabs | masks.spaces);
    anyTab = anyTab || masks.tabs != 0;
    // The blanks at line starts: those reached from just after an LF (or from the first byte)
    // through blanks alone. Added to the blanks, each start carries through its run of them.
    const std::uint64_t blanks = ~marks;
    const std::uint64_t starts = ((lfs << 1) | (blanksSoFar ? 1 : 0)) & blanks;
    const std::uint64_t atLineStarts = ((blanks + starts) ^ blanks) & blanks;
    for (std::uint64_t tabs = masks.tabs & ~atLineStarts; tabs != 0; tabs &= tabs - 1) {
      const int bit = __builtin_ctzll(tabs);
      const std::uint64_t lfsBefore = lfs & ((std::uint64_t{1} << bit) - 1);
      const std::size_t start =
          lfsBefore == 0 ? lineStart
                         : scanned + static_cast<std::size_t>(HighestBit(lfsBefore) + 1);
      const std::uint64_t lfsAfter = lfs >> bit >> 1;
      const std::size_t end =
          lfsAfter == 0 ? TabJudge::kUnknown
                        : scanned + static_cast<std::size_t>(bit + 1 + __builtin_ctzll(lfsAfter));
      if (judge.Inside(scanned + static_cast<std::size_t>(bit), start, end)) {
        return TabPlaces::kInsideLines;
      }
    }
    if (lfs != 0) lineStart = scanned + static_cast<std::size_t>(HighestBit(lfs) + 1);
    if (marks != 0) blanksSoFar = ((lfs >> HighestBit(marks)) & 1) != 0;
  }
#endif
  while (scanned < n) {
    const void* tab = std::memchr(s + scanned, '\t', n - scanned);
    if (tab == nullptr) break;
    anyTab = true;
    const auto pos = static_cast<std::size_t>(static_cast<const char*>(tab) - s);
    const void* lf = pos > scanned ? ::memrchr(s + scanned, '\n', pos - scanned) : nullptr;
    if (lf != nullptr) lineStart = static_cast<std::size_t>(static_cast<const char*>(lf) - s) + 1;
    if (judge.Inside(pos, lineStart)) return TabPlaces::kInsideLines;
    scanned = pos + 1;
  }
  return anyTab ? TabPlaces::kLineEdges : TabPlaces::kNone;
}
