/*
 * Takes the changes of one backed-up run out of the files as they are today, leaving later edits
 * elsewhere in them alone. UndoRun reads the manifest and the change record, holds the root, then
 * treats files the run created or removed as wholes and takes hunks out of the others; both steps
 * fill the same request and outcome. A single conflict means that nothing is committed. The
 * request refers to texts owned by UndoRun's vectors, which therefore have to outlive the commit.
 * UndoWithQuestions puts the question and the result boxes around this.
 */
#include "backups/Undo.h"

#include <cerrno>
#include <set>

#include "backups/KindsOfChange.h"
#include "backups/OpenFolders.h"
#include "backups/OpenedBackup.h"
#include "backups/RunChanges.h"
#include "backups/Sha256.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"

namespace {

// Only a missing record (ENOENT) is turned into the advice to restore; other read failures go on
// unchanged, and a record that does not parse gets a message of its own.
RunChanges ReadRunChanges(FolderOps& fs, const BackupStore& store, const std::string& name) {
  OpenFolders backup(fs, JoinPath(store.folder(), name));
  std::string text;
  try {
    text = fs.ReadAt(backup.Get(""), kChangesName);
  } catch (const RunFailure& failure) {
    if (failure.code() != ENOENT) throw;
    throw PlatformError("Backup",
                        "The backup " + name +
                            " was made before undo was possible: restore it instead",
                        0);
  }
  std::optional<RunChanges> changes = ParseRunChanges(text);
  if (!changes) {
    throw PlatformError("Backup", "The backup " + name + " has no readable record of its changes",
                        0);
  }
  return std::move(*changes);
}

// Takes back the files that the run created or removed, each whole, and returns their names;
// the texts read for the commit live in `wholeToday` and `wholeOriginal`, one for each entry.
std::set<std::string> TakeBackWholeFiles(FolderOps& fs, const BackupStore& store,
                                         const std::string& name, const BackupManifest& m,
                                         OpenFolders& project, std::string& reading,
                                         std::vector<std::string>& wholeToday,
                                         std::vector<std::string>& wholeOriginal,
                                         CommitRequest& request, UndoOutcome& outcome) {
  // A file the run created is taken back whole: removed where it still holds what the run
  // wrote, kept where someone changed it since. A file the run removed (a restore takes away
  // the copies of the run it restores) comes back from this backup where its name is free.
  std::set<std::string> whole;
  // Sized once before the loop: growing the vector later would move the strings that earlier
  // changes in the request already view.
  wholeToday.resize(m.files.size());
  wholeOriginal.resize(m.files.size());
  for (std::size_t i = 0; i < m.files.size(); ++i) {
    const BackupEntry& e = m.files[i];
    const KindOfChange& kind = KindOf(e.kind);
    if (!TakenBackWhole(kind)) continue;
    // Entered before any of the exits below, so that a file found kept, gone or in conflict is
    // also passed over when UndoRun goes through the hunks.
    whole.insert(e.relative);
    const auto [folderName, fileName] = SplitPath(e.relative);
    const std::string shown = JoinPath(m.realRoot, e.relative);
    reading = shown;
    std::optional<FileStamp> stamp;
    try {
      stamp = fs.StampAt(project.Get(folderName), fileName);
    } catch (const RunFailure& failure) {
      // A missing file, a missing folder on the way and a file where a folder was all mean the
      // same here: nothing stands under that name, and `stamp` stays empty.
      if (failure.code() != ENOENT && failure.code() != ENOTDIR) throw;
    }
    FileChange change;
    change.path = shown;
    change.folder = folderName;
    change.fileName = fileName;
    if (stamp) {
      change.readStamp = *stamp;
      wholeToday[i] = fs.ReadAt(project.Get(folderName), fileName);
    }
    // Without an original the run created the file, so taking it back means removing it; with one,
    // the run removed it and it has to be created again.
    if (!kind.hasOriginal) {
      if (!stamp) continue;  // gone already
      // The hash decides whether the file is still just what the run wrote. A difference is no
      // conflict: the file stays and the rest of the undo goes ahead.
      if (Sha256Hex(wholeToday[i]) != e.newHash) {
        outcome.kept.push_back(e.relative);
        continue;
      }
      change.kind = ChangeKind::kRemove;
      change.oldContent = wholeToday[i];
    } else {
      // Tested before the conflict below, since a file that already holds the original again would
      // otherwise count as a stranger under its name.
      if (stamp && Sha256Hex(wholeToday[i]) == e.oldHash) continue;  // back already
      if (stamp) {  // another file has its name now
        outcome.conflicts.push_back(UndoConflict{e.relative, 1});
        continue;
      }
      OpenFolders backup(fs, JoinPath(store.folder(), name));
      // From here a failed read concerns the backup's copy, so the name given with the failure
      // changes from the project file to that copy.
      reading = JoinPath(JoinPath(store.folder(), name), JoinPath(kFilesFolder, e.relative));
      wholeOriginal[i] = fs.ReadAt(backup.Get(""), JoinPath(kFilesFolder, e.relative));
      // The copy is compared with the hash in the manifest before it may go into the project; a
      // mismatch ends the whole undo.
      if (Sha256Hex(wholeOriginal[i]) != e.oldHash) {
        throw PlatformError("Backup",
                            "The backup " + name + " has been changed: its copy of " + shown +
                                " is not the file that run removed. Nothing was taken back.",
                            0);
      }
      change.kind = ChangeKind::kCreate;
      // No file is there to take the mode from, so it comes from the manifest.
      change.mode = e.mode;
      change.newContent = wholeOriginal[i];
    }
    request.files.push_back(std::move(change));
    outcome.files.push_back(e.relative);
  }
  return whole;
}

}  // namespace

