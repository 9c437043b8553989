#include "app/cli/CliCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/cli/CliOutput.h"
#include "app/cli/CliReport.h"
#include "app/cli/TerminalText.h"
#include "database/Database.h"
#include "interpreter/CheckRun.h"
#include "interpreter/CommitService.h"
#include "interpreter/Run.h"
#include "interpreter/RunReportDetail.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"
#include "targets/TargetValidation.h"
#include "validators/ProcessFileValidator.h"
#include "variables/MemorySettingsStore.h"
#include "variables/QtSettingsStore.h"
#include "variables/VariableList.h"
#include "variables/VariableListQuestion.h"

namespace {

// The interaction of a check: nobody is asked anything. What a run would ask or note goes into
// the log, and each question gets the answer that lets the check see the most.
class CheckInteraction : public UserInteraction {
 public:
  CheckInteraction(const CliOptions& options, CheckLog& log) : options_(options), log_(log) {
    // A command's question: the run would ask; the check lists it as its declaration says and
    // goes on with the answer that lets it see the most.
    for (const AnsweredQuestion* declared : options.commands->questions()) {
      handlers().On(declared->type(), [this, declared](Question& question) {
        std::string found = declared->foundInCheck(question);
        if (declared->remark) {
          log_.AddRemark(*declared->remark, std::move(found));
        } else {
          log_.Add(CheckFinding::Kind::kNote, "", std::move(found));
        }
        declared->answer(question, declared->checked);
      });
    }
    handlers().On<VariableListQuestion>(
        [this](const VariableListQuestion& q) { return EditVar(q.title, q.list); });
  }

  bool MsgBox(const std::string&, const std::string&, int) override { return true; }

  void IndexOverflow(const IndexOverflowCause& cause) override {
    log_.Add(CheckFinding::Kind::kError, "",
             std::string(kIndexOverflowReport) + ": " + cause.detail);
  }

  // The command file's values and --set, as a run without a terminal takes them; the settings
  // store is the check's own and empty, so no remembered value reaches the check.
  bool EditVar(const std::string&, VariableList& list) {
    list.UseCommandFileValues();
    std::unordered_map<std::string, std::string> sets;
    for (const auto& [name, value] : options_.sets) sets[name] = value;
    for (std::size_t i = 0; i < list.rows().size(); ++i) {
      const auto it = sets.find(list.rows()[i].name);
      if (it != sets.end()) list.SetValue(i, it->second);
    }
    return true;
  }

  void Note(const std::string& text) override {
    log_.Add(CheckFinding::Kind::kNote, "", text);
  }

