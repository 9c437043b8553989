#include "backups/Recovery.h"

#include <cerrno>
#include <optional>

#include "backups/BackupIndex.h"
#include "backups/KindsOfChange.h"
#include "backups/OpenFolders.h"
#include "backups/PutBack.h"
#include "backups/RootLock.h"
#include "backups/Sha256.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScopeExit.h"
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

}  // namespace

namespace {

// Whether the mark's text is that of the backup at `backupPath`, or was on its way to it when a
// power cut came.
bool MarksBackup(const std::string& text, const std::string& backupPath) {
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string::npos) return (backupPath + "\n").starts_with(text);
  return text.compare(0, firstEnd, backupPath) == 0 && firstEnd == backupPath.size();
}

// The mark's text, or nullopt when there is none.
std::optional<std::string> ReadMark(FolderOps& fs, OpenFolders& project) {
  try {
    return fs.ReadAt(project.Get(""), kProjectMarkName);
  } catch (const RunFailure& failure) {
    if (failure.code() == ENOENT) return std::nullopt;
    throw;
  }
}

}  // namespace

void RemoveProjectMark(FolderOps& fs, OpenFolders& project, const std::string& backupPath) {
  const std::optional<std::string> text = ReadMark(fs, project);
  // The mark of a later commit stays for that one.
  if (text && MarksBackup(*text, backupPath)) fs.RemoveAt(project.Get(""), kProjectMarkName);
}

void FinishMarkedCommit(FolderOps& fs, OpenFolders& project, const std::string& backupPath) {
  const std::optional<std::string> text = ReadMark(fs, project);
  if (!text || !MarksBackup(*text, backupPath)) return;
  for (const std::string& relative : ParseProjectMark(*text).foldersToRemove) {
    const auto [parent, folderName] = SplitPath(relative);
    try {
      const FolderHandle folder = project.Get(parent);
      fs.RemoveFolderAt(folder, folderName);
      fs.SyncFolder(folder);
    } catch (const RunFailure& failure) {
      // Not empty (a file put there since), or gone already: it stays as it is.
      const int err = failure.code();
      if (err != ENOENT && err != ENOTDIR && err != ENOTEMPTY && err != EEXIST) throw;
    }
  }
  fs.RemoveAt(project.Get(""), kProjectMarkName);
  fs.SyncFolder(project.Get(""));
}

