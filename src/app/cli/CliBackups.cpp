#include <cstdio>

#include "app/cli/CliBackups.h"
#include "app/cli/CliBackupJson.h"
#include "app/cli/CliOutput.h"
#include "app/cli/CliInteraction.h"
#include "app/cli/CliUndo.h"
#include "backups/BackupIndex.h"
#include "backups/BackupRetention.h"
#include "backups/JournalledCommit.h"
#include "backups/LaterTakeBack.h"
#include "backups/Recovery.h"
#include "backups/Restore.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"

namespace {

// Flushes at once, so that a notice that the run is waiting shows while the process is still
// blocked.
void Print(std::FILE* stream, const std::string& text) {
  const std::string printed = ForTerminal(text) + "\n";
  std::fwrite(printed.data(), 1, printed.size(), stream);
  std::fflush(stream);
}

std::string StateText(BackupState state) {
  switch (state) {
    case BackupState::kUnderWay:
      return "  (not finished)";
    case BackupState::kRolledBack:
      return "  (undone)";
    case BackupState::kDone:
      break;
  }
  return "";
}

}  // namespace

bool RecoverAtStart(FolderOps& fs, const BackupStore& store, std::FILE* err,
                    std::vector<RecoveredCommit>* done) {
  bool whole = true;
  for (RecoveredCommit& recovered : RecoverUnfinishedCommits(fs, store)) {
    Print(err, "patchloom-run: " + DescribeRecovery(recovered));
    whole = whole && !RecoveryFailed(recovered);
    if (done != nullptr) done->push_back(std::move(recovered));
  }
  return whole;
}

void ConfigureJournal(JournalledCommit& commit, const CliOptions& options, std::FILE* err) {
  RootWaiting waiting;
  // Someone at a terminal can stop the wait; a script must not hang on it.
  waiting.seconds = options.waitSeconds
                        ? options.waitSeconds
                        : (options.interactive ? std::nullopt : std::optional<double>(60.0));
  waiting.onWaiting = [err](const std::string& text) { Print(err, "patchloom-run: " + text); };
  waiting.onRecovered = waiting.onWaiting;
  commit.SetWaiting(std::move(waiting));
  if (options.keepHardLinks) {
    commit.SetHardLinks(*options.keepHardLinks ? HardLinkRule::kKeep : HardLinkRule::kSplit);
  }
}

namespace {

int ListBackupsCommand(const CliOptions& options, FolderOps& fs, const BackupStore& store,
                       std::FILE* out, std::FILE* err) {
  std::vector<BackupSummary> backups;
  try {
    backups = ListBackups(fs, store);
  } catch (const RunFailure& failure) {
    if (options.jsonReport) {
      PrintText(out, JsonBackupList({}, {failure.source(), failure.description()}, 1));
    } else {
      Print(err, "patchloom-run: " + failure.description());
    }
    return 1;
  }
  if (options.jsonReport) {
    PrintText(out, JsonBackupList(backups, {}, 0));
    return 0;
  }
  for (const BackupSummary& b : backups) {
    const std::size_t n = b.fileCount;
    Print(out, b.name + "  " + b.manifest.time + "  " + b.manifest.procName + "  " +
                   ShownPath(b.manifest.rootPath) + "  " + std::to_string(n) +
                   (n == 1 ? " file" : " files") + StateText(b.state));
  }
  return 0;
}

int RestoreCommand(const CliOptions& options, FolderOps& fs, const BackupStore& store,
                   SettingsStore& settings, JournalledCommit& commit, std::FILE* out,
                   std::FILE* err) {
  const std::string& name = options.restoreName;
  RestoreOutcome outcome;
  std::string takenBackBy;
  try {
    outcome = RestoreBackup(fs, store, commit, name, options.force);
    // Files that are not as that run left them may be as they were before it: a restore put
    // them back already, and this one has nothing to do.
    if (!outcome.conflicts.empty() && outcome.backupName.empty()) {
      takenBackBy = LaterTakeBack(ListBackups(fs, store), name, TakeBackKind::kRestore);
    }
  } catch (const RunFailure& failure) {
    if (options.jsonReport) {
      PrintText(out, JsonRestoreReport(name, outcome, "", {failure.source(), failure.description()}, 1));
    } else {
      Print(err, "patchloom-run: " + failure.description());
    }
    return 1;
  }
  const bool conflict = !outcome.conflicts.empty() && outcome.backupName.empty() &&
                        takenBackBy.empty();
  const int status = conflict ? 1 : 0;
  if (options.jsonReport) {
    PrintText(out, JsonRestoreReport(name, outcome, takenBackBy, {}, status));
  } else if (conflict) {
    Print(err, DescribeConflicts(name, outcome.conflicts) + "\r\n--force restores them anyway.");
  } else if (!takenBackBy.empty()) {
    Print(out, "The files of backup " + name + " were already restored by backup " + takenBackBy +
                   "; nothing was written.");
  } else if (outcome.backupName.empty()) {
    Print(out, "Nothing of backup " + name + " was left to restore." + DescribeKept(outcome));
  } else {
    Print(out, "The files of backup " + name + " have been restored; --restore " +
                   outcome.backupName + " undoes that." + DescribeKept(outcome));
  }
  if (!outcome.backupName.empty()) KeepBackupsWithinLimits(fs, store, settings);
  return status;
}

}  // namespace

int RunBackupCommand(const CliOptions& options, FolderOps& fs, const BackupStore& store,
                     SettingsStore& settings, JournalledCommit& commit, bool recovered,
                     const std::vector<RecoveredCommit>& done, std::FILE* out, std::FILE* err) {
  if (options.recover) {  // done at the start already
    const int status = recovered ? 0 : 1;
    if (options.jsonReport) PrintText(out, JsonRecoverReport(done, status));
    return status;
  }
  if (!options.undoName.empty()) return RunUndo(options, fs, store, settings, commit, out, err);
  if (options.listBackups) return ListBackupsCommand(options, fs, store, out, err);
  return RestoreCommand(options, fs, store, settings, commit, out, err);
}
