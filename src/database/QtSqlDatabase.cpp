#include "database/QtSqlDatabase.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "database/ConnectionString.h"
#include "database/SqlText.h"
#include "interpreter/Blanks.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "qt/QtText.h"

namespace {

[[noreturn]] void RaiseLayerFailure(const std::string& description) {
  throw PlatformError("Database", description, kDbFailureCode);
}

std::string NewConnectionName() {
  // One counter serves the whole process, and being atomic it never gives two threads the same
  // number. The test below also passes over a name that other code has registered with QtSql.
  static std::atomic<unsigned long long> counter{0};
  for (;;) {
    std::string name = "patchloom-db-" + std::to_string(++counter);
    if (!QSqlDatabase::contains(ToQt(name))) return name;
  }
}

[[maybe_unused]] bool HasDriveLetter(const std::string& path) {  // not on Windows
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Every Jet (Access 97 to 2003) and ACE (2007 and later) file starts with one of these.
bool HasAccessSignature(const std::filesystem::path& file) {
  // The length is given because the signature holds zero bytes, at which a plain C string would
  // end: 4 bytes and 15 letters and blanks make 19.
  static constexpr std::string_view kJet("\x00\x01\x00\x00Standard Jet DB", 19);
  static constexpr std::string_view kAce("\x00\x01\x00\x00Standard ACE DB", 19);
  std::ifstream in(file, std::ios::binary);
  char head[19] = {};
  in.read(head, sizeof head);
  // A file shorter than the signature, an empty one included, is not an Access file.
  if (in.gcount() != static_cast<std::streamsize>(sizeof head)) return false;
  const std::string_view start(head, sizeof head);
  return start == kJet || start == kAce;
}

void RequireDriver(const char* driver) {
  // Tested beforehand because addDatabase does not throw for a missing driver but hands back an
  // invalid connection.
  if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(driver))) {
    RaiseLayerFailure(std::string("The QtSql driver ") + driver + " is not installed");
  }
}

// An engine text on one line: its line breaks, and the blanks around them, become one blank.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  bool pendingBreak = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      while (!line.empty() && IsSpaceOrTab(line.back())) line.pop_back();
      // The blank for a break is written only when more text follows, so breaks at the start or
      // the end leave nothing: "a \r\n b" becomes "a b".
      pendingBreak = !line.empty();
    } else if (pendingBreak && IsSpaceOrTab(c)) {
      // blanks after a break are dropped
    } else {
      if (pendingBreak) line += ' ';
      pendingBreak = false;
      line += c;
    }
  }
  while (!line.empty() && IsSpaceOrTab(line.back())) line.pop_back();
  return line;
}

bool ContainsNoCase(const std::string& text, std::string_view part) {
  // Only the text is lowered, so the part must be given in lower case.
  return AsciiLower(text).find(part) != std::string::npos;
}

}  // namespace

// The absolute path as a file URI takes it: "/" between names, and a drive letter after a "/"
// of its own ("/C:/data/shop.db").
static std::string UriPathOf(const std::filesystem::path& file) {
  const std::u8string generic = file.generic_u8string();
  std::string path(generic.begin(), generic.end());
  if (!path.empty() && path.front() != '/') path.insert(0, "/");
  return path;
}

std::string SqliteUri(const std::string& absolutePath, bool readOnly) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // At worst each byte becomes three characters; the 8 are for "?mode=ro" or "?mode=rw".
  uri.reserve(uri.size() + absolutePath.size() * 3 + 8);
  for (const char ch : absolutePath) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += ch;
    } else {
      // A "?" or "#" in a file name would otherwise end the path, and a "%" would start an escape.
      // A blank becomes %20. The unsigned copy of the byte keeps the table index in range for
      // bytes above 0x7F.
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  uri += readOnly ? "?mode=ro" : "?mode=rw";
  return uri;
}

