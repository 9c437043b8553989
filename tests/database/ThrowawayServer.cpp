/*
 * Runs the server script through bash with this process's id, reads its folder, port and ODBC
 * driver from the output, and has the script stop the server on destruction.
 */
#include "ThrowawayServer.h"

#include <unistd.h>

#include <sstream>

#include "support/RunProgram.h"

ThrowawayServer::~ThrowawayServer() {
  if (!dir_.empty()) RunProgram("/bin/bash", {script_, "stop", dir_});
}

bool ThrowawayServer::Start(const std::vector<std::string>& args, std::string& reason) {
  std::vector<std::string> command = {script_, "start", std::to_string(::getpid())};
  command.insert(command.end(), args.begin(), args.end());
  const ProgramResult r = RunProgram("/bin/bash", command);
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // The folder is kept even when the start then fails, so the destructor still calls stop for
    // it.
    if (line.rfind("dir=", 0) == 0) dir_ = line.substr(4);
    if (line.rfind("port=", 0) == 0) port_ = line.substr(5);
    if (line.rfind("odbc_driver=", 0) == 0) odbcDriver_ = line.substr(12);
  }
  if (r.exitCode == 0 && !port_.empty() && !odbcDriver_.empty()) return true;
  const std::string name = script_.substr(script_.find_last_of('/') + 1);
  reason = r.err.empty() ? name + " start ended with " + std::to_string(r.exitCode) : r.err;
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  return false;
}
