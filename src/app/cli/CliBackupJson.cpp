#include "app/cli/CliBackupJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/cli/CliReport.h"
#include "interpreter/PathNames.h"

namespace {

QJsonValue TextOrNull(const std::string& text) {
  return text.empty() ? QJsonValue(QJsonValue::Null) : JsonText(text);
}

// Names of files below a root, as the manifests keep them.
QJsonArray Files(const std::vector<std::string>& files) {
  QJsonArray array;
  for (const std::string& file : files) array.append(JsonText(ShownPath(file)));
  return array;
}

void PutError(QJsonObject& report, const JsonFailure& failure) {
  if (failure.empty()) {
    report["error"] = QJsonValue::Null;
    return;
  }
  QJsonObject error;
  error["source"] = TextOrNull(failure.source);
  error["description"] = JsonText(failure.description);
  report["error"] = error;
}

std::string Line(const QJsonObject& report) {
  return QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

const char* StateWord(BackupState state) {
  switch (state) {
    case BackupState::kUnderWay:
      return "unfinished";
    case BackupState::kRolledBack:
      return "undone";
    case BackupState::kDone:
      break;
  }
  return "done";
}

}  // namespace

std::string JsonRestoreReport(const std::string& name, const RestoreOutcome& outcome,
                              const std::string& takenBackBy, const JsonFailure& failure,
                              int exitStatus) {
  QJsonObject report;
  report["action"] = "restore";
  report["status"] = !failure.empty()              ? "failed"
                     : !takenBackBy.empty()        ? "alreadyDone"
                     : !outcome.backupName.empty() ? "success"
                     : !outcome.conflicts.empty()  ? "conflict"
                                                   : "nothing";
  report["exitStatus"] = exitStatus;
  report["restored"] = JsonText(name);
  report["backup"] = TextOrNull(outcome.backupName);
  report["takenBackBy"] = TextOrNull(takenBackBy);
  report["conflicts"] = Files(takenBackBy.empty() ? outcome.conflicts : std::vector<std::string>{});
  report["kept"] = Files(outcome.kept);
  PutError(report, failure);
  return Line(report);
}

std::string JsonBackupList(const std::vector<BackupSummary>& backups, const JsonFailure& failure,
                           int exitStatus) {
  QJsonObject report;
  report["action"] = "listBackups";
  report["status"] = failure.empty() ? "success" : "failed";
  report["exitStatus"] = exitStatus;
  QJsonArray list;
  for (const BackupSummary& b : backups) {
    QJsonObject item;
    item["name"] = JsonText(b.name);
    item["time"] = JsonText(b.manifest.time);
    item["procName"] = JsonText(b.manifest.procName);
    item["rootPath"] = JsonText(ShownPath(b.manifest.rootPath));
    item["commandFile"] = TextOrNull(ShownPath(b.manifest.cmdFilePath));
    item["files"] = static_cast<qint64>(b.fileCount);
    item["state"] = StateWord(b.state);
    list.append(item);
  }
  report["backups"] = list;
  PutError(report, failure);
  return Line(report);
}

std::string JsonRecoverReport(const std::vector<RecoveredCommit>& recovered, int exitStatus) {
  QJsonObject report;
  report["action"] = "recover";
  report["status"] = exitStatus == 0 ? "success" : "failed";
  report["exitStatus"] = exitStatus;
  QJsonArray runs;
  for (const RecoveredCommit& r : recovered) {
    QJsonObject item;
    item["backup"] = JsonText(r.backupName);
    item["procName"] = JsonText(r.manifest.procName);
    item["rootPath"] = JsonText(ShownPath(r.manifest.rootPath));
    item["restored"] = Files(r.restored);
    item["removedAgain"] = Files(r.removedAgain);
    item["leftAsFound"] = Files(r.leftAsFound);
    item["notYet"] = Files(r.notYet);
    item["damaged"] = Files(r.damaged);
    item["problem"] = TextOrNull(r.problem.empty() ? r.afterwards : r.problem);
    runs.append(item);
  }
  report["recovered"] = runs;
  report["error"] = QJsonValue::Null;
  return Line(report);
}
