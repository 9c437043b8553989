#pragma once

#include <cstdint>

class BackupStore;
class FolderOps;
class SettingsStore;

/// The store's size limit unless the settings say otherwise: 2 GiB.
inline constexpr std::uint64_t kDefaultBackupsMaxSize = std::uint64_t{2} << 30;

/// The most bytes the finished backups of the store hold together: settings "Backups"/"MaxSize",
/// a whole number of bytes, or of KiB, MiB or GiB with the suffix K, M or G; 0 for no limit;
/// anything else gives kDefaultBackupsMaxSize.
std::uint64_t BackupsMaxSize(SettingsStore& settings);

/// When the files of the backups that go are deleted: at once, or later, by EmptyBackupTrash.
enum class TrashEmptying { kNow, kLater };

/// The folder of the store that holds the backups on their way out; no listing of the store
/// counts what it holds.
inline constexpr const char* kBackupTrashFolder = "trash";

/// Removes the finished backups beyond the newest BackupsToKeep of each root, then the oldest
/// ones until the rest fit in BackupsMaxSize; the newest backup of the store always stays, and a
/// backup whose run has not finished is never touched. Works from the store's index and the
/// summaries of backups new to it; reads no manifest but those of backups older than summaries,
/// once. Each backup that goes is renamed into the store's trash folder first, so that a crash
/// while its files are deleted leaves nothing that counts as a backup; with kLater that rename
/// is all, and the trash is emptied by the next EmptyBackupTrash. Called after a run's report,
/// never on the way to it; a failure changes nothing of the run and is not reported (the next
/// call tries again). Returns whether anything went into the trash and is still there.
bool KeepBackupsWithinLimits(FolderOps& fs, const BackupStore& store, SettingsStore& settings,
                             TrashEmptying emptying = TrashEmptying::kNow);

/// Deletes what the store's trash holds: backups that went with kLater, or whose deletion a
/// crash cut short. A run calls it at its start, before its own backup is made, so that the disk
/// never holds more than the backups kept, the one that went and the run's own. What cannot be
/// deleted is left for the next call; nothing is reported.
void EmptyBackupTrash(FolderOps& fs, const BackupStore& store);

/// EmptyBackupTrash of the store on the disk, in a process of its own that outlives the caller,
/// holds none of its files open and reports nothing: the caller may exit at once.
void EmptyBackupTrashInTheBackground(const BackupStore& store);
