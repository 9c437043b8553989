#include "interpreter/RunDriver.h"

#include <exception>
#include <new>

#include "interpreter/CommandTable.h"
#include "interpreter/CommitService.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/RunFileSystem.h"
#include "interpreter/RunLimits.h"
#include "interpreter/RunReportDetail.h"
#include "interpreter/ScopeExit.h"
#include "interpreter/ScriptError.h"
#include "interpreter/StatementExecution.h"
#include "interpreter/UserInteraction.h"

// A root path that names nothing would otherwise be found out only at the first Insert, after
// every variable list before it had been answered, and reported as a missing target file.
void CheckRootPath(RunFileSystem& fs, const std::string& rootPath) {
  if (rootPath == "?") return;  // no project folder: files are named from the file system's root
  switch (fs.KindOf(rootPath)) {
    case FileKind::kMissing:
      RaiseScriptError("File", "Root path does not exist (" + ShownPath(rootPath) + ")");
    case FileKind::kRegular:
      RaiseScriptError("File", "Root path is not a folder (" + ShownPath(rootPath) + ")");
    case FileKind::kOther:
      break;
  }
}

void ExecCmdFile(Run& run, const std::string& cmdFilePath, const std::string& rootPath) {
  run.stats.Reset();
  run.progress = RunProgress{};
  run.srcStack.ResetSrcStack(run.scanner);
  run.srcStack.PushSrcFile(run.fs(), cmdFilePath);
  run.rootPath = rootPath;
  run.cmdFilePath = cmdFilePath;
  run.lastBackupName.clear();
  run.commitNotes.clear();
  run.ClearCommandState();
  run.options.checking = false;
  run.maxTargetFileLength = ReadMaxTargetFileLength(run);
  run.maxPlaceholders = ReadMaxPlaceholders(run);
  run.maxTargetFiles = ReadMaxTargetFiles(run);
  run.maxFileSize = ReadMaxFileSize(run);
  run.srcStack.SetMaxLinesPerFile(ReadMaxCommandLines(run));
  run.placeholders.Clear();
  run.placeholders.SetPlaceholder("%SelfPath%", cmdFilePath);
  CheckRootPath(run.fs(), rootPath);
  // The root that the first target file's load took is free again once the run is over, and
  // what the commands held open is closed.
  const ScopeExit endOfRun([&] {
    run.EndCommandState();
    run.commit().ReleaseRoot();
  });
  RunProc(run);
  for (const RunEndStep step : run.commands().endSteps()) step(run);
}

std::string ComposeErrorReport(const Run& run, const std::string& source,
                               const std::string& description) {
  std::string text = description;
  if (source != "User" && run.srcStack.HasPosition()) {
    text += "\r\n\r\n";
    if (!run.scanner.CurLine().empty()) text += ">>> " + run.scanner.CurLine();
    text += "\r\n\r\n";
    text += ShownPath(run.srcStack.CurSrcFileName()) + ", line " +
            run.srcStack.CurSrcLineNo();
  }
  return text;
}

RunOutcome ProcessCmdFile(Run& run, const std::string& cmdFilePath, const std::string& rootPath) {
  std::string source;
  std::string description;
  try {
    ExecCmdFile(run, cmdFilePath, rootPath);
    std::string report = SuccessReportText(run);
    for (const std::string& note : run.commitNotes) report += "\r\n" + note;
    run.ui().Report(report, "Success", kMsgInformation, SuccessDetail(run));
    return RunOutcome::kSuccess;
  } catch (const IndexOverflowStop&) {
    return RunOutcome::kIndexOverflow;
  } catch (const RunFailure& failure) {
    source = failure.source();
    description = failure.description();
  } catch (const std::bad_alloc&) {
    description = "Out of memory";
  } catch (const std::exception& failure) {
    description = failure.what();
  } catch (...) {
    description = "Unknown failure";
  }
  run.stats.failure = EndingFailure{source, description};
  run.ui().Report(ComposeErrorReport(run, source, description), "Error", kMsgExclamation,
                  FailureDetail(run));
  return RunOutcome::kFailed;
}
