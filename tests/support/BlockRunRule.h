#pragma once

#include <algorithm>
#include <string>
#include <vector>

/// What Remove does, the plain way, for checking the program's own against.
struct BlockRunsByTheRule {
  std::vector<std::size_t> firstLines;  // of each run taken out, from 1
  std::string rest;                     // the text without them
};

/// The text cut at LF into lines (a CR before it belongs to the line end; the empty rest after
/// the last line end is no line), each line compared with every tab and then the spaces at its
/// edges dropped; at each line from the top, the block's lines compared one by one with the
/// lines from there, a run taken out with its line ends where all fit, and the search going on
/// after it.
inline BlockRunsByTheRule RemoveByTheRule(const std::string& text, const std::string& block) {
  struct Line {
    std::string key;
    std::string bytes;  // with its line end
  };
  const auto lines = [](const std::string& s) {
    std::vector<Line> cut;
    for (std::size_t start = 0; start < s.size();) {
      const std::size_t lf = s.find('\n', start);
      const std::size_t next = lf == std::string::npos ? s.size() : lf + 1;
      std::string key = s.substr(start, lf == std::string::npos ? lf : lf - start);
      if (lf != std::string::npos && !key.empty() && key.back() == '\r') key.pop_back();
      std::erase(key, '\t');
      const std::size_t first = key.find_first_not_of(' ');
      key = first == std::string::npos ? ""
                                       : key.substr(first, key.find_last_not_of(' ') + 1 - first);
      cut.push_back(Line{key, s.substr(start, next - start)});
      start = next;
    }
    return cut;
  };
  const std::vector<Line> textLines = lines(text);
  const std::vector<Line> blockLines = lines(block);
  BlockRunsByTheRule result;
  const auto fits = [&](std::size_t at) {
    for (std::size_t j = 0; j < blockLines.size(); ++j) {
      if (textLines[at + j].key != blockLines[j].key) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < textLines.size();) {
    if (!blockLines.empty() && i + blockLines.size() <= textLines.size() && fits(i)) {
      result.firstLines.push_back(i + 1);
      i += blockLines.size();
    } else {
      result.rest += textLines[i++].bytes;
    }
  }
  return result;
}
