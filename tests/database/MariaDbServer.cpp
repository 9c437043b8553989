#include "MariaDbServer.h"

#include <unistd.h>

#include <sstream>

#include "support/RunProgram.h"

MariaDbServer::~MariaDbServer() {
  if (!dir_.empty()) RunProgram("/bin/bash", {PATCHLOOM_MARIADB_SERVER_SCRIPT, "stop", dir_});
}

bool MariaDbServer::Start(std::string& reason) {
  const ProgramResult r =
      RunProgram("/bin/bash", {PATCHLOOM_MARIADB_SERVER_SCRIPT, "start",
                               std::to_string(::getpid()), password_});
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("dir=", 0) == 0) dir_ = line.substr(4);
    if (line.rfind("port=", 0) == 0) port_ = line.substr(5);
    if (line.rfind("odbc_driver=", 0) == 0) odbcDriver_ = line.substr(12);
  }
  if (r.exitCode == 0 && !port_.empty() && !odbcDriver_.empty()) return true;
  reason = r.err.empty() ? "mariadb-server.sh start ended with " + std::to_string(r.exitCode)
                         : r.err;
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  return false;
}

std::string MariaDbServer::OdbcConnStr(const std::string& database,
                                       const std::string& extra) const {
  return "Driver={" + odbcDriver_ + "};Server=127.0.0.1;Port=" + port_ + ";Database=" +
         database + ";Uid=patchloom;Pwd=" + password_ + ";" + extra;
}
