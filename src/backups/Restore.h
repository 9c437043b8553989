#pragma once

#include <string>
#include <vector>

#include "backups/BackupStore.h"
#include "interpreter/CommitService.h"

/// How a restore ended.
struct RestoreOutcome {
  std::vector<std::string> conflicts;  // files not as that run left them; nothing was restored
  std::string backupName;              // the backup that the restore itself made
};

/// Puts back the originals of the backup `name` through `commit`, all or nothing, so that the
/// restore can be undone in turn. A file whose content is not what that run wrote is a
/// conflict: unless `force`, nothing is restored and the conflicts are returned. Raises when
/// there is no such backup, its run did not finish, or a file is missing.
RestoreOutcome RestoreBackup(FolderOps& fs, const BackupStore& store, CommitService& commit,
                             const std::string& name, bool force);

/// The text shown for a restore refused because of conflicts.
std::string DescribeConflicts(const std::string& name, const std::vector<std::string>& conflicts);

class UserInteraction;

/// The restore as the backup list window offers it: asks "Do you want to restore ...?",
/// restores, and on a conflict names the files and asks whether to restore them anyway. Every
/// outcome is shown in a box. Returns true when the files were restored.
bool RestoreWithQuestions(UserInteraction& ui, FolderOps& fs, const BackupStore& store,
                          CommitService& commit, const BackupSummary& backup);
