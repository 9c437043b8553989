#include "backups/Undo.h"

#include <cerrno>
#include <cstring>
#include <set>

#include "backups/JournalledCommit.h"
#include "backups/OpenFolders.h"
#include "backups/RunChanges.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"

namespace {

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

}  // namespace

UndoOutcome UndoRun(FolderOps& fs, const BackupStore& store, CommitService& commit,
                    const std::string& name) {
  UndoOutcome outcome;
  // The texts live here for the whole commit, which only views them.
  std::vector<std::string> today;
  std::vector<std::string> takenBack;
  CommitRequest request;
  std::string reading = JoinPath(store.folder(), name);  // what a failure of a read names
  // Held from the first read to the end of the commit, so that no run changes a file between.
  struct ReleaseRoot {
    CommitService& commit;
    bool held = false;
    ~ReleaseRoot() {
      if (held) commit.ReleaseRoot();
    }
  } releaseRoot{commit};
  try {
    const BackupManifest m = store.ReadManifest(fs, name);
    if (store.StateOf(fs, name) == BackupState::kUnderWay) {
      throw PlatformError("Backup", "The run of backup " + name + " has not finished", 0);
    }
    const RunChanges changes = ReadRunChanges(fs, store, name);
    std::set<std::string> listed;
    for (const BackupEntry& e : m.files) listed.insert(e.relative);
    for (const FileHunks& file : changes.files) {
      if (listed.count(file.relative) == 0) {
        throw PlatformError("Backup",
                            "The backup " + name + " has no readable record of its changes", 0);
      }
    }
    outcome.columnDrops = changes.columnDrops;
    releaseRoot.held = true;
    commit.HoldRoot(m.realRoot);
    OpenFolders project(fs, m.realRoot);
    today.resize(changes.files.size());
    takenBack.resize(changes.files.size());
    request.rootPath = m.rootPath;
    request.realRoot = m.realRoot;
    request.cmdFilePath = m.cmdFilePath;
    request.procName = kUndoOf + name;
    for (std::size_t i = 0; i < changes.files.size(); ++i) {
      const FileHunks& file = changes.files[i];
      if (file.hunks.empty()) continue;
      const auto [folderName, fileName] = SplitPath(file.relative);
      const std::string shown = JoinPath(m.realRoot, file.relative);
      reading = shown;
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
    if (failure.source() != "FileSystem" || failure.code() <= 0) throw;
    throw PlatformError(
        "FileSystem",
        "Reading failed (" + reading + "): " + std::strerror(failure.code()) + kNoFileChanged,
        failure.code());
  }
  if (!outcome.conflicts.empty()) {
    outcome.files.clear();
    return outcome;
  }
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

std::string DescribeColumnsLeft(const std::vector<std::string>& columnDrops) {
  if (columnDrops.empty()) return "";
  std::string text = columnDrops.size() == 1
                         ? "The column that the run added stays in the database; this would drop it:"
                         : "The columns that the run added stay in the database; these would drop them:";
  for (const std::string& drop : columnDrops) text += "\r\n  " + drop;
  return text;
}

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
    std::string done = "The changes of backup " + backup.name +
                       " have been taken back (undone in turn by backup " + outcome.backupName +
                       ").";
    const std::string columns = DescribeColumnsLeft(outcome.columnDrops);
    if (!columns.empty()) done += "\r\n\r\n" + columns;
    ui.MsgBox(done, "Take Back", kMsgInformation);
    return true;
  } catch (const RunFailure& failure) {
    ui.MsgBox(failure.description(), "Error", kMsgExclamation);
    return false;
  }
}
