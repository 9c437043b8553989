#include <cstdio>

#include "app/cli/CliBackups.h"
#include "app/cli/CliInteraction.h"
#include "app/cli/CliUndo.h"
#include "backups/BackupIndex.h"
#include "backups/BackupRetention.h"
#include "backups/JournalledCommit.h"
#include "backups/Recovery.h"
#include "backups/Restore.h"
#include "interpreter/ScriptError.h"

namespace {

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

bool RecoverAtStart(FolderOps& fs, const BackupStore& store, std::FILE* err) {
  bool whole = true;
  for (const RecoveredCommit& recovered : RecoverUnfinishedCommits(fs, store)) {
    Print(err, "patchloom-run: " + DescribeRecovery(recovered));
    whole = whole && !RecoveryFailed(recovered);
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

int RunBackupCommand(const CliOptions& options, FolderOps& fs, const BackupStore& store,
                     SettingsStore& settings, JournalledCommit& commit, bool recovered,
                     std::FILE* out, std::FILE* err) {
  if (options.recover) return recovered ? 0 : 1;  // done at the start already
  if (!options.undoName.empty()) return RunUndo(options, fs, store, settings, commit, out, err);
  try {
    if (options.listBackups) {
      for (const BackupSummary& b : ListBackups(fs, store)) {
        const std::size_t n = b.fileCount;
        Print(out, b.name + "  " + b.manifest.time + "  " + b.manifest.procName + "  " +
                       b.manifest.rootPath + "  " + std::to_string(n) +
                       (n == 1 ? " file" : " files") + StateText(b.state));
      }
      return 0;
    }
    const RestoreOutcome outcome =
        RestoreBackup(fs, store, commit, options.restoreName, options.force);
    if (!outcome.conflicts.empty() && outcome.backupName.empty()) {
      Print(err, DescribeConflicts(options.restoreName, outcome.conflicts) +
                     "\r\n--force restores them anyway.");
      return 1;
    }
    if (outcome.backupName.empty()) {
      Print(out, "Nothing of backup " + options.restoreName + " was left to restore." +
                     DescribeKept(outcome));
      return 0;
    }
    Print(out, "The files of backup " + options.restoreName + " have been restored; --restore " +
                   outcome.backupName + " undoes that." + DescribeKept(outcome));
    KeepBackupsWithinLimits(fs, store, settings);
    return 0;
  } catch (const RunFailure& failure) {
    Print(err, "patchloom-run: " + failure.description());
    return 1;
  }
}
