#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

/// The longest text that placeholder substitution may make: values that hold other placeholders
/// can double a text with every entry, and a few lines would otherwise fill the memory.
inline constexpr std::size_t kMaxSubstitutedLength = std::size_t{256} << 20;

/// The ordered, case-sensitive map from placeholder name to text for one run. Entries keep the
/// order in which their keys were first added.
class PlaceholderTable {
 public:
  /// Removes every entry.
  void Clear();

  /// Adds the entry, or gives an existing entry the new value (it keeps its place).
  void SetPlaceholder(const std::string& key, const std::string& value);

  /// The value of the entry; a missing key is added with an empty value, and "" is returned.
  std::string GetOrAddPlaceholder(const std::string& key);

  /// The text with every key replaced by its value, key after key in table order; each key is
  /// applied to the result of the keys before it. The table is not changed. Raises "Cmd":
  /// "Text grows past 256 MiB through placeholder substitution" before any step would make a
  /// text longer than kMaxSubstitutedLength.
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
