/*
 * Keeps programs that write below the same real root apart by locking the root folder, and deals
 * with commits that an earlier holder left unfinished. Take tries once, then polls until the lock
 * is free or the time is up, and runs the recovery before it returns; TryTake tries once and
 * leaves recovery out. One object holds at most one lock: both give up the lock of another root
 * first, and `lock_` and `root_` are set and cleared together.
 */
#include "backups/RootLock.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "backups/JournalledCommit.h"
#include "backups/OpenFolders.h"
#include "backups/Recovery.h"
#include "interpreter/ScriptError.h"

int RootLock::Attempt(FolderOps& fs, const std::string& realRoot, std::string* holder) {
  OpenFolders folders(fs, realRoot);
  const FolderHandle root = folders.Get("");
  const int lock = fs.LockFileAt(root, "", true, false);
  if (lock < 0 && holder != nullptr) *holder = fs.LockHolderAt(root, "");
  return lock;
}

void RootLock::Take(FolderOps& fs, const std::string& realRoot, const RootWaiting& waiting) {
  if (Holds(realRoot)) return;
  // Given up before the wait, so that this object never waits for one root while it keeps others
  // out of another.
  Release(fs);
  std::string holder;
  int lock = Attempt(fs, realRoot, &holder);
  if (lock < 0) {
    const std::string who =
        "another run on " + realRoot + (holder.empty() ? "" : " (" + holder + ")");
    if (waiting.onWaiting) waiting.onWaiting("Waiting for " + who);
    const auto start = std::chrono::steady_clock::now();
    // The time is checked before each sleep: a limit of 0 gives up after the single attempt above,
    // and without a limit the loop ends only with the lock.
    while (lock < 0) {
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (waiting.seconds && waited >= *waiting.seconds) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", *waiting.seconds);
        throw PlatformError("Backup",
                            "Gave up waiting for " + who + " after " + seconds + " seconds.", 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      lock = Attempt(fs, realRoot, nullptr);
    }
  }
  // Recorded before the recovery, because Release below unlocks only what `lock_` names.
  lock_ = lock;
  root_ = realRoot;
  // Nothing is written below the root over a commit that did not finish.
  std::string failures;
  // The loop goes on past a failure, so that the one error raised afterwards names every commit
  // that could not be undone.
  for (const RecoveredCommit& recovered : RecoverRoot(fs, store_, realRoot)) {
    if (RecoveryFailed(recovered)) {
      failures += (failures.empty() ? "" : "\r\n") + DescribeRecovery(recovered);
    } else if (waiting.onRecovered) {
      waiting.onRecovered(DescribeRecovery(recovered));
    }
  }
  if (!failures.empty()) {
    Release(fs);
    throw PlatformError("Backup", failures + kNoFileChanged, 0);
  }
}

bool RootLock::TryTake(FolderOps& fs, const std::string& realRoot) {
  if (Holds(realRoot)) return true;
  Release(fs);
  const int lock = Attempt(fs, realRoot, nullptr);
  if (lock < 0) return false;
  lock_ = lock;
  root_ = realRoot;
  return true;
}

void RootLock::Release(FolderOps& fs) noexcept {
  if (lock_ >= 0) fs.UnlockFile(lock_);
  lock_ = -1;
  root_.clear();
}
