#pragma once

#include <map>
#include <string>
#include <vector>

#include "TargetTestSupport.h"
#include "backups/BackupStore.h"
#include "backups/Recovery.h"

/// A command file: "Proc P", the body lines, "End Proc"; every line ends with CR LF.
std::string Proc(const std::vector<std::string>& body);

/// A project of three files in two folders and the command file that adds a line to each.
struct ThreeFileProject {
  /// Writes the files into the harness's project.
  explicit ThreeFileProject(TargetRunHarness& h);

  std::map<std::string, std::string> before;  // the project before the run
  std::map<std::string, std::string> after;   // the project after a successful run
  std::string cmd;                            // the command file's text
};

/// The step (1 for the first) of a FaultyFileSystem's log that does `operation`, or 0.
int StepOf(const std::vector<std::string>& log, const std::string& operation);

/// The names in the store whose commit did not finish.
std::vector<std::string> UnfinishedBackups(const BackupStore& store);

/// What the next start does: the recovery on the real file system, as a fresh program would.
std::vector<RecoveredCommit> RecoverAsNextStart(const BackupStore& store);
