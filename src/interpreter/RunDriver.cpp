#include "interpreter/RunDriver.h"

#include <exception>
#include <new>

#include "interpreter/CommitService.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/StatementExecution.h"
#include "interpreter/UserInteraction.h"

void ExecCmdFile(Run& run, const std::string& cmdFilePath, const std::string& rootPath) {
  run.stats.Reset();
  run.srcStack.ResetSrcStack(run.scanner);
  run.srcStack.PushSrcFile(run.fs(), cmdFilePath);
  run.rootPath = rootPath;
  run.cmdFilePath = cmdFilePath;
  run.lastBackupName.clear();
  run.commitNotes.clear();
  run.targets.ResetTargetFiles();
  run.maxTargetFileLength = ReadMaxTargetFileLength(run);
  run.placeholders.Clear();
  run.placeholders.SetPlaceholder("%SelfPath%", cmdFilePath);
  // The root that the first target file's load took is free again once the run is over.
  struct ReleaseRoot {
    Run& run;
    ~ReleaseRoot() { run.commit().ReleaseRoot(run.fs()); }
  } releaseRoot{run};
  RunProc(run);
  run.targets.CommitTargetFiles(run);
}

std::string ComposeErrorReport(const Run& run, const std::string& source,
                               const std::string& description) {
  std::string text = description;
  if (source != "User" && run.srcStack.HasPosition()) {
    text += "\r\n\r\n";
    if (!run.scanner.CurLine().empty()) text += ">>> " + run.scanner.CurLine();
    text += "\r\n\r\n";
    text += run.srcStack.CurSrcFileName() + ", line " + run.srcStack.CurSrcLineNo();
  }
  return text;
}

RunOutcome ProcessCmdFile(Run& run, const std::string& cmdFilePath, const std::string& rootPath) {
  std::string source;
  std::string description;
  try {
    ExecCmdFile(run, cmdFilePath, rootPath);
    std::string report = "'" + run.procName + "' has been processed successfully.";
    for (const std::string& note : run.commitNotes) report += "\r\n" + note;
    run.ui().MsgBox(report, "Success", kMsgInformation);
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
  run.ui().MsgBox(ComposeErrorReport(run, source, description), "Error", kMsgExclamation);
  return RunOutcome::kFailed;
}
