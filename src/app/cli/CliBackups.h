#pragma once

#include <cstdio>

#include "app/cli/CliOptions.h"

class BackupStore;
class FolderOps;
class SettingsStore;

class JournalledCommit;

/// Undoes the runs that did not finish and prints what it did to `err`. Returns false when
/// something could not be undone.
bool RecoverAtStart(FolderOps& fs, const BackupStore& store, std::FILE* err);

/// Carries out --recover (whose recovery at the start `recovered` tells of), --list-backups,
/// --restore or --undo through `commit`; returns the exit status.
int RunBackupCommand(const CliOptions& options, FolderOps& fs, const BackupStore& store,
                     SettingsStore& settings, JournalledCommit& commit, bool recovered,
                     std::FILE* out, std::FILE* err);

/// Sets --wait and --hard-links on the commit; the waiting is told on `err`.
void ConfigureJournal(JournalledCommit& commit, const CliOptions& options, std::FILE* err);
