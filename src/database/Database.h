#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// Connection modes, as SetMode takes them.
inline constexpr int kDbModeRead = 1;
inline constexpr int kDbModeReadWrite = 3;

/// The code of a failure that the database layer finds itself (rather than the engine), and of
/// any engine failure that has no numeric code of its own: the generic failure code 0x80004005.
inline constexpr std::int32_t kDbFailureCode = -2147467259;

/// A column as the database's catalogue describes it.
struct DbColumn {
  std::string name;       // as the catalogue spells it
  std::string typeName;   // lower case, without a length: "varchar", "char", "integer", ...
  int length = -1;        // the declared length; -1 when the type has none, -2 when unreadable
  bool notNull = false;   // the column refuses NULL
};

/// One connection to the project's database. Every failure is thrown as a PlatformError with the
/// layer's source text, a description and a 32-bit code; no description holds the connection
/// string or a password. Destroying the connection releases (closes) it.
class DbConnection {
 public:
  virtual ~DbConnection() = default;

  /// Sets the connection mode (kDbModeReadWrite or kDbModeRead) before Open.
  virtual void SetMode(int mode) = 0;

  /// Opens the connection described by the connection string; user and password, when not
  /// empty, are given to the engine besides what the string holds.
  virtual void Open(const std::string& connStr, const std::string& user,
                    const std::string& password) = 0;

  /// Executes one SQL statement and drops whatever result it gives. A text that holds more than
  /// one statement is refused before anything is executed.
  virtual void Execute(const std::string& sql) = 0;

  /// The column of the table, looked up in the database's catalogue with the name compared
  /// without regard to case; nullopt when the table has no such column or does not exist.
  virtual std::optional<DbColumn> FindColumn(const std::string& table,
                                             const std::string& column) = 0;
};

/// Creates connections; the front end chooses the implementation.
class DbConnector {
 public:
  virtual ~DbConnector() = default;

  /// A new, closed connection.
  virtual std::unique_ptr<DbConnection> CreateConnection() = 0;
};
