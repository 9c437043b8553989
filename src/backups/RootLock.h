#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backups/BackupStore.h"

/// How a program waits for another that writes below the same root.
struct RootWaiting {
  std::optional<double> seconds = 60.0;  // how long at most; nullopt: as long as it takes
  std::function<void(const std::string&)> onWaiting;  // told once, when the wait begins
};

/// The lock of one project: a file in the backup store named by a hash of the real root,
/// locked with flock, so that it ends with the process that holds it, whatever ends it. The
/// file holds the id of the process that holds it, for the message of those that wait.
class RootLock {
 public:
  explicit RootLock(const BackupStore& store) : store_(store) {}
  ~RootLock() = default;
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

  /// Takes the lock of the root, waiting while another program holds it. Raises
  /// PlatformError ("Backup") when the wait gives up, and the file system's failures.
  void Take(FolderOps& fs, const std::string& realRoot, const RootWaiting& waiting);

  /// Takes the lock when no other program holds it; false when one does.
  bool TryTake(FolderOps& fs, const std::string& realRoot);

  /// Gives the lock up; nothing happens when none is held.
  void Release(FolderOps& fs) noexcept;

  bool Holds(const std::string& realRoot) const { return lock_ >= 0 && root_ == realRoot; }

  /// The name of the lock file of a root in the store.
  static std::string FileName(const std::string& realRoot);

 private:
  // -1 when another program holds it.
  int Attempt(FolderOps& fs, const std::string& realRoot, std::string* holder);

  const BackupStore& store_;
  int lock_ = -1;
  std::string root_;
};
