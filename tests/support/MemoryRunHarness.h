#pragma once

#include <map>
#include <memory>
#include <string>

#include "backups/BackupStore.h"
#include "backups/JournalledCommit.h"
#include "commands/StandardCommands.h"
#include "interpreter/Run.h"
#include "support/MemoryFileSystem.h"
#include "support/RunHarness.h"
#include "support/ScriptedInteraction.h"
#include "variables/MemorySettingsStore.h"

/// A folder of the file system in memory, written and read as a TempDir is.
class MemoryFolder {
 public:
  MemoryFolder(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

  const std::string& str() const { return path_; }

  /// Puts a file (and its folders) in place with exactly these bytes; returns its full path.
  std::string Write(const std::string& relative, const std::string& content) const;

  /// The bytes of a file below the folder; raises when there is none.
  std::string Read(const std::string& relative) const;

  /// Every file below the folder (or its folder `below`) with its bytes, by relative path ("/"
  /// between names).
  std::map<std::string, std::string> Snapshot(const std::string& below = "") const;

 private:
  MemoryFileSystem& fs_;
  std::string path_;
};

/// RunHarness in memory, for runs where the disk is not the point: the command files, the
/// project and the backup store live in one MemoryFileSystem, which the run reads and the
/// journalled commit writes with.
struct MemoryRunHarness {
  explicit MemoryRunHarness(std::unique_ptr<DbConnector> connector =
                                std::make_unique<UnavailableDbConnector>(),
                            const CommandTable& commands = StandardCommands())
      : db(std::move(connector)), run(RunServices{ui, fs, settings, commit, commands}) {
    run.Provide<DbConnector>(*db);
  }

  /// Runs the command file and returns how the run ended; boxes land in ui.boxes. Old backups
  /// go once the report is out, as the programs do.
  RunOutcome Process(const std::string& cmdFilePath, const std::string& rootPath);

  /// Writes the command file "cmd.tbt" beside the project folder and runs it on the project,
  /// which exists, empty, if no file was written into it.
  RunOutcome RunCmd(const std::string& content);

  /// The project folder, the root path of RunCmd, and its files.
  std::string root() const { return dir.str() + "/project"; }
  std::string Write(const std::string& relative, const std::string& content) const {
    return dir.Write("project/" + relative, content);
  }
  std::string Read(const std::string& relative) const { return dir.Read("project/" + relative); }
  std::map<std::string, std::string> SnapshotProject() const;

  /// The text of the last box shown, or "" when none was.
  std::string LastBoxText() const { return ui.boxes.empty() ? "" : ui.boxes.back().text; }

  MemoryFileSystem fs;
  MemoryFolder dir{fs, "/w"};
  std::string cmdPath;  // the command file of the last RunCmd
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  std::unique_ptr<DbConnector> db;
  BackupStore backups{"/backups"};
  JournalledCommit journal{backups, settings, fs};
  RecordingCommit commit{journal};
  Run run;
};
