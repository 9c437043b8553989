#pragma once

#include <string>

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
};
