#pragma once

#include <memory>
#include <string>

#include "backups/BackupStore.h"
#include "backups/JournalledCommit.h"
#include "database/Database.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"
#include "variables/MemorySettingsStore.h"

/// A database connector for runs that must not reach a database: every connection fails.
class UnavailableDbConnector : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override;
};

/// Everything one test run needs: a temporary folder with real files, the disk file system,
/// scripted answers, settings in memory and the run-wide state.
struct RunHarness {
  RunHarness() : run(RunServices{ui, fs, settings, *db, commit}) {}

  /// A harness whose runs reach the database through the given connector.
  explicit RunHarness(std::unique_ptr<DbConnector> connector)
      : db(std::move(connector)), run(RunServices{ui, fs, settings, *db, commit}) {}

  /// Runs the command file and returns how the run ended; boxes land in ui.boxes.
  RunOutcome Process(const std::string& cmdFilePath, const std::string& rootPath) {
    return ProcessCmdFile(run, cmdFilePath, rootPath);
  }

  /// The text of the last box shown, or "" when none was.
  std::string LastBoxText() const { return ui.boxes.empty() ? "" : ui.boxes.back().text; }

  TempDir dir;
  DiskFileSystem fs;
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  std::unique_ptr<DbConnector> db = std::make_unique<UnavailableDbConnector>();
  TempDir backupDir;
  BackupStore backups{backupDir.str()};
  JournalledCommit commit{backups, settings};
  Run run;
};
