#pragma once

#include <string>

#include "ThrowawayServer.h"

/// A throwaway PostgreSQL server on 127.0.0.1, started by pg-server.sh for the life of the
/// object; the script also stops it when this process ends without stopping it.
class PgServer {
 public:
  PgServer();

  /// Starts the server; false, with the reason, when it cannot be started here.
  bool Start(std::string& reason) { return server_.Start({}, reason); }

  /// An ODBC connection string for the database as the superuser, ending with ";" + extra.
  std::string OdbcConnStr(const std::string& database = "postgres",
                          const std::string& extra = "") const;

  const std::string& port() const { return server_.port(); }

 private:
  ThrowawayServer server_;
};

/// Whether this is a CI run (CI=true), where a test that needs the server must not skip.
bool InCi();
