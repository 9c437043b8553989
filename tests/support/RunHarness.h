#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backups/BackupRetention.h"
#include "backups/BackupStore.h"
#include "backups/JournalledCommit.h"
#include "commands/StandardCommands.h"
#include "database/Database.h"
#include "interpreter/CommitService.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "support/FaultyFileSystem.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"
#include "variables/MemorySettingsStore.h"

/// A database connector for runs that must not reach a database: every connection fails.
class UnavailableDbConnector : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override;
};

/// The journalled commit, noting the path of every file it was asked to write.
class RecordingCommit : public CommitService {
 public:
  explicit RecordingCommit(CommitService& inner) : inner_(inner) {}
  std::string CommitFiles(const CommitRequest& request) override {
    for (const FileChange& file : request.files) written.push_back(file.path);
    return inner_.CommitFiles(request);
  }
  void HoldRoot(const std::string& realRoot) override { inner_.HoldRoot(realRoot); }
  void ReleaseRoot() noexcept override { inner_.ReleaseRoot(); }
  std::vector<std::string> CommitNotes() const override { return inner_.CommitNotes(); }

  std::vector<std::string> written;  // in the order asked

 private:
  CommitService& inner_;
};

/// Everything one test run needs: a temporary folder with real files, the real file system
/// (which fails or "crashes" at the step a test names), scripted answers, settings in memory,
/// the journalled commit with its backups in a folder of their own, and the run-wide state.
struct RunHarness {
  /// A harness whose runs reach the database through `connector` (by default none is
  /// reachable) and accept the commands of `commands`.
  explicit RunHarness(std::unique_ptr<DbConnector> connector =
                          std::make_unique<UnavailableDbConnector>(),
                      const CommandTable& commands = StandardCommands())
      : db(std::move(connector)), run(RunServices{ui, fs, settings, commit, commands}) {
    run.Provide<DbConnector>(*db);
  }

  /// Runs the command file and returns how the run ended; boxes land in ui.boxes.
  /// As the programs do, old backups go once the report is out; a "crash" there ends the
  /// "process" after its report.
  RunOutcome Process(const std::string& cmdFilePath, const std::string& rootPath) {
    const RunOutcome outcome = ProcessCmdFile(run, cmdFilePath, rootPath);
    if (!run.lastBackupName.empty() && !fs.crashed) {
      try {
        KeepBackupsWithinLimits(fs, backups, settings);
      } catch (const SimulatedCrash&) {
      }
    }
    return outcome;
  }

  /// Writes the command file "cmd.tbt" beside the project folder and runs it on the project,
  /// which exists, empty, if no file was written into it.
  RunOutcome RunCmd(const std::string& content) {
    cmdPath = dir.Write("cmd.tbt", content);
    std::filesystem::create_directories(dir.path() / "project");
    return Process(cmdPath, root());
  }

  /// The project folder, the root path of RunCmd, and its files.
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
  std::string cmdPath;  // the command file of the last RunCmd
  FaultyFileSystem fs;
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  std::unique_ptr<DbConnector> db;
  TempDir backupDir;
  BackupStore backups{backupDir.str()};
  JournalledCommit journal{backups, settings, fs};
  RecordingCommit commit{journal};
  Run run;
};
