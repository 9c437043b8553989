#pragma once

#include <memory>
#include <string>

/// One connection to the project's database. Every failure is thrown as a PlatformError with the
/// layer's source text, a description and a 32-bit code. Destroying it releases (closes) it.
class DbConnection {
 public:
  virtual ~DbConnection() = default;

  /// Sets the connection mode (3: read/write) before Open.
  virtual void SetMode(int mode) = 0;

  /// Opens the connection described by the connection string.
  virtual void Open(const std::string& connStr, const std::string& user,
                    const std::string& password) = 0;

  /// Executes one SQL text and drops whatever result it gives.
  virtual void Execute(const std::string& sql) = 0;
};

/// Creates connections; the front end chooses the implementation.
class DbConnector {
 public:
  virtual ~DbConnector() = default;
  virtual std::unique_ptr<DbConnection> CreateConnection() = 0;
};