UndoOutcome UndoRun(FolderOps& fs, const BackupStore& store, CommitService& commit,
                    const std::string& name) {
  UndoOutcome outcome;
  // The texts live here for the whole commit, which only views them.
  std::vector<std::string> today;
  std::vector<std::string> takenBack;
  std::vector<std::string> wholeToday;     // files the run created, as they are today
  std::vector<std::string> wholeOriginal;  // files a restore removed, as its backup keeps them
  CommitRequest request;
  OpenedBackup opened(fs, store, commit, name);
  std::string reading = opened.folder();  // what a failure of a read names
  try {
    const BackupManifest m = opened.ReadManifest();
    const RunChanges changes = ReadRunChanges(fs, store, name);
    std::set<std::string> listed;
    // Each file in the change record has to be in the manifest too. One unknown name makes the
    // record unreadable as a whole, before any project file is looked at.
    for (const BackupEntry& e : m.files) listed.insert(e.relative);
    for (const FileHunks& file : changes.files) {
      if (listed.count(file.relative) == 0) {
        throw PlatformError("Backup",
                            "The backup " + name + " has no readable record of its changes", 0);
      }
    }
    // Set this early so that the outcome carries the statements even when it ends in a conflict or
    // with nothing to commit.
    outcome.columnDrops = changes.columnDrops;
    // Held before the first project file is stamped or read, so that what is decided below rests
    // on files read while the root is held.
    opened.HoldRoot(m.realRoot);
    OpenFolders project(fs, m.realRoot);
    const std::set<std::string> whole = TakeBackWholeFiles(fs, store, name, m, project, reading,
                                                           wholeToday, wholeOriginal, request,
                                                           outcome);
    // Reversed, so that created folders listed as "a", "a/b" are removed as "a/b", "a": a folder
    // can go only after those inside it.
    for (auto f = m.createdFolders.rbegin(); f != m.createdFolders.rend(); ++f) {
      request.foldersToRemove.push_back(f->relative);
    }
    // Sized up front for the same reason as the whole files' texts: the request views the
    // elements.
    today.resize(changes.files.size());
    takenBack.resize(changes.files.size());
    request.rootPath = m.rootPath;
    request.realRoot = m.realRoot;
    request.cmdFilePath = m.cmdFilePath;
    request.procName = kUndoOf + name;
    for (std::size_t i = 0; i < changes.files.size(); ++i) {
      const FileHunks& file = changes.files[i];
      if (file.hunks.empty() || whole.count(file.relative) != 0) continue;
      const auto [folderName, fileName] = SplitPath(file.relative);
      const std::string shown = JoinPath(m.realRoot, file.relative);
      reading = shown;
      // Stays -1 when the folder cannot be reached because it is gone, which then counts as a
      // missing file instead of a failed read.
      FolderHandle folder = -1;
      try {
        folder = project.Get(folderName);
      } catch (const RunFailure& failure) {
        if (failure.code() != ENOENT && failure.code() != ENOTDIR) throw;
      }
      const auto stamp = folder < 0 ? std::nullopt : fs.StampAt(folder, fileName);
      if (!stamp) {
        outcome.conflicts.push_back(UndoConflict{file.relative, 0});
        continue;
      }
      today[i] = fs.ReadAt(folder, fileName);
      TakeBack back = TakeBackHunks(today[i], file.hunks);
      if (back.conflictLine) {
        outcome.conflicts.push_back(UndoConflict{file.relative, *back.conflictLine});
        continue;
      }
      // Moved into its slot before `newContent` is set from it, because `back` ends with this pass
      // of the loop.
      takenBack[i] = std::move(back.text);
      FileChange change;
      change.path = shown;
      change.folder = folderName;
      change.fileName = fileName;
      change.readStamp = *stamp;
      change.oldContent = today[i];
      change.newContent = takenBack[i];
      request.files.push_back(std::move(change));
      outcome.files.push_back(file.relative);
    }
  } catch (const PlatformError& failure) {
    // The commit stands outside this try block, so its own failures are not reported under the
    // name of the file read last.
    RaiseReadFailure(failure, reading);
  }
  // Files that could have been taken back are already in the list; it is emptied because none of
  // them was changed.
  if (!outcome.conflicts.empty()) {
    outcome.files.clear();
    return outcome;
  }
  // Folders to remove do not count here: without a file to change there is no commit, and
  // `backupName` stays empty.
  if (request.files.empty()) return outcome;  // nothing left of the run to take back
  outcome.backupName = commit.CommitFiles(request);
  return outcome;
}

