// patchloom-run: runs a command file without windows, for scripts and CI.
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <string>

#include "app/cli/CliBackups.h"
#include "app/cli/CliCheck.h"
#include "app/cli/CliCommit.h"
#include "app/cli/CliDatabase.h"
#include "app/cli/CliInteraction.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliOutput.h"
#include "app/cli/CliReport.h"
#include "app/cli/CliSettings.h"
#include "app/cli/StandardStreams.h"
#include "app/cli/TerminalText.h"
#include "backups/BackupLocation.h"
#include "backups/BackupRetention.h"
#include "backups/BackupStore.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "commands/StandardCommands.h"
#include "database/Database.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "interpreter/SettingsStore.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetValidation.h"
#include "validators/ProcessFileValidator.h"

namespace {

// A report that never reached its reader (a full disk, a closed pipe) must not look like a
// success: the exit status says so, and standard error why, if it still can.
int ExitStatus(int status) {
  const std::string failure = StdoutFailure();
  if (failure.empty()) return status;
  std::fprintf(stderr, "patchloom-run: writing to standard output failed: %s\n", failure.c_str());
  return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A closed pipe is a failed write to report, not a signal that ends the program silently.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  UseBinaryStandardStreams();
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Patchloom");
  QCoreApplication::setApplicationName("Patchloom");

  const bool interactive = ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
  const CliParseResult parsed = ParseCliOptions(argc, argv, interactive);
  if (!parsed.options) {
    std::FILE* stream = parsed.exitCode == 0 ? stdout : stderr;
    PrintText(stream, ForStream(stream, parsed.output));
    return ExitStatus(parsed.exitCode);
  }
  const CliOptions& options = *parsed.options;

  DiskFileSystem fs;      // what the run reads
  DiskFolderOps folders;  // what the commit and the backup commands write
  // A check carries nothing out, not even the undoing of an unfinished run.
  if (options.check) return ExitStatus(RunCheck(options, fs, stdout));
  const BackupStore backups(DefaultBackupFolder());
  // A dry run writes nothing, not even to undo an earlier run.
  std::vector<RecoveredCommit> recoveredRuns;
  const bool recovered =
      options.dryRun || RecoverAtStart(folders, backups, stderr, &recoveredRuns);
  // What an earlier run left in the trash goes before this one can add a backup.
  if (!options.dryRun) EmptyBackupTrash(folders, backups);
  CliInteraction ui(options, stdin, stdout, stderr);
  const std::unique_ptr<SettingsStore> settings = MakeCliSettingsStore(
      options, [&ui](const std::string& notice) { ui.Note(notice); });
  JournalledCommit journal(backups, *settings, folders);
  ConfigureJournal(journal, options, stderr);
  if (options.recover || options.listBackups || !options.restoreName.empty() ||
      !options.undoName.empty()) {
    return ExitStatus(
        RunBackupCommand(options, folders, backups, *settings, journal, recovered, recoveredRuns,
                         stdout, stderr));
  }

  // With the JSON report, standard output holds the report alone; with --diff, the diff alone.
  std::FILE* sqlOut = options.jsonReport ? nullptr : options.diff ? stderr : stdout;
  const std::unique_ptr<DbConnector> db = MakeCliDbConnector(options, sqlOut);
  Run run(RunServices{ui, fs, *settings, journal, StandardCommands()});
  run.Provide<DbConnector>(*db);
  ProcessFileValidator validator;
  run.Provide<FileValidator>(validator);
  run.options.For<ValidationOptions>().commands = options.validators;
  run.options.maxPlaceholders = options.maxPlaceholders;
  run.options.maxTargetFiles = options.maxTargetFiles;
  run.options.maxCommandLines = options.maxCommandLines;
  run.options.maxFileSize = options.maxFileSize;
  SetCommandOptions(options, run.options, false);
  run.options.For<TargetFileOptions>().reviewBeforeWriting = options.review;
  CliCommitRecord commit;
  ConfigureCliCommit(run, options, stdout, commit);

  const RunOutcome outcome = ProcessCmdFile(run, options.cmdFilePath, options.rootPath);
  const int exitStatus = outcome == RunOutcome::kSuccess ? 0 : 1;
  ui.NoteUnusedSets();
  if (options.jsonReport) {
    PrintText(stdout, JsonReport(run, outcome, options, commit, exitStatus));
  }
  if (options.summary) PrintText(stderr, SummaryLine(run, commit));
  // The report is out: old backups go now, at no cost to the run, into the trash at the cost of
  // a rename, and their files are deleted by a process of their own.
  if (!run.lastBackupName.empty() &&
      KeepBackupsWithinLimits(folders, backups, *settings, TrashEmptying::kLater)) {
    EmptyBackupTrashInTheBackground(backups);
  }
  return ExitStatus(exitStatus);
}
