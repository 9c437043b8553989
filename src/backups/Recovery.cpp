#include "backups/Recovery.h"

#include <cerrno>

#include "backups/OpenFolders.h"
#include "backups/PutBack.h"
#include "backups/RootLock.h"
#include "backups/Sha256.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Removes a folder that a commit made for new files, once it is empty again: one never made,
// or holding something now that it keeps, stays as it is. Other failures are raised.
void RemoveMadeFolder(FolderOps& fs, OpenFolders& project, const std::string& relative) {
  const auto [parent, folderName] = SplitPath(relative);
  try {
    fs.RemoveFolderAt(project.Get(parent), folderName);
  } catch (const PlatformError& failure) {
    const int err = failure.code();
    if (err != ENOENT && err != ENOTDIR && err != ENOTEMPTY && err != EEXIST) throw;
  }
}

// A commit cut off before its whole manifest was on the disk had replaced nothing. The manifest
// it wrote first, if that was on the disk, names the temporaries it may have written and the
// folders it may have made for new files: they go, and then nothing of it is left in the
// project.
void RemoveTemporariesOnly(FolderOps& fs, const std::string& name, FolderHandle backupFolder) {
  if (!fs.StampAt(backupFolder, kEarlyManifestName)) return;  // cut off before the first one
  BackupManifest m;
  try {
    m = ParseEarlyManifest(fs.ReadAt(backupFolder, kEarlyManifestName), name);
  } catch (const PlatformError& failure) {
    if (failure.source() == "Backup") return;  // not whole: never on the disk, so no temporary
    throw;
  }
  OpenFolders project(fs, m.realRoot);
  const auto missing = [](const RunFailure& failure) {
    return failure.code() == ENOENT || failure.code() == ENOTDIR;
  };
  for (std::size_t i = 0; i < m.files.size(); ++i) {
    const auto [folderName, fileName] = SplitPath(m.files[i].relative);
    FolderHandle folder = -1;
    try {
      folder = project.Get(folderName);
    } catch (const RunFailure& failure) {
      if (missing(failure)) continue;  // a folder the commit had not made yet
      throw;
    }
    fs.RemoveAt(folder, TempFileName(fileName, m.tempTag, i));
  }
  for (auto f = m.createdFolders.rbegin(); f != m.createdFolders.rend(); ++f) {
    RemoveMadeFolder(fs, project, f->relative);
  }
  // The temporaries are gone for good before the backup that names them is.
  for (const auto& [relative, folder] : project.all()) fs.SyncFolder(folder);
}