namespace {

// A commit cut off before its whole manifest was in place had replaced nothing, unless the
// project's mark names it: a commit leaves that mark only once its manifest is whole, and only
// then replaces files, so a manifest gone since (removed by hand, say) may have had files
// replaced. The manifest it wrote first, if that was on the disk, names the temporaries it may
// have written and the folders it may have made for new files: they go, and then nothing of it
// is left in the project. With the mark, each file it names is checked against the original
// kept in the backup first; the files that are not what was kept are returned and everything
// stays as it is.
std::vector<std::string> RemoveTemporariesOnly(FolderOps& fs, const BackupStore& store,
                                               const std::string& name,
                                               FolderHandle backupFolder) {
  if (!fs.StampAt(backupFolder, kEarlyManifestName)) return {};  // cut off before the first one
  BackupManifest m;
  try {
    m = ParseEarlyManifest(fs.ReadAt(backupFolder, kEarlyManifestName), name);
  } catch (const PlatformError& failure) {
    // Not whole: never on the disk, so no temporary.
    if (failure.source() == "Backup") return {};
    throw;
  }
  OpenFolders project(fs, m.realRoot);
  const auto missing = [](const RunFailure& failure) {
    return failure.code() == ENOENT || failure.code() == ENOTDIR;
  };
  const std::string backupPath = JoinPath(store.folder(), name);
  std::string mark;
  try {
    mark = fs.ReadAt(project.Get(""), kProjectMarkName);
  } catch (const RunFailure& failure) {
    if (!missing(failure)) throw;
  }
  if (!mark.empty() && MarkedBackup(mark) == backupPath) {
    std::vector<std::string> changed;
    for (const BackupEntry& e : m.files) {
      const auto [folderName, fileName] = SplitPath(e.relative);
      std::optional<std::string> now;
      try {
        now = fs.ReadAt(project.Get(folderName), fileName);
      } catch (const RunFailure& failure) {
        if (!missing(failure)) throw;
      }
      if (!KindOf(e.kind).hasOriginal) {
        if (now) changed.push_back(e.relative);
        continue;
      }
      std::optional<std::string> kept;
      try {
        kept = fs.ReadAt(backupFolder, JoinPath(kFilesFolder, e.relative));
      } catch (const RunFailure& failure) {
        if (!missing(failure)) throw;
      }
      if (!now || !kept || Sha256Hex(*now) != Sha256Hex(*kept)) changed.push_back(e.relative);
    }
    if (!changed.empty()) return changed;
  }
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
  RemoveProjectMark(fs, project, backupPath);
  // The temporaries are gone for good before the backup that names them is.
  for (const auto& [relative, folder] : project.all()) fs.SyncFolder(folder);
  return {};
}

// Once every file is back: the backup goes, or, where a file was left as found or a copy was
// damaged, it stays, marked rolled back, with copies of the originals it had only as names.
void SetBackupAside(FolderOps& fs, const BackupStore& store, OpenFolders& project,
                    OpenFolders& backup,
                    const std::vector<std::pair<std::string, std::string>>& linkedUnchanged,
                    RecoveredCommit& r) {
  try {
    RemoveProjectMark(fs, project, JoinPath(store.folder(), r.backupName));
    // The temporaries are gone for good before the backup that names them is, and so is the
    // mark that names it.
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
        if (!KindOf(e.kind).hasOriginal && (err == ENOENT || err == ENOTDIR)) continue;
        throw;
      }
      const std::string tempName = TempFileName(fileName, m.tempTag, i);
      try {
        fs.RemoveAt(folder, tempName);
      } catch (const RunFailure& failure) {
        r.tempsLeft = true;  // in the way of nothing; removed at a later start
        r.failures.push_back(failure.description());
      }
      const auto stamp = fs.StampAt(folder, fileName);
      const std::string backupName = JoinPath(kFilesFolder, e.relative);
      if (!KindOf(e.kind).hasOriginal) {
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
      if (!stamp && !KindOf(e.kind).leavesFile) {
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
        if (KindOf(e.kind).keptAsTheFile) {
          linkedUnchanged.emplace_back(JoinPath(kFilesFolder, e.relative), std::move(current));
        }
        continue;
      }
      // A file rewritten in place may have been cut off half way: anything but the original
      // comes back from the copy.
      if ((hash != e.newHash && !KindOf(e.kind).inPlace) || !KindOf(e.kind).leavesFile) {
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
    } catch (const RunFailure& failure) {
      r.notYet.push_back(e.relative);
      r.failures.push_back(failure.description());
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
    } catch (const RunFailure& failure) {
      r.notYet.push_back(f->relative);
      r.failures.push_back(failure.description());
    }
  }
  if (!r.notYet.empty() || r.tempsLeft) return;  // stays under way: the next start tries again
  SetBackupAside(fs, store, project, backup, linkedUnchanged, r);
}

// Whether the failure is a manifest that is not whole, rather than one that could not be read.
bool IsUnreadableManifest(const RunFailure& failure) {
  return failure.source() == "Backup" && failure.code() == 0;
}

// The root of a backup under way, from its manifest or the one written first; empty when
// neither is there or whole (no file was replaced through it). Raises what else fails.
std::string RootOf(FolderOps& fs, const BackupStore& store, const std::string& name) {
  const auto unknown = [](const RunFailure& failure) {
    return IsUnreadableManifest(failure) || failure.code() == ENOENT;
  };
  try {
    return store.ReadManifest(fs, name, false).realRoot;
  } catch (const RunFailure& failure) {
    if (!unknown(failure)) throw;
  }
  try {
    OpenFolders backup(fs, JoinPath(store.folder(), name));
    return ParseEarlyManifest(fs.ReadAt(backup.Get(""), kEarlyManifestName), name).realRoot;
  } catch (const RunFailure& failure) {
    if (!unknown(failure)) throw;
  }
  return "";
}

// Undoes the one backup under way; nothing to report is nullopt. With `rootLock` the root is
// taken first and a backup whose root another program holds is left to it; without, the
// caller holds the root.
std::optional<RecoveredCommit> RecoverBackup(FolderOps& fs, const BackupStore& store,
                                             const std::string& name, RootLock* rootLock) {
  RecoveredCommit r;
  r.backupName = name;
  try {
    OpenFolders backup(fs, JoinPath(store.folder(), name));
    FolderHandle folder = -1;
    try {
      folder = backup.Get("");
    } catch (const RunFailure& failure) {
      if (failure.code() == ENOENT) return std::nullopt;  // undone meanwhile by another program
      throw;
    }
    if (!fs.StampAt(folder, kManifestName) && !fs.StampAt(folder, kManifestPartName)) {
      // Cut off before its whole manifest: no file was replaced yet, unless the mark says so.
      const std::vector<std::string> changed = RemoveTemporariesOnly(fs, store, name, folder);
      if (changed.empty()) {
        store.RemoveBackup(fs, name);
        return std::nullopt;
      }
      r.leftAsFound = changed;
      r.problem = "its manifest is gone, and these files are not the originals it keeps: " +
                  Joined(changed) + ". Nothing was changed; once the files are as they should "
                  "be (the originals are in " + JoinPath(store.folder(), JoinPath(name, kFilesFolder)) +
                  "), remove the folder " + JoinPath(store.folder(), name);
      return r;
    }
  } catch (const RunFailure& failure) {
    r.problem = failure.description();
    return r;
  }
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
        if (RemoveTemporariesOnly(fs, store, name, backup.Get("")).empty()) {
          store.RemoveBackup(fs, name);
          r.removed = true;
        }
      } catch (const RunFailure& removal) {
        r.problem += "; then " + removal.description();
      }
    }
    return r;
  }
  try {
    // A run or restore of that root in another program may be about to commit on it.
    if (rootLock != nullptr && !rootLock->TryTake(fs, r.manifest.realRoot)) return std::nullopt;
    Recover(fs, store, r);
  } catch (const RunFailure& failure) {
    r.problem = failure.description();
  }
  if (rootLock != nullptr) rootLock->Release(fs);
  return r;
}

