#pragma once

#include <cstdio>
#include <memory>

#include "app/cli/CliOptions.h"

class BackupStore;
class DbConnector;
class FileSystem;
class Run;
class SettingsStore;

/// The settings store of patchloom-run; a dry run stores nothing.
std::unique_ptr<SettingsStore> MakeCliSettingsStore(const CliOptions& options);

/// The database connector of patchloom-run; a dry run opens connections but executes nothing.
std::unique_ptr<DbConnector> MakeCliDbConnector(const CliOptions& options, std::FILE* out);

/// Applies --dry-run and --diff to the run's commit.
void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE* out);

/// Undoes the runs that did not finish and prints what it did to `err`.
void RecoverAtStart(FileSystem& fs, const BackupStore& store, std::FILE* err);

/// Carries out --recover, --list-backups or --restore; returns the exit status.
int RunBackupCommand(const CliOptions& options, FileSystem& fs, const BackupStore& store,
                     SettingsStore& settings, std::FILE* out, std::FILE* err);
