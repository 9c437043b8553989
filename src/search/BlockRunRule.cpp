/*
 * Cuts text and block into lines with the same function, then walks the text's lines from the top,
 * at each step either taking out a whole run or keeping one line's original bytes.
 */
#include "search/BlockRunRule.h"

namespace {

struct Line {
  std::string key;    // what is compared
  std::string bytes;  // the line with its line end
};

std::vector<Line> LinesOf(const std::string& s) {
  std::vector<Line> cut;
  for (std::size_t start = 0; start < s.size();) {
    const std::size_t lf = s.find('\n', start);
    const std::size_t next = lf == std::string::npos ? s.size() : lf + 1;
    std::string key = s.substr(start, lf == std::string::npos ? lf : lf - start);
    if (lf != std::string::npos && !key.empty() && key.back() == '\r') key.pop_back();
    // Tabs go before the trim, so that spaces between edge tabs are trimmed too: "\t \ta b "
    // becomes "a b".
    std::erase(key, '\t');
    const std::size_t first = key.find_first_not_of(' ');
    key = first == std::string::npos ? ""
                                     : key.substr(first, key.find_last_not_of(' ') + 1 - first);
    cut.push_back(Line{key, s.substr(start, next - start)});
    start = next;
  }
  return cut;
}

}  // namespace

BlockRunsByTheRule RemoveByTheRule(const std::string& text, const std::string& block) {
  const std::vector<Line> textLines = LinesOf(text);
  const std::vector<Line> blockLines = LinesOf(block);
  BlockRunsByTheRule result;
  const auto fits = [&](std::size_t at) {
    for (std::size_t j = 0; j < blockLines.size(); ++j) {
      if (textLines[at + j].key != blockLines[j].key) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < textLines.size();) {
    // An empty block would fit everywhere and move i by 0, an endless loop; the length test keeps
    // fits within textLines.
    if (!blockLines.empty() && i + blockLines.size() <= textLines.size() && fits(i)) {
      result.firstLines.push_back(i + 1);
      i += blockLines.size();
    } else {
      result.rest += textLines[i++].bytes;
    }
  }
  return result;
}
