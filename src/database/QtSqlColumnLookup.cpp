// The column lookup of QtSqlConnection: finds a column in the database's catalogue.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "database/ColumnType.h"
#include "database/QtSqlDatabase.h"
#include "database/SqlText.h"
#include "interpreter/ScriptError.h"
#include "qt/QtText.h"

namespace {

// The type name of an ODBC type code (sql.h, sqlext.h and sqlucode.h), in the spelling that
// ColumnTypeOf gives; a code not listed is named by its number.
std::string OdbcTypeName(int code) {
  switch (code) {
    case 1: case -8: return "char";          // SQL_CHAR, SQL_WCHAR
    case 12: case -9: return "varchar";      // SQL_VARCHAR, SQL_WVARCHAR
    case -1: case -10: return "text";        // SQL_LONGVARCHAR, SQL_WLONGVARCHAR
    case 4: return "integer";                // SQL_INTEGER
    case 5: return "smallint";
    case -5: return "bigint";
    case -6: return "tinyint";
    case -7: return "bit";
    case 2: return "numeric";
    case 3: return "decimal";
    case 6: return "float";
    case 7: return "real";
    case 8: return "double precision";
    case 9: case 91: return "date";
    case 10: case 92: return "time";
    case 11: case 93: return "timestamp";
    case -2: return "binary";
    case -3: return "varbinary";
    case -4: return "blob";                  // SQL_LONGVARBINARY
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
