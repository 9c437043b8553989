#pragma once

#include <string>
#include <vector>

#include "backups/BackupStore.h"
#include "backups/RestoreConflictQuestion.h"
#include "interpreter/CommitService.h"

/// How a restore ended.
struct RestoreOutcome {
  std::vector<std::string> conflicts;  // files not as that run left them; nothing was restored
  std::vector<ConflictingFile> conflictTexts;  // those files now and as they would be restored
  std::vector<std::string> kept;       // files that run created and that were changed since:
                                       // left as they are, the rest restored all the same
  std::string backupName;              // the backup that the restore itself made; "" when
                                       // there was a conflict or nothing to restore
};

/// Puts back the originals of the backup `name` through `commit`, all or nothing, so that the
/// restore can be undone in turn. A file that run created is removed, and the folders it made
/// for it once they are empty; a file it removed comes back. A file whose content is not what
/// that run wrote is a conflict: unless `force`, nothing is restored and the conflicts are
/// returned. A created file changed since is kept and named in `kept`, never a conflict. Raises
/// when there is no such backup, its run did not finish, or a file it replaced is missing.
RestoreOutcome RestoreBackup(FolderOps& fs, const BackupStore& store, CommitService& commit,
                             const std::string& name, bool force);

/// What a restore says of the files it kept, on lines of their own after CR LF; "" for none.
std::string DescribeKept(const RestoreOutcome& outcome);

/// The text shown for a restore refused because of conflicts.
std::string DescribeConflicts(const std::string& name, const std::vector<std::string>& conflicts);

class UserInteraction;

/// The restore as the backup list window offers it: asks "Do you want to restore ...?",
/// restores, and on a conflict names the files and asks whether to restore them anyway. Every
/// outcome is shown in a box. Returns true when the files were restored.
bool RestoreWithQuestions(UserInteraction& ui, FolderOps& fs, const BackupStore& store,
                          CommitService& commit, const BackupSummary& backup);
