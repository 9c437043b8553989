#include "PgServer.h"

#include <cstdlib>

PgServer::PgServer() : server_(PATCHLOOM_PG_SERVER_SCRIPT) {}

std::string PgServer::OdbcConnStr(const std::string& database, const std::string& extra) const {
  // CommLog=0: Debian's driver list turns the driver's log on, which would leave a file in the
  // temporary folder for every connection a test opens.
  return "Driver={" + server_.odbcDriver() + "};Server=127.0.0.1;Port=" + server_.port() +
         ";Database=" + database + ";Uid=postgres;CommLog=0;" + extra;
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}
