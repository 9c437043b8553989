#pragma once

#include <string>

/// A throwaway MariaDB server on 127.0.0.1, started by mariadb-server.sh for the life of the
/// object, with a database "shop" and a user "patchloom"; the script also stops it when this
/// process ends without stopping it.
class MariaDbServer {
 public:
  explicit MariaDbServer(std::string password) : password_(std::move(password)) {}
  ~MariaDbServer();
  MariaDbServer(const MariaDbServer&) = delete;
  MariaDbServer& operator=(const MariaDbServer&) = delete;

  /// Starts the server; false, with the reason, when it cannot be started here.
  bool Start(std::string& reason);

  /// An ODBC connection string for the database as the user "patchloom", ending with ";" and
  /// then `extra`.
  std::string OdbcConnStr(const std::string& database = "shop", const std::string& extra = "") const;

  const std::string& port() const { return port_; }

 private:
  std::string password_;
  std::string dir_;
  std::string port_;
  std::string odbcDriver_;
};
