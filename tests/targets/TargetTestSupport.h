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

/// The real file system, counting the steps of each commit and failing the one a test names.
class FaultyFileSystem : public DiskFileSystem {
 public:
  StagedFile StageFile(const std::string& path, const std::string& text) override;
  void CommitStaged(const StagedFile& staged) override;

  int failStageAt = 0;   // the StageFile call (1 for the first) that fails; 0 for none
  int failCommitAt = 0;  // the CommitStaged call that fails; 0 for none
  std::vector<std::string> staged;  // the path of every StageFile call, in order
  int commits = 0;
};

/// Every file under a folder (links as what they name) with its bytes, by relative path.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

/// A whole run on real files through the FaultyFileSystem, with scripted answers.
struct TargetRunHarness {
  TargetRunHarness() : run(RunServices{ui, fs, settings, db}) {}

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
  Run run;
};
