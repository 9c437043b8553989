#include "backups/Recovery.h"

#include "backups/OpenFolders.h"
#include "backups/PutBack.h"
#include "backups/Sha256.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void Recover(FileSystem& fs, const BackupStore& store, RecoveredCommit& r) {
  const BackupManifest& m = r.manifest;
  OpenFolders project(fs, m.realRoot);
  OpenFolders backup(fs, JoinPath(store.folder(), r.backupName));
  std::vector<PutBackItem> items;
  for (std::size_t i = 0; i < m.files.size(); ++i) {
    const BackupEntry& e = m.files[i];
    const auto [folderName, fileName] = SplitRelative(e.relative);
    try {
      const FolderHandle folder = project.Get(folderName);
      fs.RemoveAt(folder, TempFileName(fileName, m.tempTag, i));
      const auto stamp = fs.StampAt(folder, fileName);
      if (!stamp) {
        r.leftAsFound.push_back(e.relative);
        continue;
      }
      const std::string hash = Sha256Hex(fs.ReadAt(folder, fileName));
      if (hash == e.oldHash) continue;
      // A file rewritten in place may have been cut off half way: anything but the original
      // comes back from the copy.
      if (hash != e.newHash && e.kind != BackupKind::kInPlace) {
        r.leftAsFound.push_back(e.relative);
        continue;
      }
      FileStamp like = *stamp;
      like.mode = e.mode;
      items.push_back(PutBackItem{folder, fileName, TempFileName(fileName, m.tempTag, i),
                                  backup.Get(""), JoinPath(kFilesFolder, e.relative), e.kind, like,
                                  std::nullopt, e.relative});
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
  if (!r.notYet.empty()) return;  // stays under way: the next start tries again
  if (r.leftAsFound.empty()) {
    store.RemoveBackup(fs, r.backupName);
  } else {
    // The originals of the files left as found stay restorable.
    store.Mark(fs, r.backupName, BackupState::kRolledBack);
  }
}

}  // namespace

std::vector<RecoveredCommit> RecoverUnfinishedCommits(FileSystem& fs, const BackupStore& store) {
  std::vector<RecoveredCommit> recovered;
  std::vector<std::string> names;
  int lock = -1;
  try {
    names = store.Names(fs);
    if (names.empty()) return recovered;
    lock = store.Lock(fs, true);
  } catch (const RunFailure&) {
    return recovered;  // no store, or none that can be written: nothing was committed there
  }
  if (lock < 0) return recovered;  // another program is committing; it finishes its own
  struct Unlock {
    FileSystem& fs;
    int lock;
    ~Unlock() { fs.UnlockFile(lock); }
  } unlock{fs, lock};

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
      if (!fs.StampAt(backup.Get(""), kManifestName)) {
        // Cut off before its manifest: no temporary was written and no file replaced yet.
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
      Recover(fs, store, r);
    } catch (const RunFailure& failure) {
      r.problem = failure.description();
    }
    recovered.push_back(std::move(r));
  }
  return recovered;
}

std::string DescribeRecovery(const RecoveredCommit& r) {
  if (!r.problem.empty()) {
    return "A run that did not finish could not be undone (backup " + r.backupName +
           "): " + r.problem;
  }
  const BackupManifest& m = r.manifest;
  std::string text = "The run of '" + m.procName + "' (" + m.cmdFilePath + ") on " + m.rootPath +
                     " at " + m.time + " did not finish and has been undone.";
  if (!r.restored.empty()) {
    text += "\r\nRestored: " + Joined(r.restored);
  } else if (r.leftAsFound.empty() && r.notYet.empty()) {
    text += "\r\nNo file had been replaced yet.";
  }
  if (!r.leftAsFound.empty()) {
    text += "\r\nChanged since, left as found (the original stays in backup " + r.backupName +
            "): " + Joined(r.leftAsFound);
  }
  if (!r.notYet.empty()) {
    text += "\r\nCould not be restored yet, tried again at the next start: " + Joined(r.notYet);
  }
  return text;
}

void RecoverAndShow(UserInteraction& ui, FileSystem& fs, const BackupStore& store) {
  for (const RecoveredCommit& recovered : RecoverUnfinishedCommits(fs, store)) {
    ui.MsgBox(DescribeRecovery(recovered), "Recovery", kMsgInformation);
  }
}
