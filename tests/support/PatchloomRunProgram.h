#pragma once

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

/// patchloom-run as a user starts it: the built program, with a folder of its own for its
/// settings and backups (XDG_CONFIG_HOME and XDG_DATA_HOME in a temporary folder), so that no
/// test sees another's or the user's. Every run of one object shares that folder, as one user's
/// runs do.
class PatchloomRunProgram {
 public:
  /// Runs it with `args`, standard input fed from `input` (then closed); no terminal.
  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = "") const;

  /// Runs `tool` with `toolArgs`, then the program and `args` (a tracer that starts it, for
  /// instance), in the same environment; no terminal.
  ProgramResult RunUnder(const std::string& tool, std::vector<std::string> toolArgs,
                         const std::vector<std::string>& args) const;

  /// Runs it with standard output on `outFd` (a full disk, a closed pipe) and standard input
  /// empty; standard error is collected in `err`.
  ProgramResult RunWritingTo(int outFd, const std::vector<std::string>& args) const;

  /// Runs it on a terminal of its own (standard input, output and error), typing `input` (which
  /// ends with kEndOfInput unless the program stops reading by itself); everything it printed is
  /// in `out`. The terminal neither echoes nor translates, so the text is exactly what was
  /// written. A program still waiting for input after 30 seconds is killed and the test fails.
  ProgramResult RunOnTerminal(const std::vector<std::string>& args,
                              const std::string& input) const;

  /// The settings and backups folder; a test may write settings into it before a run.
  const TempDir& configHome() const { return configHome_; }

  /// Ends the input on a terminal, as Ctrl+D at the start of a line does.
  static constexpr const char* kEndOfInput = "\x04";

 private:
  TempDir configHome_;
};
