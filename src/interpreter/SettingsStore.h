#pragma once

#include <string>
#include <utility>
#include <vector>

/// One setting of a section: its key and its text.
using SettingEntry = std::pair<std::string, std::string>;

/// The per-user settings store: texts selected by section and key.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  /// The stored text, or `defaultValue` when there is none.
  virtual std::string Read(const std::string& section, const std::string& key,
                           const std::string& defaultValue) = 0;

  /// Stores the text at once.
  virtual void Write(const std::string& section, const std::string& key,
                     const std::string& value) = 0;

  /// Stores every entry at once, in order (a later entry of a key wins), in one write of the
  /// store where it can: a list of values confirmed together is stored together.
  virtual void WriteAll(const std::string& section, const std::vector<SettingEntry>& entries) {
    for (const auto& [key, value] : entries) Write(section, key, value);
  }
};
