#pragma once

#include <cstddef>
#include <string>

#include "backups/BackupStore.h"
#include "interpreter/CommitService.h"

class SettingsStore;

/// What every failure of a commit (and of a restore) adds to its description when it left every
/// file as it was.
inline constexpr const char* kNoFileChanged = " No file was changed.";

/// How many finished backups of one root are kept unless the settings say otherwise.
inline constexpr std::size_t kDefaultBackupsKept = 50;

/// The number of backups kept per root: settings "Backups"/"Keep", a whole number of at least
/// 1, else kDefaultBackupsKept.
std::size_t BackupsToKeep(SettingsStore& settings);

/// The commit with a backup and a journal. It checks that every file is still the one that was
/// read, keeps each original in a new backup folder (a hard link where it can, a copy where it
/// must), writes the manifest, writes every new file beside its target, flushes once, renames
/// them all, flushes each folder once and marks the backup done. A failure on the way puts the
/// originals of the files already replaced back before it propagates; a crash on the way is
/// undone by RecoverUnfinishedCommits at the next start. Old backups are left to
/// KeepBackupsWithinLimits, once the run's report is out.
class JournalledCommit : public CommitService {
 public:
  JournalledCommit(const BackupStore& store, SettingsStore& settings)
      : store_(store), settings_(settings) {}

  /// Raises "Cmd": "File changed on disk since it was read (%s)" before anything is written,
  /// and platform failures that name the file, each followed by " No file was changed.".
  std::string CommitFiles(FileSystem& fs, const CommitRequest& request) override;

 private:
  const BackupStore& store_;
  SettingsStore& settings_;
};
