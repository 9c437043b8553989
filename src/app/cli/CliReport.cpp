#include "app/cli/CliReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <unordered_set>

#include "app/cli/CliInteraction.h"
#include "app/cli/TerminalText.h"
#include "interpreter/CommandTable.h"
#include "interpreter/ReportValue.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/RunReportDetail.h"
#include "targets/TargetFileTable.h"
#include "targets/TargetValidation.h"

// JSON holds Unicode text, the run holds bytes: most projects are UTF-8, so valid UTF-8 is
// read as such; any other text is taken byte for byte as Latin-1, so that nothing is lost.
QJsonValue JsonText(const std::string& bytes) {
  // Stateless makes a sequence cut off at the end of the text an error instead of a remainder kept
  // for a next call. The bytes "caf\xE9" end in the first byte of a three-byte sequence, so they
  // fail here and are read as Latin-1.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // One invalid byte switches the whole text, not just that byte: a valid C3 A9 elsewhere in the
  // same text then comes out as two characters.
  if (utf8.hasError()) text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return text;
}

namespace {

QJsonValue TextOrNull(const std::string& bytes) {
  return bytes.empty() ? QJsonValue(QJsonValue::Null) : JsonText(bytes);
}

const char* StatusOf(const Run& run, RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kSuccess: return "success";
    case RunOutcome::kIndexOverflow: return "overflow";
    case RunOutcome::kFailed: break;
  }
  // The failure is optional, so it is tested before its source is read; a failed run without one
  // is reported as "failed".
  return run.stats.failure && run.stats.failure->source == "User" ? "cancelled" : "failed";
}

QJsonValue ErrorObject(const Run& run, RunOutcome outcome) {
  if (outcome == RunOutcome::kSuccess) return QJsonValue::Null;
  QJsonObject error;
  if (outcome == RunOutcome::kIndexOverflow) {
    error["source"] = QJsonValue::Null;
    error["description"] = kIndexOverflowReport;
  } else {
    const EndingFailure failure = run.stats.failure.value_or(EndingFailure{});
    error["source"] = TextOrNull(failure.source);
    error["description"] = JsonText(failure.description);
  }
  if (run.srcStack.HasPosition()) {
    error["lineText"] = JsonText(run.scanner.CurLine());
    error["commandFile"] = JsonText(ShownPath(run.srcStack.CurSrcFileName()));
    error["lineNumber"] = run.srcStack.CurSrcLineNumber();
  } else {
    error["lineText"] = QJsonValue::Null;
    error["commandFile"] = QJsonValue::Null;
    error["lineNumber"] = QJsonValue::Null;
  }
  return error;
}

// The report the windows would show, with line breaks as printed.
std::string MessageOf(const Run& run, RunOutcome outcome) {
  if (outcome == RunOutcome::kSuccess) return SuccessReportText(run);
  if (outcome == RunOutcome::kIndexOverflow) return kIndexOverflowReport;
  const EndingFailure failure = run.stats.failure.value_or(EndingFailure{});
  return WithLineBreaks(ComposeErrorReport(run, failure.source, failure.description));
}

QJsonValue JsonOf(const ReportValue& value) {
  switch (value.kind) {
    case ReportValue::Kind::kNull: return QJsonValue::Null;
    case ReportValue::Kind::kBool: return value.truth;
    case ReportValue::Kind::kNumber: return static_cast<qint64>(value.number);
    case ReportValue::Kind::kText: return JsonText(value.text);
    case ReportValue::Kind::kList: {
      QJsonArray list;
      for (const ReportValue& item : value.items) list.append(JsonOf(item));
      return list;
    }
    case ReportValue::Kind::kFields: break;
  }
  QJsonObject object;
  for (const auto& [name, field] : value.fields) object[QString::fromStdString(name)] = JsonOf(field);
  return object;
}

