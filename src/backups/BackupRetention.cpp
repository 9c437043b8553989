#include "backups/BackupRetention.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backups/BackupIndex.h"
#include "backups/BackupStore.h"
#include "backups/DiskFolderOps.h"
#include "backups/OpenFolders.h"
#include "backups/JournalledCommit.h"
#include "interpreter/Numbers.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"

// "500M" gives 500 shifted by 20 bits, 524288000 bytes. The suffix must be a single capital
// letter, so "500m" or "500 M" falls back to the default.
std::uint64_t BackupsMaxSize(SettingsStore& settings) {
  const std::string text = ReadSetting(settings, kBackupsMaxSizeSetting, "");
  if (text.empty()) return kDefaultBackupsMaxSize;
  const DigitRun<std::uint64_t> digits = ParseLeadingDigits<std::uint64_t>(text);
  if (!digits.value) return kDefaultBackupsMaxSize;
  const std::string suffix = text.substr(digits.length);
  int shift = 0;
  if (suffix == "K") {
    shift = 10;
  } else if (suffix == "M") {
    shift = 20;
  } else if (suffix == "G") {
    shift = 30;
  } else if (!suffix.empty()) {
    return kDefaultBackupsMaxSize;
  }
  // A size beyond what 64 bits hold would wrap round to a small one and remove backups.
  if (*digits.value > (std::numeric_limits<std::uint64_t>::max() >> shift)) {
    return kDefaultBackupsMaxSize;
  }
  return *digits.value << shift;
}

namespace {

// Renames the backup into the trash folder, made when missing; false when it could not be.
bool MoveToTrash(FolderOps& fs, const BackupStore& store, const std::string& name) {
  try {
    OpenFolders folders(fs, store.folder());
    const FolderHandle top = folders.Get("");
    try {
      fs.MakeFolderAt(top, kBackupTrashFolder);
    } catch (const RunFailure& failure) {
      if (failure.code() != EEXIST) throw;
    }
    fs.RenameAt(top, name, folders.Get(kBackupTrashFolder), name);
    return true;
  } catch (const RunFailure&) {
    return false;
  }
}

}  // namespace

bool KeepBackupsWithinLimits(FolderOps& fs, const BackupStore& store, SettingsStore& settings,
                             TrashEmptying emptying) {
  bool trashed = false;
  try {
    const std::size_t keep = BackupsToKeep(settings);
    const std::uint64_t maxSize = BackupsMaxSize(settings);
    // Read and written again by one program at a time: another's entry cannot be lost between.
    const int lock = LockBackupIndex(fs, store, true);
    struct Unlock {
      FolderOps& fs;
      int lock;
      ~Unlock() { fs.UnlockFile(lock); }
    } unlock{fs, lock};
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
        if (MoveToTrash(fs, store, finished[i].name)) {
          trashed = true;
          indexChanged = true;
          continue;
        }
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
    // Retention is tidying after a finished run: the next call tries again.
  }
  if (!trashed || emptying == TrashEmptying::kLater) return trashed;
  EmptyBackupTrash(fs, store);
  return false;
}

void EmptyBackupTrash(FolderOps& fs, const BackupStore& store) {
  try {
    std::vector<FolderItem> items;
    {
      OpenFolders folders(fs, store.folder());
      items = fs.ListFolder(folders.Get(kBackupTrashFolder));
    }
    for (const FolderItem& item : items) {
      const std::string path = std::string(kBackupTrashFolder) + "/" + item.name;
      try {
        if (item.isFolder) {
          store.RemoveBackup(fs, path);
        } else {
          OpenFolders folders(fs, store.folder());
          fs.RemoveAt(folders.Get(kBackupTrashFolder), item.name);
        }
      } catch (const RunFailure&) {
        // Another program may be deleting it too, or it is in use: the next call tries again.
      }
    }
  } catch (const RunFailure&) {
    // No trash (ENOENT), or a store that cannot be read now: nothing to do until the next call.
  }
}

void EmptyBackupTrashInTheBackground(const BackupStore& store) {
#ifdef _WIN32
  // No fork: the trash is emptied before the program goes on.
  DiskFolderOps disk;
  EmptyBackupTrash(disk, store);
#else
  // Two forks, so that the process that deletes is nobody's child that must be waited for.
  const pid_t child = ::fork();
  if (child < 0) return;  // no process to spare: the next start empties the trash
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return;
  }
  ::setsid();
  if (::fork() != 0) ::_exit(0);
  // Nothing of the caller's stays open here: no lock, no pipe that its reader waits on.
  const int null = ::open("/dev/null", O_RDWR);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
  ::close_range(3, ~0U, 0);
  DiskFolderOps disk;
  EmptyBackupTrash(disk, store);
  ::_exit(0);
#endif
}
