#pragma once

#include <string>

#include "backups/BackupStore.h"
#include "interpreter/CommitService.h"
#include "interpreter/ScriptError.h"

/// A backup whose run a restore or an undo puts back: its manifest, read only when that run
/// finished, and the project's root, held from the first read of the project's files to the
/// end of the commit, so that no other run changes a file between.
class OpenedBackup {
 public:
  OpenedBackup(FolderOps& fs, const BackupStore& store, CommitService& commit,
               const std::string& name);
  ~OpenedBackup();
  OpenedBackup(const OpenedBackup&) = delete;
  OpenedBackup& operator=(const OpenedBackup&) = delete;

  /// The backup's manifest. Raises when there is no such backup, it cannot be read, or its
  /// run has not finished.
  BackupManifest ReadManifest() const;

  /// Makes this program the only writer below `realRoot` until this is gone, as
  /// CommitService::HoldRoot does.
  void HoldRoot(const std::string& realRoot);

  /// The backup's folder, a real path.
  const std::string& folder() const { return folder_; }

 private:
  FolderOps& fs_;
  const BackupStore& store_;
  CommitService& commit_;
  std::string name_;
  std::string folder_;
  bool held_ = false;  // set before the root is taken, so that a half-taken hold is released too
};

/// For a handler of `failure`, raised while reading `reading`: a failure of the file system
/// raised again as "Reading failed (...)", saying that no file was changed; any other failure
/// raised again as it is.
[[noreturn]] void RaiseReadFailure(const PlatformError& failure, const std::string& reading);
