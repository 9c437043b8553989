#pragma once

#include <string>
#include <vector>

#include "backups/BackupStore.h"
#include "backups/Recovery.h"
#include "backups/Restore.h"

// The JSON reports of the backup commands of patchloom-run (--restore, --list-backups,
// --recover): one object on one line, whatever the outcome; docs/json-report.md has their keys.

/// A failure for the key "error": its source and description; empty for none.
struct JsonFailure {
  std::string source;
  std::string description;
  bool empty() const { return source.empty() && description.empty(); }
};

/// --restore NAME. `takenBackBy` names the restore that already put the files back, when the
/// restore had nothing to do for that reason.
std::string JsonRestoreReport(const std::string& name, const RestoreOutcome& outcome,
                              const std::string& takenBackBy, const JsonFailure& failure,
                              int exitStatus);

/// --list-backups: the backups newest first, or the failure that kept them from being read.
std::string JsonBackupList(const std::vector<BackupSummary>& backups, const JsonFailure& failure,
                           int exitStatus);

/// --recover: what the recovery at the start did with each unfinished run.
std::string JsonRecoverReport(const std::vector<RecoveredCommit>& recovered, int exitStatus);
