/*
 * Drives QtSqlConnection directly, without a script: open a connection string, execute one SQL
 * text, and compare the failure as one line of text. Most tests go through the fixture's Run on a
 * new SQLite file, then read the file back to see whether anything changed. Jet and ACE strings
 * lead to SQLite files, and a string with a Driver goes to the ODBC driver manager. The last tests
 * handle connections themselves, to check the order of calls and the release of connection names.
 */
#include "database/QtSqlDatabase.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <filesystem>

#include "DbTestSupport.h"
#include "interpreter/ScriptError.h"
#include "support/TempDir.h"

namespace {

// "source|description|code" of the failure, or "" when the call succeeded.
template <typename Call>
std::string FailureOf(Call call) {
  // Only PlatformError is turned into text; an exception of another type leaves this function and
  // fails the test. An empty result therefore means that the whole call went through.
  try {
    call();
    return "";
  } catch (const PlatformError& e) {
    return e.source() + "|" + e.description() + "|" + std::to_string(e.code());
  }
}

// The password is put in double quotes so that one with a blank, such as "pa ss", stays a single
// value. An empty password leaves the entry out.
std::string Jet(const std::string& dataSource, const std::string& password = "") {
  std::string s = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dataSource + "; ";
  if (!password.empty()) s += "Jet OLEDB:Database Password=\"" + password + "\"; ";
  return s;
}

// Each test has its own folder and a shop.db whose table T starts with the single column id, so a
// changed column list shows what a test wrote.
class QtSqlConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dbPath_ = dir_.str() + "/shop.db";
    MakeSqliteFile(dbPath_, {"CREATE TABLE T (id INTEGER)"});
  }

  // The failure of opening the connection string and executing the SQL text.
  std::string Run(const std::string& connStr, const std::string& sql, int mode = 3) {
    // The mode is set before Open. The default 3 lets the ALTER statements through, and
    // ReadModeDoesNotWrite passes 1. The connection ends with this method, before a test reads the
    // file back.
    QtSqlConnection connection;
    connection.SetMode(mode);
    return FailureOf([&] {
      connection.Open(connStr, "", "");
      connection.Execute(sql);
    });
  }

  TempDir dir_;
  std::string dbPath_;
};

TEST_F(QtSqlConnectionTest, JetStringReachesTheSqliteFileThroughBackslashes) {
  // The path mixes both separators, as in "/dir\shop.db", and still reaches the file made by
  // SetUp. The statement below it also shows that a semicolon at the end is accepted.
  EXPECT_EQ(Run(Jet(dir_.str() + "\\shop.db"), "ALTER TABLE T ADD F varchar(50) NULL"), "");
  EXPECT_EQ(Run("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + dbPath_,
                "ALTER TABLE T ADD G varchar(9) NULL;"),
            "");
  EXPECT_EQ(SqliteColumns(dbPath_, "T"),
            (std::vector<std::string>{"id INTEGER", "F varchar(50)", "G varchar(9)"}));
}

TEST_F(QtSqlConnectionTest, PasswordOfTheJetStringIsNotUsedNorShown) {
  EXPECT_EQ(Run(Jet(dbPath_, "pa ss"), "ALTER TABLE T ADD F varchar(5) NULL"), "");
  // The full text is compared, so it would show if the password had found its way into the
  // message.
  EXPECT_EQ(Run(Jet(dbPath_, "pa ss"), "ALTER TABLE Nope ADD F varchar(5) NULL"),
            "SQLite|Unable to execute statement: no such table: Nope|1");
}

TEST_F(QtSqlConnectionTest, MissingFileIsNotCreated) {
  const std::string missing = dir_.str() + "\\data\\none.db";
  // SQLite by default creates a file that is missing, so the check has to come before the engine
  // opens it. The message keeps the path as it was written, backslashes included.
  EXPECT_EQ(Run(Jet(missing, "pw"), "ALTER TABLE T ADD F varchar(5) NULL"),
            "Database|The database file ( " + missing + " ) does not exist|-2147467259");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "data"));
}

TEST_F(QtSqlConnectionTest, FolderIsNoDatabaseFile) {
  EXPECT_EQ(Run(Jet(dir_.str()), "SELECT 1"),
            "Database|The database path ( " + dir_.str() + " ) does not name a file|-2147467259");
}

