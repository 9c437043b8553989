// The column lookup of QtSqlConnection: finds a column in the database's catalogue.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// The ODBC type codes: sql.h, sqlext.h and sqlucode.h (unixODBC's on Linux, the SDK's on
// Windows, which needs windows.h first).
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "database/ColumnType.h"
#include "database/QtSqlDatabase.h"
#include "database/SqlText.h"
#include "interpreter/ScriptError.h"
#include "qt/QtText.h"

namespace {

// The type name of an ODBC type code, in the spelling that ColumnTypeOf gives; a code not
// listed is named by its number.
std::string OdbcTypeName(int code) {
  switch (code) {
    case SQL_CHAR: case SQL_WCHAR: return "char";
    case SQL_VARCHAR: case SQL_WVARCHAR: return "varchar";
    case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR: return "text";
    case SQL_INTEGER: return "integer";
    case SQL_SMALLINT: return "smallint";
    case SQL_BIGINT: return "bigint";
    case SQL_TINYINT: return "tinyint";
    case SQL_BIT: return "bit";
    case SQL_NUMERIC: return "numeric";
    case SQL_DECIMAL: return "decimal";
    case SQL_FLOAT: return "float";
    case SQL_REAL: return "real";
    case SQL_DOUBLE: return "double precision";
    case SQL_DATE: case SQL_TYPE_DATE: return "date";
    case SQL_TIME: case SQL_TYPE_TIME: return "time";
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP: return "timestamp";
    case SQL_BINARY: return "binary";
    case SQL_VARBINARY: return "varbinary";
    case SQL_LONGVARBINARY: return "blob";
    default: return "type " + std::to_string(code);
  }
}

bool HasLength(const std::string& typeName) {
  return typeName == "char" || typeName == "varchar" || typeName == "binary" ||
         typeName == "varbinary";
}

// The field of that name in the record, compared without regard to case as QSqlRecord does.
std::optional<QSqlField> FieldOf(const QSqlRecord& record, const std::string& column) {
  const int index = record.indexOf(ToQt(column));
  if (index < 0) return std::nullopt;
  return record.field(index);
}

DbColumn OdbcColumnOf(const QSqlField& field) {
  DbColumn found;
  found.name = FromQt(field.name());
  found.typeName = OdbcTypeName(field.typeID());
  found.length = HasLength(found.typeName) && field.length() >= 0 ? field.length() : -1;
  found.notNull = field.requiredStatus() == QSqlField::Required;
  return found;
}

// A text as an SQLite string literal.
std::string SqliteLiteral(const std::string& text) {
  std::string literal = "'";
  for (const char c : text) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  return literal + "'";
}

}  // namespace

std::optional<DbColumn> QtSqlConnection::FindColumn(const std::string& table,
                                                    const std::string& column) {
  if (!added_) throw PlatformError("Database", "The connection is not open", kDbFailureCode);
  return TraitsOf(engine_).columnLookup == ColumnLookup::kSqlitePragma
             ? FindSqliteColumn(table, column)
             : FindOdbcColumn(table, column);
}

std::optional<DbColumn> QtSqlConnection::FindSqliteColumn(const std::string& table,
                                                          const std::string& column) {
  const QSqlDatabase db = QSqlDatabase::database(ToQt(name_), false);
  const std::optional<QSqlField> field = FieldOf(db.record(ToQt(table)), column);
  if (!field) return std::nullopt;

  // The record tells a text column from a number but keeps no declared type; the table's own
  // description has it as written.
  QSqlQuery query(db);
  if (!query.exec(ToQt("PRAGMA table_info(" + SqliteLiteral(table) + ")"))) {
    RaiseEngineFailure(query.lastError());
  }
  const QString wanted = field->name();
  while (query.next()) {
    if (query.value(1).toString().compare(wanted, Qt::CaseInsensitive) != 0) continue;
    DbColumn found = ColumnTypeOf(FromQt(query.value(2).toString()));
    found.name = FromQt(query.value(1).toString());
    found.notNull = query.value(3).toInt() != 0;
    return found;
  }
  return std::nullopt;
}

std::optional<DbColumn> QtSqlConnection::FindOdbcColumn(const std::string& table,
                                                        const std::string& column) {
  const QSqlDatabase db = QSqlDatabase::database(ToQt(name_), false);
  const QSqlRecord record = db.record(ToQt(table));
  if (const std::optional<QSqlField> field = FieldOf(record, column)) return OdbcColumnOf(*field);
  if (!record.isEmpty()) return std::nullopt;

  const std::string probe = "SELECT * FROM " + table + " WHERE 1 = 0";
  CheckSingleStatement(probe);
  QSqlQuery query(db);
  // A table that cannot be read this way is taken as one without the column: the ALTER TABLE
  // then gets the database's own answer.
  if (!query.exec(ToQt(probe))) return std::nullopt;
  const std::optional<QSqlField> field = FieldOf(query.record(), column);
  if (!field) return std::nullopt;
  return OdbcColumnOf(*field);
}
