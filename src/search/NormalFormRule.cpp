/*
 * Normalises text and block line by line into new strings, then looks for one in the other. The
 * tab classification cuts lines alike but stops at the first inner tab.
 */
#include "search/NormalFormRule.h"

#include <string>

std::string NormalFormByTheRule(const std::string& text) {
  std::string normal;
  if (text.empty()) return normal;
  for (std::size_t start = 0;;) {
    const std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? lf : lf - start);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(' ');
    line.erase(0, first == std::string::npos ? line.size() : first);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Tabs go only after the spaces are trimmed, so spaces behind a leading tab survive: " \t a"
    // becomes " a".
    std::erase(line, '\t');
    normal += line;
    if (lf == std::string::npos) return normal;
    normal += '\n';
    start = lf + 1;
  }
}

TabPlaces TabPlacesByTheRule(const std::string& text) {
  if (text.find('\t') == std::string::npos) return TabPlaces::kNone;
  for (std::size_t start = 0;;) {
    const std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? lf : lf - start);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos) {
      const std::size_t last = line.find_last_not_of(" \t");
      // Without a tab, find gives npos, which is not below last. In "a\t" last is 0, so the tab at
      // 1 is an edge.
      if (line.find('\t', first) < last) return TabPlaces::kInsideLines;
    }
    if (lf == std::string::npos) return TabPlaces::kLineEdges;
    start = lf + 1;
  }
}

bool ContainsBlockByTheRule(const std::string& text, const std::string& block) {
  const std::string normalText = NormalFormByTheRule(text);
  const std::string normalBlock = NormalFormByTheRule(block);
  // find would report an empty block at 0 even in an empty text, so that case is decided apart.
  return normalBlock.empty() ? !normalText.empty()
                             : normalText.find(normalBlock) != std::string::npos;
}