// What the store itself failed at, as a recovery to report.
RecoveredCommit StoreProblem(const BackupStore& store, const RunFailure& failure) {
  RecoveredCommit r;
  r.problem = "the backup folder " + store.folder() + " cannot be searched for runs that did "
              "not finish: " + failure.description();
  return r;
}

// The state of each backup of `names`, or false with the store's failure added to `recovered`.
bool ReadStates(FolderOps& fs, const BackupStore& store, const std::vector<std::string>& names,
                std::vector<BackupState>& states, std::vector<RecoveredCommit>& recovered) {
  try {
    states = store.StatesOf(fs, names);
    return true;
  } catch (const RunFailure& failure) {
    recovered.push_back(StoreProblem(store, failure));
    return false;
  }
}

}  // namespace

std::vector<RecoveredCommit> RecoverUnfinishedCommits(FolderOps& fs, const BackupStore& store) {
  std::vector<RecoveredCommit> recovered;
  std::vector<std::string> names;
  int lock = -1;
  try {
    names = store.Names(fs);  // an absent store has none
    if (names.empty()) return recovered;
  } catch (const RunFailure& failure) {
    recovered.push_back(StoreProblem(store, failure));
    return recovered;
  }
  try {
    RemoveIndexTemporaries(fs, store);
  } catch (const RunFailure&) {
    // In the way of nothing: the index is renamed over, never read from them.
  }
  try {
    lock = store.Lock(fs, true);
  } catch (const RunFailure& failure) {
    // A store that cannot be written (mounted read-only, say) cannot be used to undo anything;
    // what is left under way there is said, not passed over.
    std::vector<BackupState> states;
    if (!ReadStates(fs, store, names, states, recovered)) return recovered;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (states[i] != BackupState::kUnderWay) continue;
      RecoveredCommit r;
      r.backupName = names[i];
      r.problem = "the backup folder " + store.folder() + " cannot be written (" +
                  failure.description() + "); this is tried again at the next start";
      recovered.push_back(std::move(r));
    }
    return recovered;
  }
  if (lock < 0) return recovered;  // another program is undoing them
  const ScopeExit unlock([&] { fs.UnlockFile(lock); });
  RootLock rootLock(store);
  const ScopeExit releaseRoot([&] { rootLock.Release(fs); });

  std::vector<BackupState> states;
  if (!ReadStates(fs, store, names, states, recovered)) return recovered;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (states[i] != BackupState::kUnderWay) continue;
    std::optional<RecoveredCommit> r = RecoverBackup(fs, store, names[i], &rootLock);
    if (r) recovered.push_back(std::move(*r));
  }
  // A commit cut off between its done mark and the removal of its project's mark is most often
  // the newest: that mark goes now rather than at the next run on its root.
  if (states[0] == BackupState::kDone) {
    try {
      const std::string root = store.ReadManifest(fs, names[0], false).realRoot;
      if (rootLock.TryTake(fs, root)) {
        OpenFolders project(fs, root);
        FinishMarkedCommit(fs, project, JoinPath(store.folder(), names[0]));
      }
    } catch (const RunFailure&) {
      // A mark of a finished commit is in the way of nothing; the next holder of its root
      // removes it.
    }
    rootLock.Release(fs);
  }
  return recovered;
}

