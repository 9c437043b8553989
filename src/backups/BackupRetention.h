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

/// Removes the finished backups beyond the newest BackupsToKeep of each root, then the oldest
/// ones until the rest fit in BackupsMaxSize; the newest backup of the store always stays, and a
/// backup whose run has not finished is never touched. Works from the store's index and the
/// summaries of backups new to it; reads no manifest but those of backups older than summaries,
/// once. Called after a run's report, never on the way to it; a failure changes nothing of the
/// run and is not reported (the next call tries again).
void KeepBackupsWithinLimits(FolderOps& fs, const BackupStore& store, SettingsStore& settings);
