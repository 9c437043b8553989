// patchloom-run started by a test on Windows. Its settings and backups go where Windows keeps
// them for the user (the wine prefix's AppData under wine): Qt takes them from the system's
// known folders, not from the environment, so a test cannot give it a folder of its own.
#include <stdexcept>

#include "support/PatchloomRunProgram.h"

ProgramResult PatchloomRunProgram::Run(const std::vector<std::string>& args,
                                       const std::string& input) const {
  return RunProgram(PATCHLOOM_RUN, args, input);
}

ProgramResult PatchloomRunProgram::RunUnder(const std::string& tool,
                                            std::vector<std::string> toolArgs,
                                            const std::vector<std::string>& args) const {
  toolArgs.push_back(PATCHLOOM_RUN);
  toolArgs.insert(toolArgs.end(), args.begin(), args.end());
  return RunProgram(tool, toolArgs);
}

ProgramResult PatchloomRunProgram::RunWritingTo(int, const std::vector<std::string>&) const {
  throw std::runtime_error("a standard output of the test's choosing is not made on Windows");
}

ProgramResult PatchloomRunProgram::RunOnTerminal(const std::vector<std::string>&,
                                                 const std::string&) const {
  throw std::runtime_error("Windows has no terminals of the kind these tests open");
}
