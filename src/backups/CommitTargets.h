#pragma once

#include <map>
#include <string>
#include <vector>

#include "backups/BackupManifest.h"
#include "backups/NewFolders.h"
#include "backups/OpenFolders.h"
#include "interpreter/CommitService.h"
#include "interpreter/FileFailures.h"
#include "interpreter/ScriptError.h"

enum class HardLinkRule;

/// One file of a commit and how far it got.
struct CommitTarget {
  const FileChange* change = nullptr;
  FolderHandle folder = -1;
  FileStamp now;  // as found just before the commit
  BackupKind kind = BackupKind::kLink;
  bool split = false;  // other hard links that the rename leaves with the old content
  bool ownerKept = false;  // rewritten in place: a new file could not have its owner or group
  std::string tempName;
  std::string backupName;  // the original's name below the backup folder
  bool tempWritten = false;
  bool replaced = false;  // replaced, created under its name, or removed
};

/// What the check of a commit's files found before anything is written.
struct CommitPlan {
  std::vector<CommitTarget> targets;  // one for each file of the request, in its order
  std::vector<FolderToMake> folders;  // the folders that the new files need, parents first
  std::map<std::string, std::string> folderShown;  // each folder as messages name it
};

/// Runs one step of the commit; a failure of the file system is reported against the file the
/// user knows.
template <class Operation>
auto Step(const char* action, const std::string& shown, Operation&& operation) {
  try {
    return operation();
  } catch (const PlatformError& failure) {
    if (failure.source() != "FileSystem" || failure.code() <= 0) throw;
    RaiseFileError(action, shown, failure.code());
  }
}

/// The folder of a file as the report names it.
std::string FolderOf(const std::string& path);

/// Opens the folder of every file and checks that the file is still the one that was read and
/// can be replaced, or, for a new one, that it can be created; plans the folders to make.
CommitPlan CheckTargets(FolderOps& fs, OpenFolders& project, const CommitRequest& request,
                        HardLinkRule hardLinks);
