#pragma once

#include <string>

/// The duplicate test's normal form made the plain way, as the rule reads, for checking the
/// program's own against: the text cut at LF (a CR before it belongs to the line end), the
/// spaces at each line's edges dropped (a tab ends such a run), then every tab, the lines joined
/// by LF.
inline std::string NormalFormByTheRule(const std::string& text) {
  std::string normal;
  if (text.empty()) return normal;
  for (std::size_t start = 0;;) {
    const std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? lf : lf - start);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(' ');
    line.erase(0, first == std::string::npos ? line.size() : first);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::erase(line, '\t');
    normal += line;
    if (lf == std::string::npos) return normal;
    normal += '\n';
    start = lf + 1;
  }
}

/// Where the tabs of a text stand (TabPlaces, as 0 none, 1 only among the blanks at the edges of
/// lines, 2 inside some line), the plain way: each line cut as above, its spaces and tabs at
/// both edges dropped, and the rest searched for a tab.
inline int TabPlacesByTheRule(const std::string& text) {
  if (text.find('\t') == std::string::npos) return 0;
  for (std::size_t start = 0;;) {
    const std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? lf : lf - start);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos) {
      const std::size_t last = line.find_last_not_of(" \t");
      if (line.find('\t', first) < last) return 2;
    }
    if (lf == std::string::npos) return 1;
    start = lf + 1;
  }
}
