/*
 * Chained ReplaceAll calls turn a test text's visible marks into real characters, and the fixed
 * name "f" completes a target entry.
 */
#include "TargetTestSupport.h"

#include "interpreter/PlaceholderTable.h"

std::string T(const std::string& notation) {
  const std::string text = ReplaceAll(ReplaceAll(notation, "¶", "\r\n"), "↵", "\n");
  return ReplaceAll(ReplaceAll(ReplaceAll(text, "␍", "\r"), "·", " "), "→", "\t");
}

TargetFileEntry EntryOf(const std::string& content) {
  TargetFileEntry entry;
  entry.name = std::string("f");
  entry.content = content;
  return entry;
}
