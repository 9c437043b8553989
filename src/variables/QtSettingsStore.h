#pragma once

#include <string>

#include "interpreter/SettingsStore.h"

/// The settings store over QSettings: organisation and application "Patchloom" in the native
/// format (on Linux $XDG_CONFIG_HOME/Patchloom/Patchloom.conf), the section as the group. Every
/// byte of a section, key or value comes back as written; only the owner may read the file.
/// Needs a QCoreApplication.
class QtSettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& defaultValue) override;

  /// Raises PlatformError (source "Settings") when the store cannot be written.
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override;
};