std::string QodbcDatabaseName(const std::string& odbcConnStr) {
  // QtSql's ODBC driver itself puts "FILEDSN=" or "DSN=" before a name that it takes for a data
  // source. The key is therefore dropped and its value moved to the front: "UID=u;DSN=x" becomes
  // "x;UID=u;".
  const auto moveToFront = [&odbcConnStr](std::string_view key) {
    for (const ConnStrPart& part : ParseConnStr(odbcConnStr)) {
      if (AsciiLower(part.key) != key) continue;
      return odbcConnStr.substr(part.valueBegin, part.valueEnd - part.valueBegin) + ";" +
             odbcConnStr.substr(0, part.begin) + odbcConnStr.substr(part.end);
    }
    // Empty means that the key is absent. A part that is found gives at least a ";", even when its
    // value is empty.
    return std::string();
  };
  // The tests come in the driver's own order, where ".dsn" anywhere in the name goes before
  // Driver= and Server=.
  if (ContainsNoCase(odbcConnStr, ".dsn")) {
    std::string name = moveToFront("filedsn");
    if (name.empty()) {
      RaiseLayerFailure(
          "An ODBC connection string that holds the text \".dsn\" outside a FILEDSN= part "
          "cannot be used: the QtSql ODBC driver would take it for a file DSN");
    }
    return name;
  }
  // The raw text is searched, not the parsed keys, because the driver does the same. "Driver ="
  // with a blank does not match and ends in the failure below unless there is a DSN part.
  if (ContainsNoCase(odbcConnStr, "driver=") || ContainsNoCase(odbcConnStr, "server=")) {
    return odbcConnStr;
  }
  std::string name = moveToFront("dsn");
  if (name.empty()) {
    RaiseLayerFailure(
        "The ODBC connection string cannot be used: write Driver= or DSN= with nothing between "
        "the name and the \"=\"");
  }
  return name;
}

QtSqlConnection::QtSqlConnection() : name_(NewConnectionName()) {}

QtSqlConnection::~QtSqlConnection() { Release(); }

void QtSqlConnection::Release() {
  if (!added_) return;
  {
    // The false keeps QtSql from opening a closed connection merely to hand out its handle.
    QSqlDatabase db = QSqlDatabase::database(ToQt(name_), false);
    db.close();
  }  // no handle may outlive removeDatabase
  QSqlDatabase::removeDatabase(ToQt(name_));
  added_ = false;
}

void QtSqlConnection::SetMode(int mode) { mode_ = mode; }

void QtSqlConnection::Open(const std::string& connStr, const std::string& user,
                           const std::string& password) {
  // The name is used again for the new connection, so the old one must be removed first.
  Release();
  // The list starts anew with each Open and is filled before the engine is called, so that even a
  // failure of the open itself is filtered.
  hidden_ = {connStr};
  if (!password.empty()) hidden_.push_back(password);
  const DbTarget target = ResolveConnStr(connStr);
  // Password values are listed by themselves as well, since an engine may quote one without the
  // rest of the string.
  hidden_.insert(hidden_.end(), target.secrets.begin(), target.secrets.end());
  // Set before the open, because AddDatabase and RaiseEngineFailure look up their traits by it.
  engine_ = target.engine;
  if (engine_ == DbEngine::kSqlite) {
    OpenSqlite(target.dataSource);
  } else {
    hidden_.push_back(target.odbcConnStr);
    OpenOdbc(target.odbcConnStr, user, password);
  }
}

// Registers the QtSql connection with the engine's driver and connect options.
void QtSqlConnection::AddDatabase() {
  const DbEngineTraits& traits = TraitsOf(engine_);
  RequireDriver(traits.qtDriver);
  QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(traits.qtDriver), ToQt(name_));
  // Set once the name is registered, not once the open succeeds, so that Release also removes a
  // connection whose open failed.
  added_ = true;
  std::string options = traits.connectOptions;
  if (mode_ == kDbModeRead && *traits.readOnlyConnectOptions != '\0') {
    // Options are separated by ";": a read-only SQLite connection gets
    // "QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY", while ODBC, with no options of its own, gets the
    // attribute without a leading ";".
    options += (options.empty() ? "" : ";") + std::string(traits.readOnlyConnectOptions);
  }
  db.setConnectOptions(QString::fromLatin1(options.c_str()));
}

void QtSqlConnection::OpenSqlite(const std::string& dataSource) {
#ifndef _WIN32
  // A Windows drive would name a folder relative to the working directory here.
  if (HasDriveLetter(dataSource)) {
    RaiseLayerFailure("The database path ( " + dataSource +
                      " ) names a drive; this platform has no drive letters");
  }
#endif
  std::error_code ec;
  std::filesystem::path file = std::filesystem::absolute(NativePath(dataSource), ec);
  if (ec) file = NativePath(dataSource);

  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    RaiseLayerFailure("The database file ( " + dataSource + " ) does not exist");
  }
  if (!std::filesystem::is_regular_file(status)) {
    RaiseLayerFailure("The database path ( " + dataSource + " ) does not name a file");
  }
  if (HasAccessSignature(file)) {
    RaiseLayerFailure("The database file ( " + dataSource +
                      " ) is an Access (Jet/ACE) database: this format needs an Access "
                      "database driver, which this platform lacks. Convert it to SQLite or "
                      "reach it through ODBC");
  }
  AddDatabase();
  QSqlDatabase db = QSqlDatabase::database(ToQt(name_), false);
  // The URI's mode=rw opens an existing file only: a file removed since the test above is not
  // created anew.
  db.setDatabaseName(ToQt(SqliteUri(UriPathOf(file), mode_ == kDbModeRead)));
  if (!db.open()) RaiseEngineFailure(db.lastError());
}