 private:
  const CliOptions& options_;
  CheckLog& log_;
};

// AddField's statement is checked up to the database and no further.
class UnopenedConnection : public DbConnection {
 public:
  void SetMode(int) override {}
  void Open(const std::string&, const std::string&, const std::string&) override {}
  void Execute(const std::string&) override {}
  std::optional<DbColumn> FindColumn(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

class NoDatabase : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override {
    return std::make_unique<UnopenedConnection>();
  }
};

// A check never reaches the commit; should it, nothing is written.
class NoCommit : public CommitService {
 public:
  std::string CommitFiles(const CommitRequest&) override {
    throw std::logic_error("A check writes no file");
  }
};

std::string_view KindWord(const CheckFinding& finding) {
  switch (finding.kind) {
    case CheckFinding::Kind::kError: return "error";
    case CheckFinding::Kind::kRemark: return finding.remark->word;
    case CheckFinding::Kind::kNote: return "note";
  }
  return "";
}

QJsonValue TextOrNull(const std::string& bytes, bool present) {
  return present ? JsonText(bytes) : QJsonValue(QJsonValue::Null);
}

std::string JsonCheckReport(const CliOptions& options, const CheckLog& log, int exitStatus) {
  QJsonArray findings;
  for (const CheckFinding& finding : log.findings()) {
    const bool placed = finding.lineNumber != 0;
    QJsonObject item;
    item["kind"] = QString::fromStdString(std::string(KindWord(finding)));
    item["source"] = TextOrNull(finding.source, !finding.source.empty());
    item["description"] = JsonText(finding.description);
    item["commandFile"] = TextOrNull(finding.commandFile, placed);
    item["lineNumber"] = placed ? QJsonValue(finding.lineNumber) : QJsonValue(QJsonValue::Null);
    item["lineText"] = TextOrNull(finding.lineText, placed);
    findings.append(item);
  }
  QJsonObject report;
  report["status"] = findings.isEmpty() ? "clean" : "problems";
  report["exitStatus"] = exitStatus;
  report["commandFile"] = JsonText(options.cmdFilePath);
  report["rootPath"] = TextOrNull(options.rootPath, options.hasRootPath);
  report["findings"] = findings;
  return QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

// The kinds of remark the table's questions make, each once, in the table's order.
std::vector<const CheckRemarkKind*> RemarkKinds(const CommandTable& commands) {
  std::vector<const CheckRemarkKind*> kinds;
  for (const AnsweredQuestion* declared : commands.questions()) {
    if (declared->remark && std::find(kinds.begin(), kinds.end(), declared->remark) == kinds.end()) {
      kinds.push_back(declared->remark);
    }
  }
  return kinds;
}

// Each finding as "FILE, line N: DESCRIPTION" and the line after ">>> ", as a run's report shows
// its place; then a line that counts them: the errors, each kind of remark, the notes.
std::string TextCheckReport(const CliOptions& options, const CheckLog& log) {
  if (log.findings().empty()) {
    return "No problems found in " + EscapeControls(options.cmdFilePath) + "\n";
  }
  std::string text;
  std::size_t errors = 0;
  std::size_t notes = 0;
  std::map<const CheckRemarkKind*, std::size_t> remarks;
  for (const CheckFinding& finding : log.findings()) {
    if (finding.kind == CheckFinding::Kind::kError) ++errors;
    if (finding.kind == CheckFinding::Kind::kRemark) ++remarks[finding.remark];
    if (finding.kind == CheckFinding::Kind::kNote) ++notes;
    if (finding.lineNumber != 0) {
      text += EscapeControls(finding.commandFile) + ", line " +
              std::to_string(finding.lineNumber) + ": ";
    }
    if (finding.kind == CheckFinding::Kind::kNote) text += "note: ";
    text += EscapeControls(finding.description) + "\n";
    if (finding.lineNumber != 0 && !finding.lineText.empty()) {
      text += "    >>> " + EscapeControls(finding.lineText) + "\n";
    }
  }
  const auto counted = [](std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
  };
  text += counted(errors, "error", "errors") + ", ";
  for (const CheckRemarkKind* kind : RemarkKinds(*options.commands)) {
    text += counted(remarks[kind], kind->one, kind->many) + ", ";
  }
  return text + counted(notes, "note", "notes") + " in " +
         EscapeControls(options.cmdFilePath) + "\n";
}

}  // namespace

int RunCheck(const CliOptions& options, RunFileSystem& fs, std::FILE* out) {
  CheckLog log;
  CheckInteraction ui(options, log);
  MemorySettingsStore settings;
  NoDatabase db;
  NoCommit commit;
  Run run(RunServices{ui, fs, settings, commit, *options.commands});
  run.Provide<DbConnector>(db);
  run.options.maxPlaceholders = options.maxPlaceholders;
  run.options.maxTargetFiles = options.maxTargetFiles;
  run.options.maxCommandLines = options.maxCommandLines;
  run.options.maxFileSize = options.maxFileSize;
  SetCommandOptions(options, run.options, true);
  const std::optional<std::string> rootPath =
      options.hasRootPath ? std::optional<std::string>(options.rootPath) : std::nullopt;
  // With a root, the files the run would write are checked by their validators too, read from
  // the settings as a run reads them.
  QtSettingsStore storedSettings(QtSettingsStore::Mode::kReadOnly);
  ProcessFileValidator validator;
  run.Provide<FileValidator>(validator);
  run.options.For<ValidationOptions>().commands = options.validators;
  run.options.For<ValidationOptions>().settings = &storedSettings;
  CheckCmdFile(run, options.cmdFilePath, rootPath, log);
  if (rootPath) {
    try {
      ValidateRunTargetFiles(run);
      // A finding is one line: each file that failed is one, its validator's lines after "; ".
      for (const FileValidation& check : run.Get<ValidationReport>().files) {
        std::string text = ValidationFailureText(check);
        if (text.empty()) continue;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
          text.replace(at, 2, "; ");
        }
        log.Add(CheckFinding::Kind::kError, "Validate", text);
      }
    } catch (const RunFailure& failure) {
      log.Add(CheckFinding::Kind::kError, failure.source(), failure.description());
    }
    log.Place(run);
  }

  const int exitStatus = log.findings().empty() ? 0 : 1;
  PrintText(out, options.jsonReport ? JsonCheckReport(options, log, exitStatus)
                                    : TextCheckReport(options, log));
  return exitStatus;
}
