#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "support/RunHarness.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"
#include "variables/MemorySettingsStore.h"

/// A text written as the examples write it: "¶" for CR LF, "↵" for a lone LF, "␍" for a lone CR,
/// "·" for a space, "→" for a tab.
std::string T(const std::string& notation);

/// A target file entry that holds the content as read, unchanged so far.
TargetFileEntry EntryOf(const std::string& content);

/// Thrown by the FaultyFileSystem where it "crashes": like a killed process, nothing after it
/// reaches the disk, cleanup included.
struct SimulatedCrash {};

/// The real file system, counting every folder operation (the steps of a commit, a recovery, a
/// restore) and failing or "crashing" at the one a test names.
class FaultyFileSystem : public DiskFileSystem {
 public:
  FolderHandle OpenFolder(const std::string& base, const std::string& relative) override;
  std::optional<FileStamp> StampAt(FolderHandle folder, const std::string& name) override;
  std::string ReadAt(FolderHandle folder, const std::string& name) override;
  void CreateFileAt(FolderHandle folder, const std::string& name, const std::string& text,
                    const FileStamp& like) override;
  void OverwriteAt(FolderHandle folder, const std::string& name, const std::string& text) override;
  void LinkAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
              const std::string& to) override;
  void RenameAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                const std::string& to) override;
  void RemoveAt(FolderHandle folder, const std::string& name) override;
  void MakeFolderAt(FolderHandle folder, const std::string& name) override;
  void RemoveFolderAt(FolderHandle folder, const std::string& name) override;
  void MakeFolders(const std::string& path) override;
  std::vector<FolderItem> ListFolder(FolderHandle folder) override;
  void SyncFolder(FolderHandle folder) override;
  void SyncFileSystem(FolderHandle folder) override;
  int LockFileAt(FolderHandle folder, const std::string& name, bool exclusive, bool wait) override;

  int failAt = 0;         // the step (1 for the first) that fails with failErrno; 0 for none
  int failErrno = 0;
  int crashAt = 0;        // the step at which the "process" dies; 0 for none
  int steps = 0;          // steps taken so far
  bool crashed = false;
  std::vector<std::string> log;  // every step: the operation and the name it works on

 private:
  void Step(const std::string& operation, const std::string& name);
};

/// Every file under a folder (links as what they name) with its bytes, by relative path.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

/// The journalled commit, noting the path of every file it was asked to write.
class RecordingCommit : public CommitService {
 public:
  explicit RecordingCommit(CommitService& inner) : inner_(inner) {}
  std::string CommitFiles(FileSystem& fs, const CommitRequest& request) override {
    for (const FileChange& file : request.files) written.push_back(file.path);
    return inner_.CommitFiles(fs, request);
  }

  std::vector<std::string> written;  // in the order asked

 private:
  CommitService& inner_;
};

/// A whole run on real files through the FaultyFileSystem, with scripted answers.
struct TargetRunHarness {
  TargetRunHarness() : run(RunServices{ui, fs, settings, db, commit}) {}

  RunOutcome Process(const std::string& cmdFilePath, const std::string& rootPath) {
    return ProcessCmdFile(run, cmdFilePath, rootPath);
  }

  /// Writes the command file "cmd.tbt" beside the project folder and runs it on the project.
  RunOutcome RunCmd(const std::string& content) {
    cmdPath = dir.Write("cmd.tbt", content);
    return Process(cmdPath, root());
  }

  /// The project folder, the root path of RunCmd.
  std::string root() const { return (dir.path() / "project").string(); }
  std::string Write(const std::string& relative, const std::string& content) const {
    return dir.Write("project/" + relative, content);
  }
  std::string Read(const std::string& relative) const { return dir.Read("project/" + relative); }
  std::map<std::string, std::string> SnapshotProject() const {
    return Snapshot(dir.path() / "project");
  }

  /// The text of the last box shown, or "" when none was.
  std::string LastBoxText() const { return ui.boxes.empty() ? "" : ui.boxes.back().text; }

  TempDir dir;
  std::string cmdPath;
  FaultyFileSystem fs;
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  UnavailableDbConnector db;
  TempDir backupDir;
  BackupStore backups{backupDir.str()};
  JournalledCommit journal{backups, settings};
  RecordingCommit commit{journal};
  Run run;
};
