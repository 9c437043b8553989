/*
 * Puts the files of one backup back as they were before the run that made it, by building a single
 * new commit from the manifest. RestoreBackup first reads and checks every file, sorting each into
 * skipped, kept, conflicting or to be written, and only then hands the request to the commit
 * service. RestoreWithQuestions drives it for the user: a first pass without force may come back
 * with conflicts and nothing written, and a second pass with force follows if the user agrees. The
 * two Describe functions word the outcome.
 */
#include "backups/Restore.h"

#include <cerrno>

#include "backups/KindsOfChange.h"
#include "backups/OpenFolders.h"
#include "backups/OpenedBackup.h"
#include "backups/Sha256.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"

// Without `force`, one conflict stops the whole restore and the outcome carries the texts to
// compare. An empty `backupName` in the outcome means that no commit was made.
RestoreOutcome RestoreBackup(FolderOps& fs, const BackupStore& store, CommitService& commit,
                             const std::string& name, bool force) {
  RestoreOutcome outcome;
  // The texts live here for the whole commit, which only views them.
  std::vector<std::string> current;
  std::vector<std::string> originals;
  CommitRequest request;
  OpenedBackup opened(fs, store, commit, name);
  std::string reading = opened.folder();  // what a failure of a read names
  try {
    const BackupManifest m = opened.ReadManifest();
    // The root is known only from the manifest, and it is held before the first stamp or content
    // below it is read.
    opened.HoldRoot(m.realRoot);
    OpenFolders project(fs, m.realRoot);
    OpenFolders backup(fs, opened.folder());
    // Sized once before the loop: the changes view these strings, so growing the vectors later
    // could move the texts and leave the views dangling.
    current.resize(m.files.size());
    originals.resize(m.files.size());
    request.rootPath = m.rootPath;
    request.realRoot = m.realRoot;
    request.cmdFilePath = m.cmdFilePath;
    request.procName = "Restore of " + name;
    for (std::size_t i = 0; i < m.files.size(); ++i) {
      const BackupEntry& e = m.files[i];
      const auto [folderName, fileName] = SplitPath(e.relative);
      const std::string shown = JoinPath(m.realRoot, e.relative);
      FileChange change;
      change.path = shown;
      change.folder = folderName;
      change.fileName = fileName;
      reading = shown;
      const KindOfChange& kind = KindOf(e.kind);
      std::optional<FileStamp> stamp;
      try {
        stamp = fs.StampAt(project.Get(folderName), fileName);
      } catch (const PlatformError& failure) {
        // The folder of a file that run created or removed may be gone with the file.
        const int err = failure.code();
        // With either of these two codes `stamp` stays empty, and the file is treated below as
        // absent. Other failures, and other kinds of change, end the restore.
        if (!TakenBackWhole(kind) || (err != ENOENT && err != ENOTDIR)) throw;
      }
      // Without an original, undoing means removing the file, but only while its content still has
      // the hash the run gave it. `force` does not alter this: a changed file is kept, not counted
      // as a conflict.
      if (!kind.hasOriginal) {
        if (!stamp) continue;  // gone already
        change.readStamp = *stamp;
        current[i] = fs.ReadAt(project.Get(folderName), fileName);
        if (Sha256Hex(current[i]) != e.newHash) {
          outcome.kept.push_back(e.relative);  // someone's work now: it stays
          continue;
        }
        change.kind = ChangeKind::kRemove;
        change.oldContent = current[i];
        request.files.push_back(std::move(change));
        continue;
      }
      // A file the run left in place must still exist. Its absence is an error even with `force`,
      // and it is not created anew.
      if (!stamp && kind.leavesFile) {
        RaiseScriptError("Cmd", "File does not exist (" + shown + ")");
      }
      if (stamp) {
        change.readStamp = *stamp;
        current[i] = fs.ReadAt(project.Get(folderName), fileName);
        // What that run left of a file it removed is no file.
        const std::string left = kind.leavesFile ? e.newHash : "";
        const std::string hash = Sha256Hex(current[i]);
        if (!kind.leavesFile && hash == e.oldHash) continue;  // back already
        if (hash != left) outcome.conflicts.push_back(e.relative);
      } else {
        // The run removed this file and it is still absent, so it is created with the mode from
        // the manifest. Its old content stays the empty string from the resize.
        change.kind = ChangeKind::kCreate;
        change.mode = e.mode;
      }
      // From here a failed read concerns the copy in the backup, so the error must name that path
      // and not the file below the root.
      reading = JoinPath(JoinPath(store.folder(), name), JoinPath(kFilesFolder, e.relative));
      originals[i] = fs.ReadAt(backup.Get(""), JoinPath(kFilesFolder, e.relative));
      // Checked before anything is committed, so one bad copy stops the restore while all files
      // are still untouched.
      if (Sha256Hex(originals[i]) != e.oldHash) {
        throw PlatformError("Backup",
                            "The backup " + name + " has been changed: its copy of " + shown +
                                " is not the original that run replaced. Nothing was restored.",
                            0);
      }
      // An entry's conflict is pushed just above, so comparing the last one tells whether this
      // very file conflicts.
      if (!outcome.conflicts.empty() && outcome.conflicts.back() == e.relative && !force) {
        outcome.conflictTexts.push_back(ConflictingFile{e.relative, current[i], originals[i]});
      }
      change.oldContent = current[i];
      change.newContent = originals[i];
      request.files.push_back(std::move(change));
    }
    // Walked backwards so that folders listed as `a`, then `a/b`, are requested as `a/b`, then
    // `a`: a parent can't go while its child is there.
    for (auto f = m.createdFolders.rbegin(); f != m.createdFolders.rend(); ++f) {
      request.foldersToRemove.push_back(f->relative);
    }
  } catch (const PlatformError& failure) {
    RaiseReadFailure(failure, reading);
  }
  if (!outcome.conflicts.empty() && !force) return outcome;
  // Folders alone do not cause a commit.
  if (request.files.empty()) return outcome;
  outcome.backupName = commit.CommitFiles(request);
  return outcome;
}

