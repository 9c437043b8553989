#pragma once

#include <ctime>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backups/BackupManifest.h"
#include "backups/BackupStore.h"
#include "backups/CommitTargets.h"
#include "backups/KeptOriginals.h"
#include "backups/OpenFolders.h"

/// The states a commit's journal goes through, in order. A crash in any of them is undone by the
/// recovery at the next start; a failure in any of them by CommitJournal::RollBack.
enum class JournalPhase {
  kNone,              // the backup folder exists, empty: nothing else was written
  kEarlyManifest,     // the manifest without hashes, naming every temporary to come
  kKeepOriginals,     // each original linked or copied into the backup
  kWriteTemporaries,  // the folders of new files, then each new file beside its target
  kFlush,             // the record of the changes and the summary, then one flush for all
  kWholeManifest,     // the manifest with its hashes, renamed into place once on the disk
  kPutInPlace,        // each file replaced, created or removed
  kFlushFolders,      // the folders' entries on the disk
  kMarkDone,          // the backup marked done: the commit has happened
};

/// The journalled part of one commit, from the first manifest to the mark: a function for each
/// phase and one RollBack that undoes what the phases that ran left. The backup folder `name`
/// exists already; the targets were checked.
class CommitJournal {
 public:
  /// `texts` and `changes` are the hashes and the record of the run's changes, made meanwhile.
  CommitJournal(FolderOps& fs, const BackupStore& store, const CommitRequest& request,
                OpenFolders& project, CommitPlan& plan, std::string name, const std::tm& local,
                std::future<std::vector<std::string>>& hashes, std::future<std::string>& changes);

  /// Runs every phase in turn. A failure is rolled back and raised again, its description
  /// saying what became of the files.
  void Run(std::optional<std::size_t> mostWriters);

 private:
  void WriteEarlyManifest();
  void KeepOriginals();
  void WriteTemporaries(std::optional<std::size_t> mostWriters);
  void Flush();
  void WriteWholeManifest();
  void PutInPlace();
  void FlushFolders();
  void MarkDone();

  /// Puts back what the phases that ran changed; returns the files whose originals could not be
  /// put back (the recovery at the next start does). Raises no failure of the file system.
  std::vector<std::string> RollBack();
  /// RollBack's part for the files: the replaced ones put back, the created ones and the
  /// temporaries removed. Sets `left` when something stays for the recovery.
  std::vector<std::string> TakeBackFiles(bool& left);
  void RemoveMadeFolders(bool& left, std::set<std::string>& removed);

  FolderOps& fs_;
  const BackupStore& store_;
  const CommitRequest& request_;
  OpenFolders& project_;
  CommitPlan& plan_;
  std::vector<CommitTarget>& targets_;
  const std::string name_;
  const std::string backupPath_;
  OpenFolders backup_;
  FolderHandle backupTop_ = -1;
  BackupManifest manifest_;
  std::future<std::vector<std::string>>& hashes_;
  std::future<std::string>& changes_;
  JournalPhase reached_ = JournalPhase::kNone;  // the last phase that began
  std::vector<std::string> backupFolders_;      // below the backup, for the originals
  std::vector<OriginalToKeep> originals_;
  std::vector<std::size_t> keptTargets_;  // the target of each original
  std::optional<KeptOriginals> kept_;
  std::vector<const FolderToMake*> madeFolders_;
  bool markWritten_ = false;  // the project's mark, from the whole manifest to the end
};
