/*
 * Keeps the entries in a vector, whose order is the order of substitution, and each key's position
 * in a hash map. Entries are never removed singly, so a position stays right until Clear empties
 * both. SubstitutePlaceholders asks GrowsPastLimit before each ReplaceAll, so an oversized text is
 * refused before it is built.
 */
#include "interpreter/PlaceholderTable.h"

#include <algorithm>

#include "interpreter/FileFailures.h"
#include "interpreter/ScriptError.h"

namespace {

// Whether ReplaceAll(text, key, value) would make the text longer than it is and longer than
// kMaxSubstitutedLength; found without building it.
bool GrowsPastLimit(const std::string& text, const std::string& key, const std::string& value) {
  // Past this test the unsigned difference of the sizes cannot wrap, and the search below moves on
  // at each hit.
  if (key.empty() || value.size() <= key.size()) return false;
  std::size_t count = 0;
  for (std::size_t pos = text.find(key); pos != std::string::npos;
       pos = text.find(key, pos + key.size())) {
    ++count;
  }
  if (count == 0) return false;
  const std::size_t limit = std::max(text.size(), kMaxSubstitutedLength);
  // Divided rather than multiplied, so that no count can overflow the sum.
  return value.size() - key.size() > (limit - text.size()) / count;
}

}  // namespace

void PlaceholderTable::Clear() {
  entries_.clear();
  indexByKey_.clear();
}

void PlaceholderTable::SetPlaceholder(const std::string& key, const std::string& value) {
  const auto [it, added] = indexByKey_.try_emplace(key, entries_.size());
  if (added) {
    entries_.emplace_back(key, value);
  } else {
    entries_[it->second].second = value;
  }
}

std::string PlaceholderTable::GetOrAddPlaceholder(const std::string& key) {
  const auto [it, added] = indexByKey_.try_emplace(key, entries_.size());
  if (added) {
    entries_.emplace_back(key, std::string());
    return std::string();
  }
  return entries_[it->second].second;
}

std::string PlaceholderTable::SubstitutePlaceholders(const std::string& text) const {
  std::string result = text;
  // With A giving "B" and then B giving "x", "A" ends as "x"; in the other order it ends as "B".
  for (const auto& [key, value] : entries_) {
    if (GrowsPastLimit(result, key, value)) {
      RaiseScriptError("Cmd", "Text grows past " + ByteCountText(kMaxSubstitutedLength) +
                                  " through placeholder substitution");
    }
    result = ReplaceAll(result, key, value);
  }
  return result;
}

std::string ReplaceAll(const std::string& text, const std::string& key, const std::string& value) {
  if (key.empty()) return text;
  std::size_t pos = text.find(key);
  if (pos == std::string::npos) return text;
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  while (pos != std::string::npos) {
    result.append(text, start, pos - start);
    result += value;
    start = pos + key.size();
    // Searching on in text, not in result, keeps a value that holds its own key from looping.
    pos = text.find(key, start);
  }
  result.append(text, start, std::string::npos);
  return result;
}
