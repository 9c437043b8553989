#pragma once

#include <string>
#include <vector>

#include "backups/BackupStore.h"

/// What the recovery did with one commit that did not finish.
struct RecoveredCommit {
  std::string backupName;
  BackupManifest manifest;
  std::vector<std::string> restored;     // files put back, by their names below the root
  std::vector<std::string> leftAsFound;  // files changed since (neither old nor new), or gone
  std::vector<std::string> notYet;       // files that could not be put back; tried again next
  std::string problem;                   // why the backup could not be used, when it could not
};

/// Undoes every commit that another run left under way: each file that already has its new
/// content gets its original back, and the temporaries of that run are removed. A commit still
/// running in another program is left alone. Never raises for one backup's sake; a backup that
/// cannot be read is reported in `problem`.
std::vector<RecoveredCommit> RecoverUnfinishedCommits(FileSystem& fs, const BackupStore& store);

/// The report of one recovery for the user, lines separated by CR LF.
std::string DescribeRecovery(const RecoveredCommit& recovered);

class UserInteraction;

/// Recovers as RecoverUnfinishedCommits does and shows one box, titled "Recovery", for each
/// commit undone: what the window does at its start.
void RecoverAndShow(UserInteraction& ui, FileSystem& fs, const BackupStore& store);