TEST_F(QtSqlConnectionTest, AccessFilesAreRefused) {
  const std::string body(2048, '\0');
  // The length 19 is 4 leading bytes plus the 15 characters of "Standard Jet DB". It must be given
  // because the literal starts with a NUL, at which a plain string constructor would stop.
  const std::string jet = dir_.Write("old.mdb", std::string("\0\1\0\0Standard Jet DB", 19) + body);
  const std::string ace =
      dir_.Write("new.accdb", std::string("\0\1\0\0Standard ACE DB", 19) + body);
  for (const std::string& file : {jet, ace}) {
    EXPECT_EQ(Run(Jet(file), "SELECT 1"),
              "Database|The database file ( " + file +
                  " ) is an Access (Jet/ACE) database: this format needs an Access database "
                  "driver, which this platform lacks. Convert it to SQLite or reach it through "
                  "ODBC|-2147467259");
  }
  // The refused file keeps its 19 + 2048 = 2067 bytes.
  EXPECT_EQ(ReadFileBytes(jet).size(), 19 + body.size());
}

TEST_F(QtSqlConnectionTest, DriveLetterPathsAreRefused) {
  EXPECT_EQ(Run(Jet("C:\\Shop\\shop.mdb"), "SELECT 1"),
            "Database|The database path ( C:\\Shop\\shop.mdb ) names a drive; this platform has "
            "no drive letters|-2147467259");
}

TEST_F(QtSqlConnectionTest, FileThatIsNoDatabaseFailsInTheEngine) {
  const std::string text = dir_.Write("notes.db", "just some text that is long enough to matter");
  // SQLite does not read the file's header until the first statement, so Open succeeds and the
  // failure comes from Execute, with the engine's own code 26.
  EXPECT_EQ(Run(Jet(text), "ALTER TABLE T ADD F varchar(5) NULL"),
            "SQLite|Unable to execute statement: file is not a database|26");
}

TEST_F(QtSqlConnectionTest, ReadModeDoesNotWrite) {
  EXPECT_EQ(Run(Jet(dbPath_), "ALTER TABLE T ADD F varchar(5) NULL", 1),
            "SQLite|Unable to fetch row: attempt to write a readonly database|8");
  EXPECT_EQ(SqliteColumns(dbPath_, "T"), std::vector<std::string>{"id INTEGER"});
}

TEST_F(QtSqlConnectionTest, MoreThanOneStatementExecutesNothing) {
  // The whole text is refused, so the valid ALTER in front is not executed either, as the column
  // list below confirms.
  EXPECT_EQ(Run(Jet(dbPath_), "ALTER TABLE T ADD F varchar(5) NULL; DROP TABLE T"),
            "Database|The SQL text holds more than one statement; only one is executed at a "
            "time|-2147467259");
  EXPECT_EQ(SqliteColumns(dbPath_, "T"), std::vector<std::string>{"id INTEGER"});
}

TEST_F(QtSqlConnectionTest, UnknownOdbcDriverHidesTheConnectionString) {
  const std::string connStr = "Driver={No Such Driver};Server=h;Uid=me;Pwd=topsecret;";
  const std::string failure = Run(connStr, "SELECT 1");
  // The driver manager fails while loading the driver library, so no server is contacted. Its
  // message names the driver, but nothing else from the string.
  EXPECT_EQ(failure,
            "ODBC|QODBC: Unable to connect: [unixODBC][Driver Manager]Can't open lib 'No Such "
            "Driver' : file not found|-2147467259");
  EXPECT_EQ(failure.find("topsecret"), std::string::npos);
  EXPECT_EQ(failure.find(connStr), std::string::npos);
}

TEST_F(QtSqlConnectionTest, ExecuteBeforeOpenFails) {
  QtSqlConnection connection;
  EXPECT_EQ(FailureOf([&] { connection.Execute("SELECT 1"); }),
            "Database|The connection is not open|-2147467259");
}

TEST_F(QtSqlConnectionTest, EachConnectionHasItsOwnNameUntilReleased) {
  std::string first;
  std::string second;
  {
    QtSqlConnection a;
    QtSqlConnection b;
    a.Open(Jet(dbPath_), "", "");
    // Both are open at once on the same file. Qt registers connections by name, and adding a
    // second under the same name would replace the first.
    b.Open(Jet(dbPath_), "", "");
    first = a.name();
    second = b.name();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QSqlDatabase::contains(QString::fromStdString(first)));
    EXPECT_TRUE(QSqlDatabase::contains(QString::fromStdString(second)));
  }
  // Leaving the block destroyed both connections, which must also take their names out of Qt's
  // registry.
  EXPECT_FALSE(QSqlDatabase::contains(QString::fromStdString(first)));
  EXPECT_FALSE(QSqlDatabase::contains(QString::fromStdString(second)));

  {  // a connection that failed to open is released as well
    QtSqlConnection failed;
    // The name exists before Open and is read first, so it can be looked up after the failed
    // connection is gone. No notes.db exists in this test's folder, which makes Open fail.
    first = failed.name();
    EXPECT_NE(FailureOf([&] { failed.Open(Jet(dir_.str() + "/notes.db"), "", ""); }), "");
  }
  EXPECT_FALSE(QSqlDatabase::contains(QString::fromStdString(first)));
}

}  // namespace
