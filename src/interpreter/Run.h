#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/PlaceholderTable.h"
#include "interpreter/RunStatistics.h"
#include "interpreter/Scanner.h"
#include "interpreter/SourceStack.h"
#include "interpreter/StatementBuffer.h"
#include "interpreter/TargetFileTable.h"

class CommandTable;
class CommitService;
class DbConnector;
class RunFileSystem;
class SettingsStore;
class UserInteraction;

/// What a run talks to. The front end owns these and keeps them between runs.
struct RunServices {
  UserInteraction& ui;           // message boxes and dialogs
  RunFileSystem& fs;             // command files, target files, Config.inc (read only)
  SettingsStore& settings;       // remembered variable values
  DbConnector& db;               // the project's database
  CommitService& commit;         // replaces the changed target files and keeps their backup
  const CommandTable& commands;  // the commands the parser accepts and how each one runs
};

/// What AddField does when the table already has a column of the name it adds.
enum class ExistingColumnRule {
  kFail,  // the ALTER TABLE is sent all the same, and the database's refusal ends the run
  kSkip,  // a column of the same type is left as it is and the run goes on; another type fails
};

/// How a run treats its effects; set by the front end.
struct RunOptions {
  bool writeTargetFiles = true;  // false: the run goes to its end but the commit writes nothing
  // Called after a successful commit, or in place of it when writeTargetFiles is false, with
  // every file written or that would have been (for instance to print a diff).
  std::function<void(const std::vector<WrittenTargetFile>&)> onTargetFilesWritten;
  // The longest target file the commit writes and the most placeholders the table may hold (0:
  // no limit); when empty, the run reads each from the settings store (RunLimits.h).
  std::optional<std::size_t> maxTargetFileLength;
  std::optional<std::size_t> maxPlaceholders;
  // An Insert whose anchor occurs nowhere in its file fails the run instead of being noted.
  bool requireAnchors = false;
  // What AddField does with a column that already exists: fail (the database refuses the
  // statement), or skip it when it has the type the statement asks for.
  ExistingColumnRule existingColumn = ExistingColumnRule::kFail;
  // Shows the files to be written through UserInteraction::ReviewTargetFiles before the commit;
  // a review answered No cancels the run with nothing written.
  bool reviewBeforeWriting = false;
};

/// The run-wide state. It exists once in the front end, lives from one run to the next and is
/// reset at the start of each run (ExecCmdFile), never at its end.
class Run {
 public:
  explicit Run(RunServices services) : services_(services) {}

  UserInteraction& ui() const { return services_.ui; }
  RunFileSystem& fs() const { return services_.fs; }
  SettingsStore& settings() const { return services_.settings; }
  DbConnector& db() const { return services_.db; }
  CommitService& commit() const { return services_.commit; }
  const CommandTable& commands() const { return services_.commands; }

  /// The root path of the run, or, when it is exactly "?", the value of "%RootPath%" (which no
  /// statement can set, so the lookup adds it empty).
  std::string GetRootPath();

  RunOptions options;              // set by the front end before ProcessCmdFile

  std::string procName;            // name of the last Proc statement executed; success report
  std::string rootPath;            // exactly as passed to the run
  std::string cmdFilePath;         // exactly as passed to the run
  std::string lastBackupName;      // the backup the commit made; "" when it made none
  std::vector<std::string> commitNotes;  // what the commit had to tell beyond its success
  std::size_t maxTargetFileLength = 0;  // the commit's limit; 0 for none
  std::size_t maxPlaceholders = 0;      // the placeholder table's limit; 0 for none
  Scanner scanner;                 // current line, column, character and token
  SourceStack srcStack;            // open command files and the reading position
  StatementBuffer stmt;            // tokens of the current statement
  PlaceholderTable placeholders;   // placeholder values of this run
  TargetFileTable targets;         // target files held in memory until the commit
  RunStatistics stats;             // what the run did, for the front ends' reports

 private:
  RunServices services_;
};
