#pragma once

#include <string>

class RunFileSystem;
class Run;

/// How a run ended.
enum class RunOutcome {
  kSuccess,        // the success report was shown
  kFailed,         // the error report was shown (a cancellation included)
  kIndexOverflow,  // "Index Overflow" was shown; nothing written, no report
};

/// Runs the command file and shows exactly one report through the run's interaction (or the
/// "Index Overflow" box). Lets no failure escape.
RunOutcome ProcessCmdFile(Run& run, const std::string& cmdFilePath, const std::string& rootPath);

/// The run itself: resets the run-wide state, runs the procedure and commits the target files.
/// Raises on any failure.
void ExecCmdFile(Run& run, const std::string& cmdFilePath, const std::string& rootPath);

/// Raises "File": "Root path does not exist (%s)" or "Root path is not a folder (%s)"; a root
/// path of "?" (no project folder) passes.
void CheckRootPath(RunFileSystem& fs, const std::string& rootPath);

/// The text of the error report for a failure with this source and description, with the
/// position part when the run has one and the source is not "User".
std::string ComposeErrorReport(const Run& run, const std::string& source,
                               const std::string& description);
