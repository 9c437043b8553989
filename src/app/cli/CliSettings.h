#pragma once

#include <memory>

#include "app/cli/CliOptions.h"

class SettingsStore;

/// The settings store of patchloom-run; a dry run stores nothing.
std::unique_ptr<SettingsStore> MakeCliSettingsStore(const CliOptions& options);
