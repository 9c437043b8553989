#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/CliOptions.h"

class BackupStore;
class DbConnector;
class FileSystem;
class Run;
class SettingsStore;

/// The settings store of patchloom-run; a dry run stores nothing and changes no file. `onNotice`
/// gets what the user is to be told about the store (a settings file that could not be read).
std::unique_ptr<SettingsStore> MakeCliSettingsStore(
    const CliOptions& options, std::function<void(const std::string&)> onNotice);

/// The database connector of patchloom-run; a dry run opens connections but executes nothing,
/// printing each SQL text on `out` instead (nothing when `out` is null).
std::unique_ptr<DbConnector> MakeCliDbConnector(const CliOptions& options, std::FILE* out);

/// What the commit of a patchloom-run run wrote, for the reports.
struct CliCommitRecord {
  bool reached = false;                      // the commit ran (in a dry run: in its place)
  std::vector<std::string> files;            // the files written (or that would have been)
  std::map<std::string, std::string> diffs;  // --diff with --report=json: each file's diff
};

/// Applies --dry-run, --diff and --max-file-length to the run's commit and records what it wrote
/// in `record`; the diffs go to `out`, or with --report=json into the record. `options` and
/// `record` must outlive the run.
void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE* out,
                        CliCommitRecord& record);

/// Undoes the runs that did not finish and prints what it did to `err`.
void RecoverAtStart(FileSystem& fs, const BackupStore& store, std::FILE* err);

/// Carries out --recover, --list-backups or --restore; returns the exit status.
int RunBackupCommand(const CliOptions& options, FileSystem& fs, const BackupStore& store,
                     SettingsStore& settings, std::FILE* out, std::FILE* err);
