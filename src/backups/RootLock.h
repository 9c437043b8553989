#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backups/BackupStore.h"

/// How a program waits for another that writes below the same root.
struct RootWaiting {
  std::optional<double> seconds = 60.0;  // how long at most; nullopt: as long as it takes
  std::function<void(const std::string&)> onWaiting;  // told once, when the wait begins
  // Told what the recovery of an unfinished commit of the root did, once the lock is taken.
  std::function<void(const std::string&)> onRecovered;
};

/// The lock of one project: an exclusive flock of the root folder itself, so that every program
/// on the same real root is kept out whatever its backup store or user (it needs only reading
/// the root and puts nothing in it), and so that it ends with the process that holds it,
/// whatever ends it. Those that wait are told its holder where the system names it.
class RootLock {
 public:
  /// `store` is where the holder looks first for the unfinished commits of the root.
  explicit RootLock(const BackupStore& store) : store_(store) {}
  ~RootLock() = default;
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

  /// Takes the lock of the root, waiting while another program holds it, then undoes every
  /// unfinished commit of the root that the store or the project's mark names (an earlier
  /// holder killed on the way). Raises PlatformError ("Backup") when the wait gives up or a
  /// commit of the root cannot be undone (the lock is given up again), and the file system's
  /// failures.
  void Take(FolderOps& fs, const std::string& realRoot, const RootWaiting& waiting);

  /// Takes the lock when no other program holds it; false when one does. Recovers nothing.
  bool TryTake(FolderOps& fs, const std::string& realRoot);

  /// Gives the lock up; nothing happens when none is held.
  void Release(FolderOps& fs) noexcept;

  bool Holds(const std::string& realRoot) const { return lock_ >= 0 && root_ == realRoot; }

 private:
  // -1 when another program holds it; `holder` names it where the system tells.
  int Attempt(FolderOps& fs, const std::string& realRoot, std::string* holder);

  const BackupStore& store_;
  int lock_ = -1;
  std::string root_;
};
