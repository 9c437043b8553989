// patchloom-run: runs a command file without windows, for scripts and CI.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "app/cli/CliBackups.h"
#include "app/cli/CliCommit.h"
#include "app/cli/CliDatabase.h"
#include "app/cli/CliInteraction.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliReport.h"
#include "app/cli/CliSettings.h"
#include "backups/BackupLocation.h"
#include "backups/BackupStore.h"
#include "backups/JournalledCommit.h"
#include "commands/StandardCommands.h"
#include "database/Database.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "interpreter/SettingsStore.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Patchloom");
  QCoreApplication::setApplicationName("Patchloom");

  const bool interactive = ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
  const CliParseResult parsed = ParseCliOptions(argc, argv, interactive);
  if (!parsed.options) {
    std::FILE* stream = parsed.exitCode == 0 ? stdout : stderr;
    std::fwrite(parsed.output.data(), 1, parsed.output.size(), stream);
    return parsed.exitCode;
  }
  const CliOptions& options = *parsed.options;

  DiskFileSystem fs;
  const BackupStore backups(DefaultBackupFolder());
  // A dry run writes nothing, not even to undo an earlier run.
  if (!options.dryRun) RecoverAtStart(fs, backups, stderr);
  const std::unique_ptr<SettingsStore> settings = MakeCliSettingsStore(options);
  if (options.recover || options.listBackups || !options.restoreName.empty()) {
    return RunBackupCommand(options, fs, backups, *settings, stdout, stderr);
  }

  CliInteraction ui(options, stdin, stdout, stderr);
  // With the JSON report, standard output holds the report alone.
  std::FILE* sqlOut = options.jsonReport ? nullptr : stdout;
  const std::unique_ptr<DbConnector> db = MakeCliDbConnector(options, sqlOut);
  JournalledCommit journal(backups, *settings);
  Run run(RunServices{ui, fs, *settings, *db, journal, StandardCommands()});
  run.options.existingColumn =
      options.skipExistingColumn ? ExistingColumnRule::kSkip : ExistingColumnRule::kFail;
  CliCommitRecord commit;
  ConfigureCliCommit(run, options, stdout, commit);

  const RunOutcome outcome = ProcessCmdFile(run, options.cmdFilePath, options.rootPath);
  const int exitStatus = outcome == RunOutcome::kSuccess ? 0 : 1;
  ui.NoteUnusedSets();
  if (options.jsonReport) {
    const std::string report = JsonReport(run, outcome, options, commit, exitStatus);
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
  }
  if (options.summary) {
    const std::string summary = SummaryLine(run, commit);
    std::fwrite(summary.data(), 1, summary.size(), stderr);
  }
  return exitStatus;
}
