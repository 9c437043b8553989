/*
 * Keeps two programs from working below the same root at once, by means of a lock file in the
 * backup store. Take and TryTake both go through Attempt, which makes a single try; Take repeats
 * it until it succeeds or the time is up. lock_ and root_ are set only after success, and one
 * object holds one root at a time, so asking for another root gives up the first.
 */
#include "backups/RootLock.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "backups/OpenFolders.h"
#include "backups/Sha256.h"
#include "interpreter/ScriptError.h"

std::string RootLock::FileName(const std::string& realRoot) {
  // Half of the 64 digits are kept, so a name has 42 characters however long the root is, and none
  // of its slashes.
  return "root-" + Sha256Hex(realRoot).substr(0, 32) + ".lock";
}

int RootLock::Attempt(FolderOps& fs, const std::string& realRoot, std::string* holder) {
  fs.MakeFolders(store_.folder());
  OpenFolders folders(fs, store_.folder());
  const FolderHandle store = folders.Get("");
  const std::string name = FileName(realRoot);
  const int lock = fs.LockFileAt(store, name, true, false);
  if (lock >= 0) {
    try {
      fs.WriteLockNote(lock, std::to_string(::getpid()) + "\n");
    } catch (...) {
      // The caller gets no handle when the note fails, so the lock has to be given up here.
      fs.UnlockFile(lock);
      throw;
    }
  } else if (holder != nullptr) {
    try {
      *holder = fs.ReadAt(store, name);
    } catch (const RunFailure&) {
      holder->clear();  // the holder is only named, never needed
    }
    while (!holder->empty() && (holder->back() == '\n' || holder->back() == '\r')) {
      holder->pop_back();
    }
  }
  return lock;
}

void RootLock::Take(FolderOps& fs, const std::string& realRoot, const RootWaiting& waiting) {
  if (Holds(realRoot)) return;
  // Given up before the attempt: if that fails, this object holds nothing, not even the former
  // root.
  Release(fs);
  std::string holder;
  int lock = Attempt(fs, realRoot, &holder);
  if (lock < 0) {
    const std::string who =
        "another run on " + realRoot + (holder.empty() ? "" : " (process " + holder + ")");
    if (waiting.onWaiting) waiting.onWaiting("Waiting for " + who);
    const auto start = std::chrono::steady_clock::now();
    while (lock < 0) {
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Tested before the sleep, so a limit of 0 gives up after the first failed attempt.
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
  lock_ = lock;
  root_ = realRoot;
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
