#pragma once

#include <string>

#include "ThrowawayServer.h"

/// A throwaway MariaDB server on 127.0.0.1, started by mariadb-server.sh for the life of the
/// object, with a database "shop" and a user "patchloom"; the script also stops it when this
/// process ends without stopping it.
class MariaDbServer {
 public:
  explicit MariaDbServer(std::string password);

  /// Starts the server; false, with the reason, when it cannot be started here.
  bool Start(std::string& reason) { return server_.Start({password_}, reason); }

  /// An ODBC connection string for the database as the user "patchloom", ending with ";" and
  /// then `extra`.
  std::string OdbcConnStr(const std::string& database = "shop", const std::string& extra = "") const;

  const std::string& port() const { return server_.port(); }

 private:
  std::string password_;
  ThrowawayServer server_;
};
