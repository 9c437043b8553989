#pragma once

#include <cstdio>
#include <vector>

#include "app/cli/CliOptions.h"
#include "backups/Recovery.h"

class BackupStore;
class FolderOps;
class SettingsStore;

class JournalledCommit;

/// Undoes the runs that did not finish and prints what it did to `err`, keeping it in `done`
/// when given. Returns false when something could not be undone.
bool RecoverAtStart(FolderOps& fs, const BackupStore& store, std::FILE* err,
                    std::vector<RecoveredCommit>* done = nullptr);

/// Carries out --recover (whose recovery at the start `recovered` and `done` tell of),
/// --list-backups, --restore or --undo through `commit`; returns the exit status. With
/// --report=json each prints one JSON object on `out`, whatever the outcome.
int RunBackupCommand(const CliOptions& options, FolderOps& fs, const BackupStore& store,
                     SettingsStore& settings, JournalledCommit& commit, bool recovered,
                     const std::vector<RecoveredCommit>& done, std::FILE* out, std::FILE* err);

/// Sets --wait and --hard-links on the commit; the waiting is told on `err`.
void ConfigureJournal(JournalledCommit& commit, const CliOptions& options, std::FILE* err);
