#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/Database.h"
#include "database/DbEngines.h"

class QSqlError;

/// A connection over QtSql. A Jet or ACE provider string is served by SQLite (QSQLITE) on the
/// file its Data Source names, which must exist and is never created; an ODBC string goes to the
/// QtSql ODBC driver (QODBC); DbEngines.h has what differs between the engines. Failures:
/// source "Database" for what the layer finds itself, "SQLite" or "ODBC" for the engine's own,
/// with the engine's code where it has a number. Opened in kDbModeRead, the engine refuses
/// every change: SQLite opens the file read-only, and a PostgreSQL or MariaDB/MySQL session is
/// made read-only at once; another ODBC server is only asked through the ODBC access mode,
/// which its driver may ignore.
class QtSqlConnection : public DbConnection {
 public:
  QtSqlConnection();
  ~QtSqlConnection() override;
  QtSqlConnection(const QtSqlConnection&) = delete;
  QtSqlConnection& operator=(const QtSqlConnection&) = delete;

  void SetMode(int mode) override;
  void Open(const std::string& connStr, const std::string& user,
            const std::string& password) override;
  void Execute(const std::string& sql) override;
  /// SQLite: the table's record for the name, PRAGMA table_info for the declared type. ODBC: the
  /// table's record; where the driver's catalogue answers with nothing (MariaDB's does, through
  /// QtSql), the record of a query that selects no row. Types by their ODBC type codes.
  std::optional<DbColumn> FindColumn(const std::string& table,
                                     const std::string& column) override;

  /// The QtSql connection name; unique while the connection exists.
  const std::string& name() const { return name_; }

 private:
  void OpenSqlite(const std::string& dataSource);
  void OpenOdbc(const std::string& odbcConnStr, const std::string& user,
                const std::string& password);
  void AddDatabase();
  void MakeSessionReadOnly();
  void Release();
  std::optional<DbColumn> FindSqliteColumn(const std::string& table, const std::string& column);
  std::optional<DbColumn> FindOdbcColumn(const std::string& table, const std::string& column);
  [[noreturn]] void RaiseEngineFailure(const QSqlError& error) const;

  std::string name_;                 // QtSql connection name
  int mode_ = kDbModeReadWrite;
  bool added_ = false;               // the QtSql connection is registered under name_
  DbEngine engine_ = DbEngine::kOdbc;  // known once opened
  std::vector<std::string> hidden_;  // texts no failure description may show
};

/// Creates QtSqlConnections.
class QtSqlConnector : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override;
};

/// The URI that opens an existing SQLite file read-write (or read-only) and never creates it:
/// "file://" + the absolute path, every byte but letters, digits and -._~/ percent-encoded, and
/// "?mode=rw" or "?mode=ro".
std::string SqliteUri(const std::string& absolutePath, bool readOnly);

/// The database name to give QODBC so that the ODBC driver manager receives odbcConnStr as it
/// is: QODBC puts "DSN=" in front of a string that holds neither "DRIVER=" nor "SERVER=", so the
/// value of its DSN part is moved to the front for it to take. Raises PlatformError ("Database")
/// for a string holding ".dsn", which QODBC would take for a file DSN.
std::string QodbcDatabaseName(const std::string& odbcConnStr);
