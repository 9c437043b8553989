#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backups/BackupStore.h"

/// What the list and the retention need of one finished backup, kept apart from its manifest
/// so that neither reads a manifest: a line "summary" in the backup's folder, written by its
/// commit, and the same line in the store's "index", which gathers those of every backup.
struct BackupIndexEntry {
  std::string name;
  std::size_t files = 0;    // the files of the run
  std::uint64_t bytes = 0;  // what the backup holds: the originals of the files
  std::string realRoot;
  std::string rootPath;
  std::string cmdFilePath;
  std::string procName;
  std::string time;
};

/// The entry as one line (with its line break) and back; nullopt for a line that is not one.
std::string FormatIndexLine(const BackupIndexEntry& entry);
std::optional<BackupIndexEntry> ParseIndexLine(const std::string& line);

/// Writes the summary into the backup folder (the commit, once the backup is complete).
void WriteBackupSummary(FolderOps& fs, const BackupStore& store, const BackupIndexEntry& entry);

/// The entries of the store's index by name; an absent or unreadable index has none.
std::map<std::string, BackupIndexEntry> ReadBackupIndex(FolderOps& fs, const BackupStore& store);

/// The lock of the store's index, taken by whoever reads it to write it again (and so may not
/// lose what another wrote meanwhile) and by whoever removes the temporaries of that writing.
/// Waits for it with `wait`; -1 without when another program holds it.
int LockBackupIndex(FolderOps& fs, const BackupStore& store, bool wait);

/// Removes what a program killed while it wrote the index left beside it; nothing happens while
/// another program writes it.
void RemoveIndexTemporaries(FolderOps& fs, const BackupStore& store);

/// Replaces the store's index with these entries (written beside it and renamed over it); the
/// caller holds LockBackupIndex.
void WriteBackupIndex(FolderOps& fs, const BackupStore& store,
                      const std::vector<BackupIndexEntry>& entries);

/// The entry of a finished backup that the index lacks: its summary, or, for a backup made
/// before summaries were written, what its folder holds and the head of its manifest (read this
/// once: the index keeps it from then on). Raises when the backup cannot be read.
BackupIndexEntry DescribeBackup(FolderOps& fs, const BackupStore& store, const std::string& name);

/// Every backup with what the list shows of it, newest first: its state from its marks, the
/// rest from the index or the backup's summary (manifest.files stays empty; fileCount counts
/// them). Only a backup with neither (one whose run has not finished) has its manifest read.
std::vector<BackupSummary> ListBackups(FolderOps& fs, const BackupStore& store);
