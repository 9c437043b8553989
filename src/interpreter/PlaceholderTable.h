#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

/// The ordered, case-sensitive map from placeholder name to text for one run. Entries keep the
/// order in which their keys were first added.
class PlaceholderTable {
 public:
  /// Removes every entry.
  void Clear();

  /// Adds the entry, or gives an existing entry the new value (it keeps its place).
  void SetPlaceholder(const std::string& key, const std::string& value);

  /// The value of the entry; a missing key is added with an empty value, and "" is returned.
  std::string GetPlaceholder(const std::string& key);

  /// The text with every key replaced by its value, key after key in table order; each key is
  /// applied to the result of the keys before it. The table is not changed.
  std::string SubstitutePlaceholders(const std::string& text) const;

  std::size_t size() const { return entries_.size(); }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unordered_map<std::string, std::size_t> indexByKey_;
};

/// Replaces every occurrence of `key` in `text`, left to right and without overlapping; the
/// text put in is not searched again. An empty key replaces nothing.
std::string ReplaceAll(const std::string& text, const std::string& key, const std::string& value);
