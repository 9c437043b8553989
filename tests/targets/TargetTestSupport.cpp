#include "TargetTestSupport.h"

#include "interpreter/PlaceholderTable.h"

std::string T(const std::string& notation) {
  const std::string text = ReplaceAll(ReplaceAll(notation, "¶", "\r\n"), "↵", "\n");
  return ReplaceAll(ReplaceAll(ReplaceAll(text, "␍", "\r"), "·", " "), "→", "\t");
}

TargetFileEntry EntryOf(const std::string& content) {
  return TargetFileEntry{0, "f", content, content, "", -1};
}
