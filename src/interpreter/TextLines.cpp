/*
 * Cuts a text at its LFs; SplitLines drains a LineSplitter and copies each piece, so its result
 * outlives the text.
 */
#include "interpreter/TextLines.h"

#include <cstring>

bool LineSplitter::Next(TextLine& line) {
  if (done_) return false;
  const std::size_t rest = text_.size() - start_;
  const void* hit = rest == 0 ? nullptr : std::memchr(text_.data() + start_, '\n', rest);
  if (hit == nullptr) {
    line = TextLine{text_.substr(start_), {}};
    done_ = true;
    return true;
  }
  const auto lfPos = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
  const std::string_view end = LineEndAt(text_, lfPos);
  // For "ab" CR LF "cd", lfPos is 3 and end has 2 characters: the length is 3 + 1 - 2 - 0 = 2.
  line = TextLine{text_.substr(start_, lfPos + 1 - end.size() - start_), end};
  start_ = lfPos + 1;
  return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  LineSplitter splitter(text);
  for (TextLine line; splitter.Next(line);) lines.emplace_back(line.text);
  return lines;
}
