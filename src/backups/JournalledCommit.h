#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "backups/BackupStore.h"
#include "backups/RootLock.h"
#include "interpreter/CommitService.h"
#include "interpreter/ScriptError.h"

class OpenFolders;
class SettingsStore;

/// What every failure of a commit (and of a restore) adds to its description when it left every
/// file as it was.
inline constexpr const char* kNoFileChanged = " No file was changed.";

/// What the commit does with a target that has other hard links (a copy made with cp -al or
/// rsync --link-dest shares them).
enum class HardLinkRule {
  kSplit,  // replaced by rename like any other: the other names keep the old content
  kKeep,   // rewritten in place, so that every name sees the new content
};

/// The rule from its text, as the setting kHardLinksSetting holds it: "keep" or "split"; empty
/// for anything else.
std::optional<HardLinkRule> ParseHardLinkRule(const std::string& text);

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
  /// Writes through `fs`, the backups into `store`.
  JournalledCommit(const BackupStore& store, SettingsStore& settings, FolderOps& fs)
      : store_(store), settings_(settings), fs_(fs), rootLock_(store) {}
  ~JournalledCommit() override { rootLock_.Release(fs_); }
  JournalledCommit(const JournalledCommit&) = delete;
  JournalledCommit& operator=(const JournalledCommit&) = delete;

  /// Raises "Cmd": "File changed on disk since it was read (%s)" before anything is written,
  /// and platform failures that name the file, each followed by " No file was changed.". Holds
  /// the root for its own length when the caller does not hold it already.
  std::string CommitFiles(const CommitRequest& request) override;

  void HoldRoot(const std::string& realRoot) override;
  void ReleaseRoot() noexcept override;
  std::vector<std::string> CommitNotes() const override { return notes_; }

  /// How HoldRoot and the commit wait for another program on the same root.
  void SetWaiting(RootWaiting waiting) { waiting_ = std::move(waiting); }

  /// What is done with a file of several hard links, over the setting; empty for the setting.
  void SetHardLinks(std::optional<HardLinkRule> rule) { hardLinks_ = rule; }

  /// How many threads may write the new files where the file system allows more than one;
  /// empty for as many as the processors this program may use call for.
  void SetMostWriters(std::optional<std::size_t> writers) { mostWriters_ = writers; }

 private:
  /// Takes the root for the commit where the caller does not hold it; true when taken here.
  bool HoldRootForCommit(const std::string& realRoot);
  /// The store's lock, shared with other commits and waited for while a recovery holds it.
  int LockStore();
  void RemoveRestoredFolders(OpenFolders& project, const CommitRequest& request,
                             const std::string& name);

  const BackupStore& store_;
  SettingsStore& settings_;
  FolderOps& fs_;
  RootLock rootLock_;
  RootWaiting waiting_;
  std::optional<HardLinkRule> hardLinks_;
  std::optional<std::size_t> mostWriters_;
  std::string deferredRoot_;  // a root that HoldRoot could not lock, and why
  std::optional<PlatformError> deferredFailure_;
  std::vector<std::string> notes_;
};