void QtSqlConnection::OpenOdbc(const std::string& odbcConnStr, const std::string& user,
                               const std::string& password) {
  std::string databaseName = QodbcDatabaseName(odbcConnStr);
  hidden_.push_back(databaseName);
  // An empty last part means nothing to ODBC, but MariaDB's driver cannot parse a string that
  // ends with ";" when it comes through the wide-character call that QtSql uses.
  const std::size_t lastText = databaseName.find_last_not_of("; ");
  // In "x;UID=u; ;" the last text is the u at 6, the first ";" after it is at 7, and the cut
  // leaves "x;UID=u". A string of nothing but separators is searched from its start.
  const std::size_t firstSeparator =
      databaseName.find(';', lastText == std::string::npos ? 0 : lastText + 1);
  if (firstSeparator != std::string::npos) databaseName.erase(firstSeparator);
  AddDatabase();
  QSqlDatabase db = QSqlDatabase::database(ToQt(name_), false);
  db.setDatabaseName(ToQt(databaseName));
  if (!db.open(ToQt(user), ToQt(password))) RaiseEngineFailure(db.lastError());
  // This needs the open connection, since both the server's kind and the statement come from the
  // live session.
  if (mode_ == kDbModeRead) MakeSessionReadOnly();
}

// The ODBC drivers take the read-only access mode as a hint and ignore it, so the server is
// told for the session, in its own words; a server not in the table keeps the hint alone.
void QtSqlConnection::MakeSessionReadOnly() {
  const QSqlDatabase db = QSqlDatabase::database(ToQt(name_), false);
  const QSqlDriver::DbmsType dbms = db.driver()->dbmsType();
  const QtDbmsKind kind = dbms == QSqlDriver::PostgreSQL   ? QtDbmsKind::kPostgreSql
                          : dbms == QSqlDriver::MySqlServer ? QtDbmsKind::kMySql
                                                            : QtDbmsKind::kOther;
  std::string version;
  if (kind == QtDbmsKind::kOther) {
    QSqlQuery query(db);
    // A server that does not know this query is no failure: the version stays empty and the engine
    // remains kOdbc.
    if (query.exec(QStringLiteral("SELECT VERSION()")) && query.next()) {
      version = FromQt(query.value(0).toString());
    }
  }
  // Reached in read mode only; a read-write ODBC connection keeps kOdbc.
  engine_ = OdbcEngineOf(kind, version);
  const std::string sql = TraitsOf(engine_).readOnlySessionSql;
  if (sql.empty()) return;
  QSqlQuery query(db);
  // A refused statement makes Open fail rather than leave a session that still takes changes.
  if (!query.exec(ToQt(sql))) RaiseEngineFailure(query.lastError());
}

void QtSqlConnection::Execute(const std::string& sql) {
  if (!added_) RaiseLayerFailure("The connection is not open");
  // The check comes before the text reaches the engine, so a refused text has no effect.
  CheckSingleStatement(sql);
  const QSqlDatabase db = QSqlDatabase::database(ToQt(name_), false);
  // The query and the handle are local, so neither is left when Release removes the connection.
  QSqlQuery query(db);
  if (!query.exec(ToQt(sql))) RaiseEngineFailure(query.lastError());
}

void QtSqlConnection::RaiseEngineFailure(const QSqlError& error) const {
  // Drivers may quote what they were given; the connection string and passwords stay hidden.
  const std::string driverText = OneLine(HideSecrets(FromQt(error.driverText()), hidden_));
  // Secrets are hidden before the line breaks are joined: a secret that holds a break or blanks
  // around one would no longer match afterwards.
  const std::string databaseText = OneLine(HideSecrets(FromQt(error.databaseText()), hidden_));
  std::string description = driverText;
  if (!databaseText.empty()) description += (description.empty() ? "" : ": ") + databaseText;
  if (description.empty()) description = "Unknown failure";

  // Some engines give a state text instead of a number, and a failure must not read as code 0.
  const QString native = error.nativeErrorCode();
  bool numeric = false;
  const int code = native.toInt(&numeric);
  // A native code 1062 is passed on as the number. "HY000" is no number, so it is added as "
  // [HY000]" and the code becomes kDbFailureCode, as it does for 0 or an empty code.
  if (!numeric && !native.isEmpty()) {
    description += " [" + HideSecrets(FromQt(native), hidden_) + "]";
  }
  throw PlatformError(TraitsOf(engine_).failureSource, description,
                      numeric && code != 0 ? code : kDbFailureCode);
}

std::unique_ptr<DbConnection> QtSqlConnector::CreateConnection() {
  return std::make_unique<QtSqlConnection>();
}
