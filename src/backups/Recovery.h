#pragma once

#include <string>
#include <vector>

#include "backups/BackupStore.h"

/// What the recovery did with one commit that did not finish.
struct RecoveredCommit {
  std::string backupName;
  BackupManifest manifest;
  std::vector<std::string> restored;     // files put back, by their names below the root
  std::vector<std::string> removedAgain;  // files the run had created, removed again
  std::vector<std::string> leftAsFound;  // files changed since (neither old nor new), or gone
  std::vector<std::string> notYet;       // files that could not be put back; tried again next
  std::vector<std::string> damaged;      // files whose original in the backup fails its hash
  bool tempsLeft = false;                // temporaries that could not be removed; tried again
  std::vector<std::string> failures;     // what failed on the way, each naming its file
  std::string problem;                   // why the backup could not be used, when it could not
  bool removed = false;                  // the backup was removed with its problem
  std::string afterwards;                // what failed once the files were as they should be
};

/// Whether the recovery left something undone that the user must know of: a failed recovery.
bool RecoveryFailed(const RecoveredCommit& recovered);

/// Undoes every commit that another run left under way: each file that already has its new
/// content gets its original back, and the temporaries of that run are removed. A commit still
/// running in another program is left alone. Every original is checked against its hash
/// before it is put back. Never raises for one backup's sake; a backup that cannot be read is
/// reported in `problem`, and one whose manifest is cut off or damaged is removed as well, so
/// that it is reported once.
std::vector<RecoveredCommit> RecoverUnfinishedCommits(FolderOps& fs, const BackupStore& store);

/// Undoes every unfinished commit of the root that the store holds or the project's mark
/// names (in whatever store that is), for the program that has just taken the root's lock and
/// so knows that none of them is still running. What cannot be undone is returned failed
/// (RecoveryFailed), and the caller must not write below the root.
std::vector<RecoveredCommit> RecoverRoot(FolderOps& fs, const BackupStore& store,
                                         const std::string& realRoot);

class OpenFolders;

/// Removes the project's mark where it names the backup folder `backupPath`.
void RemoveProjectMark(FolderOps& fs, OpenFolders& project, const std::string& backupPath);

/// What a commit does once its backup is marked done, where the project's mark names that
/// backup: the folders the mark names are removed where they are empty, then the mark. Raises
/// what else fails; the mark then stays for the next holder of the root, which finishes it.
void FinishMarkedCommit(FolderOps& fs, OpenFolders& project, const std::string& backupPath);

/// The report of one recovery for the user, lines separated by CR LF.
std::string DescribeRecovery(const RecoveredCommit& recovered);

class UserInteraction;

/// Recovers as RecoverUnfinishedCommits does and shows one box, titled "Recovery", for each
/// commit undone: what the window does at its start.
void RecoverAndShow(UserInteraction& ui, FolderOps& fs, const BackupStore& store);