std::string DescribeUndoConflicts(const std::string& name,
                                  const std::vector<UndoConflict>& conflicts) {
  std::string text = "Nothing was taken back: these changes of the run of backup " + name +
                     " were edited since, or the lines around them were:";
  for (const UndoConflict& c : conflicts) {
    text += "\r\n  " + c.file +
            (c.line == 0 ? std::string(" (the file is gone)") : ", line " + std::to_string(c.line));
  }
  return text;
}

std::string DescribeUndoKept(const UndoOutcome& outcome) {
  if (outcome.kept.empty()) return "";
  std::string text = "Kept, because they were changed after that run created them:";
  for (const std::string& file : outcome.kept) text += "\r\n  " + file;
  return text;
}

// The statements are only listed for the user; nothing here runs them against the database.
std::string DescribeColumnsLeft(const std::vector<std::string>& columnDrops) {
  if (columnDrops.empty()) return "";
  std::string text = columnDrops.size() == 1
                         ? "The column that the run added stays in the database; this would drop it:"
                         : "The columns that the run added stay in the database; these would drop them:";
  for (const std::string& drop : columnDrops) text += "\r\n  " + drop;
  return text;
}

// Returns true also when nothing was left to take back. A "No", a conflict and a RunFailure all
// return false, the last two after a box that explains them.
bool UndoWithQuestions(UserInteraction& ui, FolderOps& fs, const BackupStore& store,
                       CommitService& commit, const BackupSummary& backup) {
  const BackupManifest& m = backup.manifest;
  const std::string question = "Do you want to take the changes of backup " + backup.name + " ('" +
                               m.procName + "' on " + m.rootPath + ", " + m.time +
                               ") back out of the files, keeping what was changed in them since? "
                               "A column that the run added to the database stays.";
  if (!ui.MsgBox(question, "Take Back", kMsgQuestionYesNo)) return false;
  try {
    const UndoOutcome outcome = UndoRun(fs, store, commit, backup.name);
    if (!outcome.conflicts.empty()) {
      ui.MsgBox(DescribeUndoConflicts(backup.name, outcome.conflicts) +
                    "\r\n\r\nRestore replaces the whole files instead, losing those changes.",
                "Take Back", kMsgExclamation);
      return false;
    }
    // An empty backup name is how UndoRun tells that it committed nothing, since conflicts have
    // been dealt with above.
    std::string done = outcome.backupName.empty()
                           ? "Nothing of backup " + backup.name + " was left to take back."
                           : "The changes of backup " + backup.name +
                                 " have been taken back (undone in turn by backup " +
                                 outcome.backupName + ").";
    // Kept files and columns are added in both cases: a run whose created files were all changed
    // since takes nothing back but still has files to name.
    const std::string kept = DescribeUndoKept(outcome);
    if (!kept.empty()) done += "\r\n\r\n" + kept;
    const std::string columns = DescribeColumnsLeft(outcome.columnDrops);
    if (!columns.empty()) done += "\r\n\r\n" + columns;
    ui.MsgBox(done, "Take Back", kMsgInformation);
    return true;
  } catch (const RunFailure& failure) {
    ui.MsgBox(failure.description(), "Error", kMsgExclamation);
    return false;
  }
}