std::vector<RecoveredCommit> RecoverRoot(FolderOps& fs, const BackupStore& store,
                                         const std::string& realRoot) {
  std::vector<RecoveredCommit> recovered;
  const auto missing = [](const RunFailure& failure) {
    return failure.code() == ENOENT || failure.code() == ENOTDIR;
  };
  // Those of its own store first.
  std::vector<std::string> names;
  std::vector<BackupState> states;
  try {
    names = store.Names(fs);
    states = store.StatesOf(fs, names);
  } catch (const RunFailure& failure) {
    recovered.push_back(StoreProblem(store, failure));
    return recovered;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (states[i] != BackupState::kUnderWay) continue;
    try {
      // A backup whose root cannot be told had replaced nothing; the next start removes it.
      if (RootOf(fs, store, names[i]) != realRoot) continue;
    } catch (const RunFailure& failure) {
      RecoveredCommit r;
      r.backupName = names[i];
      r.problem = "it may be a run on " + realRoot + ", and its manifest cannot be read: " +
                  failure.description();
      recovered.push_back(std::move(r));
      continue;
    }
    std::optional<RecoveredCommit> r = RecoverBackup(fs, store, names[i], nullptr);
    if (r) recovered.push_back(std::move(*r));
  }
  // Then the one the project's mark names, in whatever store that is.
  try {
    OpenFolders project(fs, realRoot);
    std::string text;
    try {
      text = fs.ReadAt(project.Get(""), kProjectMarkName);
    } catch (const RunFailure& failure) {
      if (missing(failure)) return recovered;
      throw;
    }
    const std::string marked = MarkedBackup(text);
    const auto [storeFolder, name] = SplitPath(marked);
    if (marked.empty() || !BackupStore::IsBackupName(name)) {
      // Cut short by a power cut: its commit had not been flushed far enough to replace a file.
      fs.RemoveAt(project.Get(""), kProjectMarkName);
      fs.SyncFolder(project.Get(""));
      return recovered;
    }
    const BackupStore other(storeFolder);
    BackupState state = BackupState::kUnderWay;
    try {
      state = other.StateOf(fs, name);
    } catch (const RunFailure& failure) {
      // A backup removed since: its commit had ended, only the mark was left.
      if (failure.code() != ENOENT) {
        RecoveredCommit r;
        r.backupName = marked;
        r.problem = "the backup of a run that did not finish on " + realRoot +
                    " cannot be read: " + failure.description();
        recovered.push_back(std::move(r));
        return recovered;
      }
      state = BackupState::kDone;
    }
    if (state != BackupState::kUnderWay) {
      // Done, but cut off before its end: what it had left to do is done now.
      FinishMarkedCommit(fs, project, marked);
      return recovered;
    }
    std::optional<RecoveredCommit> r = RecoverBackup(fs, other, name, nullptr);
    if (r) {
      if (storeFolder != store.folder()) r->backupName = marked;
      recovered.push_back(std::move(*r));
    }
  } catch (const RunFailure& failure) {
    RecoveredCommit r;
    r.backupName = JoinPath(realRoot, kProjectMarkName);
    r.problem = failure.description();
    recovered.push_back(std::move(r));
  }
  return recovered;
}

bool RecoveryFailed(const RecoveredCommit& r) {
  return !r.problem.empty() || !r.notYet.empty() || !r.damaged.empty() || !r.afterwards.empty() ||
         r.tempsLeft;
}

std::string DescribeRecovery(const RecoveredCommit& r) {
  if (!r.problem.empty()) {
    if (r.removed) {
      return "A run that did not finish left a backup (" + r.backupName +
             ") whose manifest is incomplete or damaged: " + r.problem +
             ". No file had been replaced through it; the backup has been removed.";
    }
    if (r.backupName.empty()) return "Runs that did not finish could not be undone: " + r.problem;
    return "A run that did not finish could not be undone (backup " + r.backupName +
           "): " + r.problem;
  }
  const BackupManifest& m = r.manifest;
  const bool whole = r.notYet.empty() && r.damaged.empty();
  std::string text = "The run of '" + m.procName + "' (" + ShownPath(m.cmdFilePath) + ") on " +
                     ShownPath(m.rootPath) + " at " + m.time + " did not finish and " +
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
  if (!r.failures.empty()) {
    text += "\r\nWhat failed (backup " + r.backupName + "):";
    for (const std::string& failure : r.failures) text += "\r\n  " + failure;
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
