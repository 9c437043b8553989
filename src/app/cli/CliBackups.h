#pragma once

#include <cstdio>

#include "app/cli/CliOptions.h"

class BackupStore;
class FileSystem;
class SettingsStore;

/// Undoes the runs that did not finish and prints what it did to `err`.
void RecoverAtStart(FileSystem& fs, const BackupStore& store, std::FILE* err);

/// Carries out --recover, --list-backups or --restore; returns the exit status.
int RunBackupCommand(const CliOptions& options, FileSystem& fs, const BackupStore& store,
                     SettingsStore& settings, std::FILE* out, std::FILE* err);
