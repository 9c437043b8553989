#include "backups/BackupRetention.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "backups/BackupIndex.h"
#include "backups/JournalledCommit.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsStore.h"

std::uint64_t BackupsMaxSize(SettingsStore& settings) {
  const std::string text = settings.Read("Backups", "MaxSize", "");
  if (text.empty()) return kDefaultBackupsMaxSize;
  std::size_t digits = 0;
  std::uint64_t value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    if (value > (std::uint64_t{1} << 40)) return kDefaultBackupsMaxSize;  // far beyond any disk
    value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0) return kDefaultBackupsMaxSize;
  const std::string suffix = text.substr(digits);
  if (suffix.empty()) return value;
  if (suffix == "K") return value << 10;
  if (suffix == "M") return value << 20;
  if (suffix == "G") return value << 30;
  return kDefaultBackupsMaxSize;
}

void KeepBackupsWithinLimits(FolderOps& fs, const BackupStore& store, SettingsStore& settings) {
  try {
    const std::size_t keep = BackupsToKeep(settings);
    const std::uint64_t maxSize = BackupsMaxSize(settings);
    const std::vector<std::string> names = store.Names(fs);  // newest first
    const std::map<std::string, BackupIndexEntry> index = ReadBackupIndex(fs, store);
    bool indexChanged = false;

    // The finished backups, newest first, as the index knows them or it learns them now.
    std::vector<BackupIndexEntry> finished;
    for (const std::string& name : names) {
      const auto it = index.find(name);
      if (it != index.end()) {
        finished.push_back(it->second);
        continue;
      }
      try {
        if (store.StateOf(fs, name) == BackupState::kUnderWay) continue;
        finished.push_back(DescribeBackup(fs, store, name));
        indexChanged = true;
      } catch (const RunFailure&) {
        // Unreadable: left as it is, neither counted nor removed.
      }
    }
    std::set<std::string> present(names.begin(), names.end());
    for (const auto& [name, entry] : index) indexChanged = indexChanged || !present.count(name);

    std::vector<bool> goes(finished.size(), false);
    std::map<std::string, std::size_t> perRoot;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < finished.size(); ++i) {
      if (++perRoot[finished[i].realRoot] > keep) {
        goes[i] = true;
      } else {
        total += finished[i].bytes;
      }
    }
    for (std::size_t i = finished.size(); maxSize != 0 && total > maxSize && i-- > 1;) {
      if (goes[i]) continue;
      goes[i] = true;
      total -= finished[i].bytes;
    }

    std::vector<BackupIndexEntry> kept;
    for (std::size_t i = 0; i < finished.size(); ++i) {
      if (goes[i]) {
        try {
          store.RemoveBackup(fs, finished[i].name);
          indexChanged = true;
          continue;
        } catch (const RunFailure&) {
          // What is left of it stays listed, and goes at a later call.
        }
      }
      kept.push_back(finished[i]);
    }
    if (indexChanged) WriteBackupIndex(fs, store, kept);
  } catch (const RunFailure&) {
  }
}
