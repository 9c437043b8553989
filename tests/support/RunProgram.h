#pragma once

#include <string>
#include <utility>
#include <vector>

/// What a program printed and how it ended.
struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// Runs a program with the given arguments, standard input fed from `input` (then closed), and
/// extra environment variables set on top of this process's environment. Waits for it.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "",
                         const std::vector<std::pair<std::string, std::string>>& env = {});
