#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

/// One file to check before the commit: its new text under its own name, and the command that
/// checks it.
struct ValidationJob {
  std::string fileName;     // the file's own name (no folder), which the copy checked keeps
  std::string_view content;  // the text the commit would write
  std::string command;      // as configured: words, quotes, %s for the copy's path
};

/// What the check of one file came to.
struct ValidationResult {
  enum class Status {
    kPassed,      // the command exited 0
    kFailed,      // it exited with another status (exitCode)
    kCrashed,     // it was ended by a signal
    kTimedOut,    // it ran past the time limit and was killed
    kNotStarted,  // it could not be started (reason says why), or the command is not usable
  };
  Status status = Status::kNotStarted;
  int exitCode = 0;
  std::string output;    // what it printed, standard output and error as they came
  std::string copyPath;  // the path that %s stood for, which its messages name
  std::string reason;    // kNotStarted: why
};

/// Runs the validators of the files a run is about to write. The front end provides it
/// (run.Provide<FileValidator>); a run that has no validator for any of its files never asks.
class FileValidator {
 public:
  virtual ~FileValidator() = default;

  /// Checks each job's text with its command, a few at a time, each command given at most
  /// `timeLimit`; one result per job, in the jobs' order. Raises only when no copy can be made.
  virtual std::vector<ValidationResult> Validate(const std::vector<ValidationJob>& jobs,
                                                 std::chrono::milliseconds timeLimit) = 0;
};
