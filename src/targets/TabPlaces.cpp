#include "targets/TabPlaces.h"

#include <string.h>

#include <cstring>

TabPlaces FindTabPlaces(std::string_view text) {
  const char* s = text.data();
  const std::size_t n = text.size();
  bool anyTab = false;
  // `lineStart` is always where a line starts: 0 or just after an LF.
  for (std::size_t lineStart = 0; lineStart < n;) {
    const void* tab = std::memchr(s + lineStart, '\t', n - lineStart);
    if (tab == nullptr) break;
    anyTab = true;
    const auto tabPos = static_cast<std::size_t>(static_cast<const char*>(tab) - s);
    const void* lf = tabPos > lineStart ? ::memrchr(s + lineStart, '\n', tabPos - lineStart)
                                        : nullptr;
    std::size_t i = lf == nullptr ? lineStart
                                  : static_cast<std::size_t>(static_cast<const char*>(lf) - s) + 1;
    // The line of that tab, character by character: a tab after the line's first other
    // character, followed by another one, stands inside the line.
    bool inCore = false;
    bool tabInCore = false;
    for (; i < n && s[i] != '\n'; ++i) {
      const char c = s[i];
      if (c == '\t') {
        tabInCore = tabInCore || inCore;
      } else if (c == ' ' || (c == '\r' && i + 1 < n && s[i + 1] == '\n')) {
        continue;
      } else {
        if (tabInCore) return TabPlaces::kInsideLines;
        inCore = true;
      }
    }
    lineStart = i + 1;
  }
  return anyTab ? TabPlaces::kLineEdges : TabPlaces::kNone;
}

TabPlaces TabPlacesOf(TargetFileEntry& entry) {
  if (entry.tabsOf != entry.modCount) {
    entry.tabs = FindTabPlaces(entry.content);
    entry.tabsOf = entry.modCount;
  }
  return entry.tabs;
}
