/*
 * Joins the driver and port that the start script printed with the constructor's password, so
 * Start must succeed before OdbcConnStr is of use.
 */
#include "MariaDbServer.h"

MariaDbServer::MariaDbServer(std::string password)
    : password_(std::move(password)), server_(PATCHLOOM_MARIADB_SERVER_SCRIPT) {}

std::string MariaDbServer::OdbcConnStr(const std::string& database,
                                       const std::string& extra) const {
  return "Driver={" + server_.odbcDriver() + "};Server=127.0.0.1;Port=" + server_.port() +
         ";Database=" + database + ";Uid=patchloom;Pwd=" + password_ + ";" + extra;
}