void Recover(FolderOps& fs, const BackupStore& store, RecoveredCommit& r) {
  const BackupManifest& m = r.manifest;
  OpenFolders project(fs, m.realRoot);
  OpenFolders backup(fs, JoinPath(store.folder(), r.backupName));
  std::vector<PutBackItem> items;
  std::vector<std::string> originals;  // the checked originals, which the items view
  originals.reserve(m.files.size());
  // Files never replaced whose backup is a second name of the file itself: a backup that is
  // kept gets copies of them instead, so that an edit of the file cannot change it.
  std::vector<std::pair<std::string, std::string>> linkedUnchanged;
  for (std::size_t i = 0; i < m.files.size(); ++i) {
    const BackupEntry& e = m.files[i];
    const auto [folderName, fileName] = SplitPath(e.relative);
    try {
      FolderHandle folder = -1;
      try {
        folder = project.Get(folderName);
      } catch (const PlatformError& failure) {
        // The folder of a new file may not have been made yet: nothing was created there.
        const int err = failure.code();
        if (e.kind == BackupKind::kCreated && (err == ENOENT || err == ENOTDIR)) continue;
        throw;
      }
      const std::string tempName = TempFileName(fileName, m.tempTag, i);
      try {
        fs.RemoveAt(folder, tempName);
      } catch (const RunFailure&) {
        r.tempsLeft = true;  // in the way of nothing; removed at a later start
      }
      const auto stamp = fs.StampAt(folder, fileName);
      const std::string backupName = JoinPath(kFilesFolder, e.relative);
      if (e.kind == BackupKind::kCreated) {
        // A file the run created goes again, unless it holds something else now.
        if (!stamp) continue;
        if (Sha256Hex(fs.ReadAt(folder, fileName)) != e.newHash) {
          r.leftAsFound.push_back(e.relative);
          continue;
        }
        fs.RemoveAt(folder, fileName);
        r.removedAgain.push_back(e.relative);
        continue;
      }
      if (!stamp && e.kind == BackupKind::kRemoved) {
        // A file the run removed comes back from its backup, with its owner where that is the
        // file itself.
        std::string original = fs.ReadAt(backup.Get(""), backupName);
        if (Sha256Hex(original) != e.oldHash) {
          r.damaged.push_back(e.relative);
          continue;
        }
        originals.push_back(std::move(original));
        FileStamp like = fs.StampAt(backup.Get(""), backupName).value_or(FileStamp{});
        like.mode = e.mode;
        items.push_back(PutBackItem{folder, fileName, tempName, backup.Get(""), backupName, e.kind,
                                    like, originals.back(), e.relative});
        continue;
      }
      if (!stamp) {
        r.leftAsFound.push_back(e.relative);
        continue;
      }
      std::string current = fs.ReadAt(folder, fileName);
      const std::string hash = Sha256Hex(current);
      if (hash == e.oldHash) {
        if (e.kind == BackupKind::kLink || e.kind == BackupKind::kRemoved) {
          linkedUnchanged.emplace_back(JoinPath(kFilesFolder, e.relative), std::move(current));
        }
        continue;
      }
      // A file rewritten in place may have been cut off half way: anything but the original
      // comes back from the copy.
      if ((hash != e.newHash && e.kind != BackupKind::kInPlace) || e.kind == BackupKind::kRemoved) {
        r.leftAsFound.push_back(e.relative);
        continue;
      }
      std::string original = fs.ReadAt(backup.Get(""), backupName);
      if (Sha256Hex(original) != e.oldHash) {
        r.damaged.push_back(e.relative);  // what it would put back is not the original
        continue;
      }
      originals.push_back(std::move(original));
      FileStamp like = *stamp;
      like.mode = e.mode;
      items.push_back(PutBackItem{folder, fileName, tempName, backup.Get(""), backupName, e.kind,
                                  like, originals.back(), e.relative});
    } catch (const RunFailure&) {
      r.notYet.push_back(e.relative);
    }
  }
  const std::vector<std::string> failed = PutBackOriginals(fs, items);
  for (const PutBackItem& item : items) {
    bool ok = true;
    for (const std::string& f : failed) ok = ok && f != item.shown;
    (ok ? r.restored : r.notYet).push_back(item.shown);
  }
  // The folders made for the new files, deepest first, where nothing else is in them now.
  for (auto f = m.createdFolders.rbegin(); f != m.createdFolders.rend() && r.notYet.empty(); ++f) {
    try {
      RemoveMadeFolder(fs, project, f->relative);
    } catch (const RunFailure&) {
      r.notYet.push_back(f->relative);
    }
  }
  if (!r.notYet.empty() || r.tempsLeft) return;  // stays under way: the next start tries again
  try {
    // The temporaries are gone for good before the backup that names them is.
    for (const auto& [relative, folder] : project.all()) fs.SyncFolder(folder);
    if (r.leftAsFound.empty() && r.damaged.empty()) {
      store.RemoveBackup(fs, r.backupName);
    } else {
      // The originals of the files left as found stay restorable.
      const FolderHandle top = backup.Get("");
      for (const auto& [name, content] : linkedUnchanged) {
        fs.CreateFileAt(top, name + ".copy", content, PrivateFileStamp());
        fs.RenameAt(top, name + ".copy", top, name);
      }
      if (!linkedUnchanged.empty()) fs.SyncFileSystem(top);
      store.Mark(fs, r.backupName, BackupState::kRolledBack);
    }
  } catch (const RunFailure& failure) {
    r.afterwards = failure.description();
  }
}

// Whether the failure is a manifest that is not whole, rather than one that could not be read.
bool IsUnreadableManifest(const RunFailure& failure) {
  return failure.source() == "Backup" && failure.code() == 0;
}

}  // namespace

