#include "app/cli/CliUndo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/cli/CliOutput.h"
#include "app/cli/CliReport.h"
#include "app/cli/TerminalText.h"
#include "backups/BackupIndex.h"
#include "backups/BackupRetention.h"
#include "backups/JournalledCommit.h"
#include "backups/LaterTakeBack.h"
#include "backups/Undo.h"
#include "interpreter/ScriptError.h"

namespace {

// The line break is added after ForTerminal has treated the text. JSON reports go straight to
// PrintText instead, so their text is not altered for a terminal.
void Print(std::FILE* stream, const std::string& text) { PrintText(stream, ForTerminal(text) + "\n"); }

}  // namespace

std::string JsonUndoReport(const std::string& name, const UndoOutcome& outcome,
                           const std::string& failureSource, const std::string& failure,
                           int exitStatus, const std::string& takenBackBy) {
  const bool failed = !failureSource.empty() || !failure.empty();
  QJsonObject report;
  report["action"] = "undo";
  report["status"] = failed                         ? "failed"
                     : !takenBackBy.empty()         ? "alreadyDone"
                     : !outcome.conflicts.empty()   ? "conflict"
                                                    : "success";
  report["exitStatus"] = exitStatus;
  report["undone"] = JsonText(name);
  report["backup"] = outcome.backupName.empty() ? QJsonValue(QJsonValue::Null)
                                                : JsonText(outcome.backupName);
  QJsonArray files;
  for (const std::string& file : outcome.files) files.append(JsonText(file));
  report["files"] = files;
  report["takenBackBy"] =
      takenBackBy.empty() ? QJsonValue(QJsonValue::Null) : JsonText(takenBackBy);
  QJsonArray conflicts;
  for (const UndoConflict& c : takenBackBy.empty() ? outcome.conflicts
                                                   : std::vector<UndoConflict>{}) {
    QJsonObject item;
    item["file"] = JsonText(c.file);
    item["line"] = c.line == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(qint64(c.line));
    conflicts.append(item);
  }
  report["conflicts"] = conflicts;
  QJsonArray kept;
  for (const std::string& file : outcome.kept) kept.append(JsonText(file));
  report["kept"] = kept;
  QJsonArray columns;
  for (const std::string& drop : outcome.columnDrops) columns.append(JsonText(drop));
  report["columnsLeft"] = columns;
  if (failed) {
    QJsonObject error;
    error["source"] = failureSource.empty() ? QJsonValue(QJsonValue::Null) : JsonText(failureSource);
    error["description"] = JsonText(failure);
    report["error"] = error;
  } else {
    report["error"] = QJsonValue::Null;
  }
  return QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

int RunUndo(const CliOptions& options, FolderOps& fs, const BackupStore& store,
            SettingsStore& settings, JournalledCommit& commit, std::FILE* out, std::FILE* err) {
  const std::string& name = options.undoName;
  UndoOutcome outcome;
  try {
    outcome = UndoRun(fs, store, commit, name);
  } catch (const RunFailure& failure) {
    if (options.jsonReport) {
      PrintText(out, JsonUndoReport(name, outcome, failure.source(), failure.description(), 1));
    } else {
      Print(err, "patchloom-run: " + failure.description());
    }
    return 1;
  }
  // Changes found nowhere may have been taken back by an earlier undo: then there is nothing
  // to do. A listing that fails leaves them conflicts.
  std::string takenBackBy;
  if (!outcome.conflicts.empty()) {
    try {
      takenBackBy = LaterTakeBack(ListBackups(fs, store), name, TakeBackKind::kUndo);
    } catch (const RunFailure&) {
    }
  }
  const int status = outcome.conflicts.empty() || !takenBackBy.empty() ? 0 : 1;
  if (options.jsonReport) {
    PrintText(out, JsonUndoReport(name, outcome, "", "", status, takenBackBy));
  } else if (!takenBackBy.empty()) {
    Print(out, "The changes of backup " + name + " were already taken back by backup " +
                   takenBackBy + "; nothing was written.");
  } else if (status != 0) {
    Print(err, DescribeUndoConflicts(name, outcome.conflicts) +
                   "\r\n--restore " + name + " puts the whole files back instead, losing those changes.");
  } else {
    Print(out, outcome.backupName.empty()
                   ? "Nothing of backup " + name + " was left to take back."
                   : "The changes of backup " + name + " have been taken back; --undo " +
                         outcome.backupName + " undoes that.");
  }
  const std::string kept = DescribeUndoKept(outcome);
  if (!kept.empty()) Print(options.jsonReport || status != 0 ? err : out, kept);
  // The columns are named either way: on standard error beside the JSON or the conflicts.
  const std::string columns = DescribeColumnsLeft(outcome.columnDrops);
  if (!columns.empty()) Print(options.jsonReport || status != 0 ? err : out, columns);
  if (!outcome.backupName.empty()) KeepBackupsWithinLimits(fs, store, settings);
  return status;
}