// The fields that the command table's report parts give of one target file.
void AddFileFields(const Run& run, std::size_t index, QJsonObject& file) {
  for (const ReportPart& part : run.commands().reportParts()) {
    if (part.fileFields == nullptr) continue;
    ReportValue::Fields fields;
    part.fileFields(run, index, fields);
    for (const auto& [name, value] : fields) file[QString::fromStdString(name)] = JsonOf(value);
  }
}

// The fields that the command table's report parts give of the whole run.
void AddRunFields(const Run& run, QJsonObject& report) {
  for (const ReportPart& part : run.commands().reportParts()) {
    if (part.runFields == nullptr) continue;
    ReportValue::Fields fields;
    part.runFields(run, fields);
    for (const auto& [name, value] : fields) report[QString::fromStdString(name)] = JsonOf(value);
  }
}

QJsonArray FilesArray(const Run& run, const CliOptions& options, const CliCommitRecord& commit) {
  const std::unordered_set<std::string> committed(commit.files.begin(), commit.files.end());
  QJsonArray files;
  const TargetFileTable& targets = run.Get<TargetFileTable>();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const TargetFileEntry& entry = targets[static_cast<TargetIndex>(i)];
    QJsonObject file;
    file["name"] = JsonText(ShownPath(entry.name));
    file["changed"] = entry.modCount > 0;
    file["written"] = !options.dryRun && committed.count(entry.name) != 0;
    if (const auto diff = commit.diffs.find(entry.name); diff != commit.diffs.end()) {
      file["diff"] = JsonText(diff->second);
    }
    AddFileFields(run, i, file);
    files.append(file);
  }
  return files;
}

const char* ValidationResultWord(ValidationResult::Status status) {
  switch (status) {
    case ValidationResult::Status::kPassed: return "passed";
    case ValidationResult::Status::kFailed: return "failed";
    case ValidationResult::Status::kCrashed: return "crashed";
    case ValidationResult::Status::kTimedOut: return "timedOut";
    case ValidationResult::Status::kNotStarted: return "notStarted";
  }
  return "";
}


QJsonArray ValidationArray(const Run& run) {
  QJsonArray checks;
  for (const FileValidation& check : run.Get<ValidationReport>().files) {
    const ValidationResult& result = check.result;
    QJsonObject item;
    item["file"] = JsonText(ShownPath(check.name));
    item["command"] = JsonText(check.command);
    item["result"] = ValidationResultWord(result.status);
    const bool exited = result.status == ValidationResult::Status::kPassed ||
                        result.status == ValidationResult::Status::kFailed;
    item["exitCode"] = exited ? QJsonValue(result.exitCode) : QJsonValue(QJsonValue::Null);
    item["output"] = JsonText(result.output);
    item["reason"] = TextOrNull(result.reason);
    checks.append(item);
  }
  return checks;
}

}  // namespace

std::string JsonReport(const Run& run, RunOutcome outcome, const CliOptions& options,
                       const CliCommitRecord& commit, int exitStatus) {
  QJsonObject report;
  report["status"] = StatusOf(run, outcome);
  report["exitStatus"] = exitStatus;
  report["procedure"] = TextOrNull(run.procName);
  report["dryRun"] = options.dryRun;
  report["message"] = JsonText(MessageOf(run, outcome));
  report["error"] = ErrorObject(run, outcome);
  report["files"] = FilesArray(run, options, commit);
  AddRunFields(run, report);
  report["backup"] = TextOrNull(run.lastBackupName);
  report["validation"] = ValidationArray(run);
  return QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

std::string SummaryLine(const Run& run, const CliCommitRecord& commit) {
  std::string line = Counted(commit.files.size(), "file changed", "files changed");
  for (const ReportPart& part : run.commands().reportParts()) {
    if (part.summary == nullptr) continue;
    const std::string count = part.summary(run, commit.files);
    if (!count.empty()) line += ", " + count;
  }
  return line + "\n";
}
