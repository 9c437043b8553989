#pragma once

#include <string>

#include "variables/SettingsStore.h"

/// The settings store over QSettings: organisation and application "Patchloom", native format,
/// the section as the group. Needs a QCoreApplication.
class QtSettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& defaultValue) override;
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override;
};
