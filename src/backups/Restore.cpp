#include "backups/Restore.h"

#include <cerrno>

#include "backups/OpenFolders.h"
#include "backups/Sha256.h"
#include "interpreter/ScriptError.h"

RestoreOutcome RestoreBackup(FileSystem& fs, const BackupStore& store, CommitService& commit,
                             const std::string& name, bool force) {
  const BackupManifest m = store.ReadManifest(fs, name);
  if (store.StateOf(fs, name) == BackupState::kUnderWay) {
    throw PlatformError("Backup", "The run of backup " + name + " has not finished", 0);
  }
  OpenFolders project(fs, m.realRoot);
  OpenFolders backup(fs, JoinPath(store.folder(), name));

  RestoreOutcome outcome;
  // The texts live here for the whole commit, which only views them.
  std::vector<std::string> current(m.files.size());
  std::vector<std::string> originals(m.files.size());
  CommitRequest request;
  request.rootPath = m.rootPath;
  request.realRoot = m.realRoot;
  request.cmdFilePath = m.cmdFilePath;
  request.procName = "Restore of " + name;
  for (std::size_t i = 0; i < m.files.size(); ++i) {
    const BackupEntry& e = m.files[i];
    const auto [folderName, fileName] = SplitRelative(e.relative);
    const std::string shown = JoinPath(m.realRoot, e.relative);
    FileChange change;
    change.path = shown;
    change.folder = folderName;
    change.fileName = fileName;
    const FolderHandle folder = project.Get(folderName);
    const auto stamp = fs.StampAt(folder, fileName);
    if (!stamp) RaiseScriptError("Cmd", "File does not exist (" + shown + ")");
    change.readStamp = *stamp;
    current[i] = fs.ReadAt(folder, fileName);
    if (Sha256Hex(current[i]) != e.newHash) outcome.conflicts.push_back(e.relative);
    originals[i] = fs.ReadAt(backup.Get(JoinPath(kFilesFolder, folderName)), fileName);
    change.oldContent = current[i];
    change.newContent = originals[i];
    request.files.push_back(std::move(change));
  }
  if (!outcome.conflicts.empty() && !force) return outcome;
  outcome.backupName = commit.CommitFiles(fs, request);
  return outcome;
}

std::string DescribeConflicts(const std::string& name, const std::vector<std::string>& conflicts) {
  std::string text =
      "Nothing was restored: these files were changed after the run of backup " + name + ":";
  for (const std::string& file : conflicts) text += "\r\n  " + file;
  return text;
}
