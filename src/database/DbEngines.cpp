/*
 * Holds the fixed table of what differs between the engines and picks the row for a connected ODBC
 * server. TraitsOf returns a reference into that static table, so callers may keep it.
 * OdbcEngineOf narrows the general ODBC entry to PostgreSQL or MariaDB, whose rows carry a
 * read-only statement.
 */
#include "database/DbEngines.h"

#include <iterator>

#include "database/ConnectionString.h"

namespace {

constexpr const char* kOdbcReadOnlyAttribute = "SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY";

constexpr DbEngineTraits kEngines[] = {
    // The file is named by a URI, whose mode opens an existing file only (SqliteUri).
    {DbEngine::kSqlite, "SQLite", "QSQLITE", "SQLite", ColumnLookup::kSqlitePragma,
     "QSQLITE_OPEN_URI", "QSQLITE_OPEN_READONLY", ""},
    {DbEngine::kPostgreSql, "PostgreSQL", "QODBC", "ODBC", ColumnLookup::kOdbcCatalogue, "",
     kOdbcReadOnlyAttribute, "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"},
    {DbEngine::kMariaDb, "MariaDB/MySQL", "QODBC", "ODBC", ColumnLookup::kOdbcCatalogue, "",
     kOdbcReadOnlyAttribute, "SET SESSION TRANSACTION READ ONLY"},
    {DbEngine::kOdbc, "ODBC", "QODBC", "ODBC", ColumnLookup::kOdbcCatalogue, "",
     kOdbcReadOnlyAttribute, ""},
};

}  // namespace

const DbEngineTraits& TraitsOf(DbEngine engine) {
  for (const DbEngineTraits& traits : kEngines) {
    if (traits.engine == engine) return traits;
  }
  // An engine without a row gets the last one, so the general ODBC row must stay at the end.
  return kEngines[std::size(kEngines) - 1];
}

DbEngine OdbcEngineOf(QtDbmsKind kind, std::string_view version) {
  if (kind == QtDbmsKind::kPostgreSql) return DbEngine::kPostgreSql;
  // An empty version matches nothing and leads to kOdbc.
  if (kind == QtDbmsKind::kMySql || AsciiLower(version).find("mariadb") != std::string::npos) {
    return DbEngine::kMariaDb;
  }
  return DbEngine::kOdbc;
}
