#pragma once

#include <atomic>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "backups/FolderOps.h"

/// An original file that the backup keeps.
struct OriginalToKeep {
  FolderHandle folder = -1;  // the project's folder that holds it
  std::string_view fileName;
  std::string_view backupName;  // below the backup folder
  bool linkFirst = true;        // a second name where the store shares the file system
  std::string_view content;     // as read, for a copy
  std::string_view shown;       // the file as messages name it
};

/// Keeps the originals in the backup folder: the folders below it first, then each original as
/// a second name of the file, or as a copy where the store is on another file system. Where the
/// file system takes calls from two threads, this happens on a thread of its own while the
/// commit writes the new files; else at once, in the constructor.
class KeptOriginals {
 public:
  KeptOriginals(FolderOps& fs, FolderHandle backupTop, const std::string& backupPath,
                std::vector<std::string> folders, std::vector<OriginalToKeep> originals);
  /// Waits for the thread; what it raised is dropped (a failure of the commit is on its way).
  ~KeptOriginals();
  KeptOriginals(const KeptOriginals&) = delete;
  KeptOriginals& operator=(const KeptOriginals&) = delete;

  /// True once keeping one has failed: the writing of new files may stop early.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

  /// Waits until every original is kept, raising the first failure. Returns for each original
  /// whether it was copied.
  std::vector<bool> Finish();

 private:
  std::vector<bool> KeepAll();

  FolderOps& fs_;
  FolderHandle backupTop_;
  std::string backupPath_;
  std::vector<std::string> folders_;
  std::vector<OriginalToKeep> originals_;
  std::atomic<bool> failed_{false};
  std::future<std::vector<bool>> keeping_;
};
