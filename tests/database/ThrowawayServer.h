#pragma once

#include <string>
#include <vector>

/// A database server started by one of the test scripts (pg-server.sh, mariadb-server.sh) for
/// the life of the object. The script prints dir=, port= and odbc_driver= lines on start and
/// stops the server itself when this process ends without stopping it.
class ThrowawayServer {
 public:
  explicit ThrowawayServer(std::string script) : script_(std::move(script)) {}
  ~ThrowawayServer();
  ThrowawayServer(const ThrowawayServer&) = delete;
  ThrowawayServer& operator=(const ThrowawayServer&) = delete;

  /// Runs "SCRIPT start PID ARGS..."; false, with the script's reason, when it failed.
  bool Start(const std::vector<std::string>& args, std::string& reason);

  const std::string& port() const { return port_; }
  const std::string& odbcDriver() const { return odbcDriver_; }

 private:
  std::string script_;
  std::string dir_;
  std::string port_;
  std::string odbcDriver_;
};
