#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/cli/CliOptions.h"

class SettingsStore;

/// The settings store of patchloom-run; a dry run stores nothing and changes no file. `onNotice`
/// gets what the user is to be told about the store (a settings file that could not be read).
std::unique_ptr<SettingsStore> MakeCliSettingsStore(
    const CliOptions& options, std::function<void(const std::string&)> onNotice);
