#pragma once

#include <cstdio>
#include <memory>

#include "app/cli/CliOptions.h"

class DbConnector;
class Run;
class SettingsStore;

/// The settings store of patchloom-run; a dry run stores nothing.
std::unique_ptr<SettingsStore> MakeCliSettingsStore(const CliOptions& options);

/// The database connector of patchloom-run; a dry run opens connections but executes nothing.
std::unique_ptr<DbConnector> MakeCliDbConnector(const CliOptions& options, std::FILE* out);

/// Applies --dry-run, --diff and --max-file-length to the run's commit.
void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE* out);
