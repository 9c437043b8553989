/*
 * Backs the in-memory test runs: Write and Read place relative names below the folder's path, and
 * RunCmd puts the command file and the project folder in place before Process runs them and, if
 * the run names a backup, applies the backup limits.
 */
#include "support/MemoryRunHarness.h"

#include "backups/BackupRetention.h"
#include "interpreter/TextFile.h"

std::string MemoryFolder::Write(const std::string& relative, const std::string& content) const {
  const std::string path = MemoryFileSystem::Normalize(path_ + "/" + relative);
  fs_.Put(path, content);
  return path;
}

std::string MemoryFolder::Read(const std::string& relative) const {
  return fs_.ReadAll(path_ + "/" + relative, kMaxTextFileBytes);
}

std::map<std::string, std::string> MemoryFolder::Snapshot(const std::string& below) const {
  // The slash is added after Normalize, which drops a closing one: in the folder "/w", "project"
  // gives "/w/project/", so "/w/project2/a" stays out.
  const std::string prefix = MemoryFileSystem::Normalize(path_ + "/" + below) + "/";
  std::map<std::string, std::string> files;
  for (const auto& [path, content] : fs_.files()) {
    if (path.compare(0, prefix.size(), prefix) == 0) {
      files.emplace(path.substr(prefix.size()), content);
    }
  }
  return files;
}

RunOutcome MemoryRunHarness::Process(const std::string& cmdFilePath, const std::string& rootPath) {
  const RunOutcome outcome = ProcessCmdFile(run, cmdFilePath, rootPath);
  if (!run.lastBackupName.empty()) KeepBackupsWithinLimits(fs, backups, settings);
  return outcome;
}

RunOutcome MemoryRunHarness::RunCmd(const std::string& content) {
  cmdPath = dir.Write("cmd.tbt", content);
  fs.PutFolder(root());
  return Process(cmdPath, root());
}

std::map<std::string, std::string> MemoryRunHarness::SnapshotProject() const {
  return dir.Snapshot("project");
}
