#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "backups/BackupStore.h"
#include "interpreter/CommitService.h"

/// A change of the run that today's file no longer holds as the run left it.
struct UndoConflict {
  std::string file;      // below the root, as the manifest names it
  std::size_t line = 0;  // where the change was looked for, from 1; 0 when the file is gone

  bool operator==(const UndoConflict&) const = default;
};

/// How an undo ended.
struct UndoOutcome {
  std::vector<UndoConflict> conflicts;   // when any, nothing was written
  std::vector<std::string> files;        // the files it changed, below the root
  std::vector<std::string> columnDrops;  // the columns the run added, which stay, as the
                                         // statement that would drop each
  std::string backupName;                // the backup that the undo itself made
};

/// The name an undo gives the procedure of the backup it makes.
inline constexpr const char* kUndoOf = "Undo of ";

/// Takes the changes of the run of backup `name` back out of the files as they are today,
/// keeping what was changed in them since, through `commit`, all or nothing, so that the undo
/// can be undone in turn. Each change is looked for at its place or the nearest place where its
/// lines and the lines around it are as the run left them; a change found nowhere, or a file
/// that is gone, is a conflict, and then nothing is written. Raises when there is no such backup,
/// its run did not finish, or the backup keeps no record of the changes (made before undo was
/// possible) or a damaged one.
UndoOutcome UndoRun(FolderOps& fs, const BackupStore& store, CommitService& commit,
                    const std::string& name);

/// The text shown for an undo refused because of conflicts.
std::string DescribeUndoConflicts(const std::string& name,
                                  const std::vector<UndoConflict>& conflicts);

/// The text that names the columns a run added, which an undo leaves in the database; "" for
/// none.
std::string DescribeColumnsLeft(const std::vector<std::string>& columnDrops);

class UserInteraction;

/// The undo as the backup list window offers it ("Take Back..."): asks whether to take the
/// run's changes back, does so, and shows the outcome, a conflict or a failure in a box. Returns
/// true when the files were changed.
bool UndoWithQuestions(UserInteraction& ui, FolderOps& fs, const BackupStore& store,
                       CommitService& commit, const BackupSummary& backup);