std::vector<RecoveredCommit> RecoverUnfinishedCommits(FolderOps& fs, const BackupStore& store) {
  std::vector<RecoveredCommit> recovered;
  std::vector<std::string> names;
  int lock = -1;
  try {
    names = store.Names(fs);
    if (names.empty()) return recovered;
  } catch (const RunFailure&) {
    return recovered;  // no store that can be read: nothing was committed there
  }
  try {
    lock = store.Lock(fs, true);
  } catch (const RunFailure& failure) {
    // A store that cannot be written (mounted read-only, say) cannot be used to undo anything;
    // what is left under way there is said, not passed over.
    for (const std::string& name : names) {
      try {
        if (store.StateOf(fs, name) != BackupState::kUnderWay) continue;
      } catch (const RunFailure&) {
        continue;
      }
      RecoveredCommit r;
      r.backupName = name;
      r.problem = "the backup folder " + store.folder() + " cannot be written (" +
                  failure.description() + "); this is tried again at the next start";
      recovered.push_back(std::move(r));
    }
    return recovered;
  }
  if (lock < 0) return recovered;  // another program is committing; it finishes its own
  struct Unlock {
    FolderOps& fs;
    int lock;
    ~Unlock() { fs.UnlockFile(lock); }
  } unlock{fs, lock};
  RootLock rootLock(store);
  struct ReleaseRoot {
    FolderOps& fs;
    RootLock& lock;
    ~ReleaseRoot() { lock.Release(fs); }
  } releaseRoot{fs, rootLock};

  std::vector<BackupState> states;
  try {
    states = store.StatesOf(fs, names);
  } catch (const RunFailure&) {
    return recovered;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    try {
      if (states[i] != BackupState::kUnderWay) continue;
      OpenFolders backup(fs, JoinPath(store.folder(), name));
      const FolderHandle folder = backup.Get("");
      if (!fs.StampAt(folder, kManifestName) && !fs.StampAt(folder, kManifestPartName)) {
        // Cut off before its whole manifest: no file was replaced yet. A failure leaves the
        // backup for the next start.
        RemoveTemporariesOnly(fs, name, folder);
        store.RemoveBackup(fs, name);
        continue;
      }
    } catch (const RunFailure&) {
      continue;
    }
    RecoveredCommit r;
    r.backupName = name;
    try {
      r.manifest = store.ReadManifest(fs, name);
    } catch (const RunFailure& failure) {
      r.problem = failure.description();
      if (IsUnreadableManifest(failure)) {
        // Written beside and renamed once on the disk, a manifest that is not whole was never
        // in place while a file was replaced: there is nothing to undo, and nothing to keep but
        // the temporaries that were written meanwhile.
        try {
          OpenFolders backup(fs, JoinPath(store.folder(), name));
          RemoveTemporariesOnly(fs, name, backup.Get(""));
          store.RemoveBackup(fs, name);
          r.removed = true;
        } catch (const RunFailure&) {
        }
      }
      recovered.push_back(std::move(r));
      continue;
    }
    try {
      // A run or restore of that root in another program may be about to commit on it.
      bool free = true;
      try {
        free = rootLock.TryTake(fs, r.manifest.realRoot);
      } catch (const RunFailure&) {
        // No lock file can be made: the store's own lock keeps commits out meanwhile.
      }
      if (!free) continue;
      Recover(fs, store, r);
    } catch (const RunFailure& failure) {
      r.problem = failure.description();
    }
    rootLock.Release(fs);
    recovered.push_back(std::move(r));
  }
  return recovered;
}

bool RecoveryFailed(const RecoveredCommit& r) {
  return !r.problem.empty() || !r.notYet.empty() || !r.damaged.empty() || !r.afterwards.empty();
}

std::string DescribeRecovery(const RecoveredCommit& r) {
  if (!r.problem.empty()) {
    if (r.removed) {
      return "A run that did not finish left a backup (" + r.backupName +
             ") whose manifest is incomplete or damaged: " + r.problem +
             ". No file had been replaced through it; the backup has been removed.";
    }
    return "A run that did not finish could not be undone (backup " + r.backupName +
           "): " + r.problem;
  }
  const BackupManifest& m = r.manifest;
  const bool whole = r.notYet.empty() && r.damaged.empty();
  std::string text = "The run of '" + m.procName + "' (" + m.cmdFilePath + ") on " + m.rootPath +
                     " at " + m.time + " did not finish and " +
                     (whole ? "has been undone." : "has been undone only in part.");
  if (!r.restored.empty()) {
    text += "\r\nRestored: " + Joined(r.restored);
  }
  if (!r.removedAgain.empty()) {
    text += "\r\nRemoved again (that run had created them): " + Joined(r.removedAgain);
  }
  if (r.restored.empty() && r.removedAgain.empty() && r.leftAsFound.empty() && whole) {
    text += "\r\nNo file had been replaced yet.";
  }
  if (!r.leftAsFound.empty()) {
    text += "\r\nChanged since, left as found (the original stays in backup " + r.backupName +
            "): " + Joined(r.leftAsFound);
  }
  if (!r.damaged.empty()) {
    text += "\r\nNot restored, because the copy in backup " + r.backupName +
            " does not match the original's hash (the backup has been changed): " +
            Joined(r.damaged);
  }
  if (!r.notYet.empty()) {
    text += "\r\nCould not be restored yet, tried again at the next start: " + Joined(r.notYet);
  }
  if (r.tempsLeft && r.notYet.empty()) {
    text += "\r\nSome of its temporary files could not be removed yet; that is tried again at "
            "the next start.";
  }
  if (!r.afterwards.empty()) {
    text += "\r\nIts backup " + r.backupName + " could not be set aside: " + r.afterwards;
  }
  return text;
}

void RecoverAndShow(UserInteraction& ui, FolderOps& fs, const BackupStore& store) {
  for (const RecoveredCommit& recovered : RecoverUnfinishedCommits(fs, store)) {
    ui.MsgBox(DescribeRecovery(recovered), "Recovery",
              RecoveryFailed(recovered) ? kMsgExclamation : kMsgInformation);
  }
}
