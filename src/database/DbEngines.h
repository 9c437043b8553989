#pragma once

#include <string_view>

/// The database engines that a connection string can lead to on this platform.
enum class DbEngine {
  kSqlite,      // an SQLite file: what a Jet or ACE provider string names
  kPostgreSql,  // PostgreSQL through its ODBC driver
  kMariaDb,     // MariaDB or MySQL through the MariaDB ODBC driver
  kOdbc,        // any other server behind an ODBC driver, and every ODBC string until connected
};

/// How a connection looks a column up in the database's catalogue.
enum class ColumnLookup {
  kSqlitePragma,   // the table's record, PRAGMA table_info for the type as it was declared
  kOdbcCatalogue,  // the ODBC catalogue, or the record of a query that selects no row
};

/// What differs between the engines, in one table (DbEngines.cpp): everything else of a
/// connection is the same for each.
struct DbEngineTraits {
  DbEngine engine;
  const char* name;           // for people: "SQLite", "PostgreSQL", "MariaDB/MySQL", "ODBC"
  const char* qtDriver;       // the QtSql driver that serves it
  const char* failureSource;  // the source of the engine's own failures in a report
  ColumnLookup columnLookup;
  const char* connectOptions;  // the QtSql connect options of every connection
  // What a connection opened to read only is given besides, so that the engine refuses every
  // change: connect options (SQLite keeps its own; ODBC's access mode is a hint, which the
  // PostgreSQL and MariaDB drivers ignore), and a statement run at once after the open that
  // the server keeps for the session ("" for none).
  const char* readOnlyConnectOptions;
  const char* readOnlySessionSql;
};

/// The row of the engine.
const DbEngineTraits& TraitsOf(DbEngine engine);

/// What QtSql's ODBC driver makes of the server's name (QSqlDriver::dbmsType).
enum class QtDbmsKind { kPostgreSql, kMySql, kOther };

/// The engine behind a connected ODBC driver: what QtSql made of the server's name and, where
/// it knows none (MariaDB's driver names its server "MariaDB"), the server's version text
/// (empty when it could not be asked).
DbEngine OdbcEngineOf(QtDbmsKind kind, std::string_view version);
