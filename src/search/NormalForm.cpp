// The duplicate test's normal form, made once for each version of a target file: it is the one
// pass over the whole file that a statement may cost beside its searches, so lines are found 64
// bytes at a time and short lines copied in one move rather than through a call per line.
#include <string.h>

#include <cstdint>
#include <cstring>

#include "search/NormalForm.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// Room behind the written normal form for the 32-byte moves of short lines.
constexpr std::size_t kCopySlack = 32;

class NormalFormWriter {
 public:
  NormalFormWriter(std::string_view text, char* out)
      : text_(text),
        out_(out),
        hasTab_(!text.empty() && std::memchr(text.data(), '\t', text.size()) != nullptr) {}

  // The line [start, lfPos) ended by the LF at lfPos (a CR before it belongs to the line end).
  void EndedLine(std::size_t start, std::size_t lfPos) {
    std::size_t end = lfPos;
    if (end > start && text_[end - 1] == '\r') --end;
    Line(start, end);
    *out_++ = '\n';
  }

  // The last piece, which has no line end.
  void LastPiece(std::size_t start) { Line(start, text_.size()); }

  char* end() const { return out_; }

 private:
  // The line without the spaces at its start and end (a tab ends such a run) and without tabs.
  void Line(std::size_t start, std::size_t end) {
    const char* from = text_.data() + start;
    const char* to = text_.data() + end;
    while (from < to && *from == ' ') ++from;
    while (to > from && to[-1] == ' ') --to;
    if (!hasTab_) {
      Copy(from, to);
      return;
    }
    // Copied in runs between tabs: most lines hold none, and then they are one copy.
    while (from < to) {
      const void* tab = std::memchr(from, '\t', static_cast<std::size_t>(to - from));
      const char* stop = tab == nullptr ? to : static_cast<const char*>(tab);
      Copy(from, stop);
      from = stop + 1;
    }
  }

  void Copy(const char* from, const char* to) {
    const auto length = static_cast<std::size_t>(to - from);
    if (length == 0) return;
#if defined(__x86_64__)
    // A short line moves as 32 bytes where the text has them; the output has room for the
    // excess, which the next line overwrites.
    if (length <= 32 && static_cast<std::size_t>(text_.data() + text_.size() - from) >= 32) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out_), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out_ + 16), high);
      out_ += length;
      return;
    }
#endif
    std::memcpy(out_, from, length);
    out_ += length;
  }

  std::string_view text_;
  char* out_;
  bool hasTab_;
};

#if defined(__x86_64__)
// Where the LFs stand in 64 bytes, one bit per byte.
std::uint64_t LfMask(const char* at) {
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    mask |= std::uint64_t{bits} << (16 * part);
  }
  return mask;
}
#endif

}  // namespace

void NormalizeLinesInto(std::string_view text, std::string& normal) {
  // The normal form is never longer than the text: written into a buffer of that size (and the
  // slack) and cut to length at the end, without a capacity test per piece.
  normal.resize(text.size() + kCopySlack);
  NormalFormWriter writer(text, normal.data());
  std::size_t lineStart = 0;
  std::size_t scanned = 0;  // every LF before this has been handled
#if defined(__x86_64__)
  for (; scanned + 64 <= text.size(); scanned += 64) {
    for (std::uint64_t mask = LfMask(text.data() + scanned); mask != 0; mask &= mask - 1) {
      const std::size_t lfPos = scanned + static_cast<std::size_t>(__builtin_ctzll(mask));
      writer.EndedLine(lineStart, lfPos);
      lineStart = lfPos + 1;
    }
  }
#endif
  while (scanned < text.size()) {
    const void* lf = std::memchr(text.data() + scanned, '\n', text.size() - scanned);
    if (lf == nullptr) break;
    const auto lfPos = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    writer.EndedLine(lineStart, lfPos);
    lineStart = scanned = lfPos + 1;
  }
  writer.LastPiece(lineStart);
  normal.resize(static_cast<std::size_t>(writer.end() - normal.data()));
}

std::string NormalizeLines(std::string_view text) {
  std::string normal;
  NormalizeLinesInto(text, normal);
  return normal;
}
