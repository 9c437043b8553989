#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/cli/CliOptions.h"

class DbConnector;
class Run;
class SettingsStore;

/// The settings store of patchloom-run; a dry run stores nothing and changes no file. `onNotice`
/// gets what the user is to be told about the store (a settings file that could not be read).
std::unique_ptr<SettingsStore> MakeCliSettingsStore(
    const CliOptions& options, std::function<void(const std::string&)> onNotice);

/// The database connector of patchloom-run; a dry run opens connections but executes nothing.
std::unique_ptr<DbConnector> MakeCliDbConnector(const CliOptions& options, std::FILE* out);

/// Applies --dry-run and --diff to the run's commit.
void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE* out);