// The text starts with its own line break, so callers can append it straight to a sentence.
std::string DescribeKept(const RestoreOutcome& outcome) {
  if (outcome.kept.empty()) return "";
  std::string text = "\r\nKept, because they were changed after that run created them:";
  for (const std::string& file : outcome.kept) text += "\r\n  " + file;
  return text;
}

std::string DescribeConflicts(const std::string& name, const std::vector<std::string>& conflicts) {
  std::string text =
      "Nothing was restored: these files were changed after the run of backup " + name + ":";
  for (const std::string& file : conflicts) text += "\r\n  " + file;
  return text;
}

// Returns true also when nothing was left to restore; false means the user declined or a
// RunFailure was shown.
bool RestoreWithQuestions(UserInteraction& ui, FolderOps& fs, const BackupStore& store,
                          CommitService& commit, const BackupSummary& backup) {
  const BackupManifest& m = backup.manifest;
  const std::string question = "Do you want to restore the files of backup " + backup.name + " ('" +
                               m.procName + "' on " + m.rootPath + ", " + m.time +
                               ") as they were before that run? A column that the run added "
                               "to the database stays.";
  if (!ui.MsgBox(question, "Restore", kMsgQuestionYesNo)) return false;
  try {
    RestoreOutcome outcome = RestoreBackup(fs, store, commit, backup.name, false);
    if (!outcome.conflicts.empty()) {
      const std::string again = DescribeConflicts(backup.name, outcome.conflicts) +
                                "\r\n\r\nDo you want to restore them anyway and lose those "
                                "changes? A column that the run added to the database stays.";
      // A front end that can show the changes asks it so; the others with the same text.
      RestoreConflictQuestion question(again, outcome.conflictTexts);
      // The plain box, with No as its default, is asked whenever the front end gives no answer, so
      // `answer` is never read while unset.
      const bool anyway = ui.Ask(question) && question.answer
                              ? *question.answer
                              : ui.MsgBox(again, "Restore", kMsgQuestionYesNo + kMsgDefaultNo);
      if (!anyway) return false;
      // The second pass reads the manifest and all files afresh, replacing the first outcome
      // entirely.
      outcome = RestoreBackup(fs, store, commit, backup.name, true);
    }
    if (outcome.backupName.empty()) {
      ui.MsgBox("Nothing of backup " + backup.name + " was left to restore." +
                    DescribeKept(outcome),
                "Restore", kMsgInformation);
      return true;
    }
    ui.MsgBox("The files of backup " + backup.name +
                  " have been restored (undone in turn by "
                  "backup " +
                  outcome.backupName + ")." + DescribeKept(outcome),
              "Restore", kMsgInformation);
    return true;
  } catch (const RunFailure& failure) {
    ui.MsgBox(failure.description(), "Error", kMsgExclamation);
    return false;
  }
}
