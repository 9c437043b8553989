/*
 * Checks how a connection string picks an engine, which of its values are hidden in messages, and
 * how ODBC strings and file paths are rewritten for QtSql and SQLite. The inputs are plain strings
 * and enum values. In the two parameterized tables a case expects either a result or a failure,
 * and a PlatformError is turned into its description, so one string comparison covers both
 * outcomes.
 */
#include "database/ConnectionString.h"

#include <gtest/gtest.h>

#include "database/Database.h"
#include "database/QtSqlDatabase.h"
#include "interpreter/ScriptError.h"
#include "support/CasePrint.h"

namespace {

struct ResolveCase {
  const char* name;
  std::string connStr;
  std::string expected;  // "sqlite:" + Data Source, "odbc:" + the ODBC string, or the failure
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ResolveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) {
  *os << c.name << ": " << CaseText(c.connStr) << ", expected " << CaseText(c.expected);
}

// Folds the outcome into one string. The prefix makes the comparison cover the engine as well as
// the value, and any engine other than kSqlite is shown as "odbc:". The source and code of a
// failure are checked here because the returned description doesn't carry them.
std::string Resolve(const std::string& connStr) {
  try {
    const DbTarget target = ResolveConnStr(connStr);
    return target.engine == DbEngine::kSqlite ? "sqlite:" + target.dataSource
                                              : "odbc:" + target.odbcConnStr;
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.source(), "Database");
    EXPECT_EQ(e.code(), kDbFailureCode);
    return e.description();
  }
}

// Parts are counted from 1 and end at a ";" outside quotes. In PartWithoutEquals the unquoted path
// /p/a;b.db is cut in two, so "b.db" becomes part 3 and is refused, while the quoted path in Ace
// keeps its ";". A doubled quote inside a quoted value stands for one quote, but in TextAfterQuote
// the single quote after pa closes the value and ss is left over.
const ResolveCase kCases[] = {
    {"JetFromBuilder", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Shop\\shop.mdb; ",
     "sqlite:C:\\Shop\\shop.mdb"},
    {"JetWithPassword",
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/a b.db; Jet OLEDB:Database "
     "Password=\"x;y\"\"z\"; ",
     "sqlite:/p/a b.db"},
    {"KeysAnyCase", "provider=MICROSOFT.JET.OLEDB.4.0; data source = /p/x.db ;", "sqlite:/p/x.db"},
    {"Ace", "Provider=Microsoft.ACE.OLEDB.12.0;Data Source='/p/x;1.accdb'", "sqlite:/p/x;1.accdb"},
    {"OdbcDriver", "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;",
     "odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;"},
    {"OdbcDsn", "DSN=shop;UID=me", "odbc:DSN=shop;UID=me"},
    {"MsdasqlDropped", "Provider=MSDASQL;DSN=shop;UID=me", "odbc:DSN=shop;UID=me"},
    {"MsdasqlVersionDroppedAnywhere", "DSN=shop; Provider=MSDASQL.1;UID=me",
     "odbc:DSN=shop;UID=me"},
    {"MsdasqlWithoutSource", "Provider=MSDASQL;UID=me",
     "The connection string names no ODBC driver or data source (Driver=, DSN=)"},
    {"OtherProviderNamed", "Provider=SQLOLEDB;Data Source=srv;Password=pw",
     "The provider ( SQLOLEDB ) is not available on this platform: use a Jet or ACE provider "
     "for an SQLite database file, or an ODBC connection string (Driver= or DSN=)"},
    {"NoProviderNoOdbc", "Data Source=/p/x.db",
     "The connection string names neither a provider nor an ODBC driver or data source "
     "(Driver=, DSN=)"},
    {"JetWithoutDataSource", "Provider=Microsoft.Jet.OLEDB.4.0;",
     "The connection string names no Data Source"},
    {"PartWithoutEquals", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/a;b.db; ",
     "The connection string is not well formed: part 3 has no \"=\""},
    {"UnclosedQuote", "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=\"se;cret",
     "The connection string is not well formed: the quoted value of part 2 is not closed"},
    {"TextAfterQuote",
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/x.db; Jet OLEDB:Database "
     "Password=\"pa\"ss\"; ",
     "The connection string is not well formed: text follows the quoted value of part 3"},
    {"EmptyName", "=x;DSN=a", "The connection string is not well formed: part 1 has no name"},
};

class ResolveConnStrTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveConnStrTest, ChoosesTheEngine) {
  EXPECT_EQ(Resolve(GetParam().connStr), GetParam().expected);
}

// The case name becomes the end of the test name, so it must be unique in the table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ConnStr, ResolveConnStrTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResolveConnStr, CollectsPasswordsForHiding) {
  const DbTarget jet = ResolveConnStr(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x; Jet OLEDB:Database Password=\"a\"\"b\"; ");
  // The secret is the value after unquoting: the outer quotes go and the doubled one becomes
  // single.
  EXPECT_EQ(jet.secrets, std::vector<std::string>{"a\"b"});
  const DbTarget odbc = ResolveConnStr("Driver={X};Uid=me;PWD={p;w}");
  // The braces are removed too, the key matches in capitals, and the Uid value is not collected.
  EXPECT_EQ(odbc.secrets, std::vector<std::string>{"p;w"});
}

TEST(HideSecrets, ReplacesLongestFirst) {
  // The short secret is listed first on purpose. Replacing "abc" first would leave
  // "DSN=a;PWD=***", which the longer secret no longer matches, so "DSN=a" would stay readable.
  // The empty secret must be skipped, as it would match at every position.
  EXPECT_EQ(HideSecrets("conn DSN=a;PWD=abc failed; abc", {"abc", "DSN=a;PWD=abc", ""}),
            "conn *** failed; ***");
  // Every copy, not only the first.
  EXPECT_EQ(HideSecrets("abc then abc and abc", {"abc"}), "*** then *** and ***");
}

TEST(HideSecrets, StarsPutInAreNotSearchedAgain) {
  // Each "*" password used to triple the text: twenty of them made it 3^20 times as long.
  std::string text;
  std::vector<std::string> stars;
  for (int i = 0; i < 20; ++i) {
    text += "Pwd=*;";
    stars.push_back("*");
  }
  std::string hidden;
  for (int i = 0; i < 20; ++i) hidden += "Pwd=***;";
  EXPECT_EQ(HideSecrets(text, stars), hidden);
  // The longer "**" wins at its position and gives one mask. Taking "*" first would give two,
  // "a******b".
  EXPECT_EQ(HideSecrets("a**b", {"*", "**"}), "a***b");
  EXPECT_EQ(HideSecrets("xy", {"x", "y"}), "******");
}

struct QodbcCase {
  const char* name;
  std::string odbcConnStr;
  std::string expected;  // the name given to QODBC, or the failure
};

void PrintTo(const QodbcCase& c, std::ostream* os) {
  *os << c.name << ": " << CaseText(c.odbcConnStr) << ", expected " << CaseText(c.expected);
}

// QtSql's ODBC driver puts "DSN=" before a name that holds neither "Driver=" nor "Server=", so the
// DSN value has to lead without its key: "UID=me;DSN={my shop};PWD=x" becomes "{my
// shop};UID=me;PWD=x". A name with ".dsn" in it gets "FILEDSN=" instead, which is why that text is
// refused elsewhere.
const QodbcCase kQodbcCases[] = {
    {"DriverUnchanged", "Driver={PostgreSQL Unicode};Port=5", "Driver={PostgreSQL Unicode};Port=5"},
    {"ServerUnchanged", "DSN=shop;Server=h", "DSN=shop;Server=h"},
    {"DsnValueMovedToFront", "UID=me;DSN={my shop};PWD=x", "{my shop};UID=me;PWD=x"},
    {"DsnFirst", "DSN=shop;UID=me", "shop;UID=me"},
    {"FileDsn", "UID=me;FILEDSN=/etc/shop.dsn", "/etc/shop.dsn;UID=me;"},
    {"DotDsnElsewhere", "Driver={X};Database=a.dsn",
     "An ODBC connection string that holds the text \".dsn\" outside a FILEDSN= part cannot be "
     "used: the QtSql ODBC driver would take it for a file DSN"},
    {"BlankBeforeEquals", "Driver = {X};Port=5",
     "The ODBC connection string cannot be used: write Driver= or DSN= with nothing between the "
     "name and the \"=\""},
};

class QodbcNameTest : public ::testing::TestWithParam<QodbcCase> {};

TEST_P(QodbcNameTest, DriverManagerGetsTheStringAsWritten) {
  std::string got;
  try {
    got = QodbcDatabaseName(GetParam().odbcConnStr);
  } catch (const PlatformError& e) {
    got = e.description();
  }
  EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Qodbc, QodbcNameTest, ::testing::ValuesIn(kQodbcCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteUri, EncodesEveryByteButPlainOnes) {
  // In a URI "?" would start the query, "#" the fragment and "%" an escape, so each must be
  // encoded to stay part of the path. With mode=rw SQLite opens an existing file but does not
  // create one.
  EXPECT_EQ(SqliteUri("/p/a b%?#\xe9.db", false), "file:///p/a%20b%25%3F%23%E9.db?mode=rw");
  // The path follows an empty authority, hence four slashes. With only two, "srv" would be read as
  // the authority.
  EXPECT_EQ(SqliteUri("//srv/x.db", true), "file:////srv/x.db?mode=ro");
}

}  // namespace

namespace {

// MariaDB's driver names its server "MariaDB", which QtSql does not know: the version tells.
TEST(DbEngines, TheOdbcServerIsKnownByWhatQtSqlSaysOrByItsVersion) {
  // The version matters only for kOther here: text naming MariaDB selects kMariaDb, while an empty
  // or purely numeric version stays kOdbc.
  const struct {
    QtDbmsKind kind;
    const char* version;
    DbEngine engine;
  } cases[] = {
      {QtDbmsKind::kPostgreSql, "", DbEngine::kPostgreSql},
      {QtDbmsKind::kMySql, "8.0.36", DbEngine::kMariaDb},
      {QtDbmsKind::kOther, "10.11.19-MariaDB-0+deb12u1", DbEngine::kMariaDb},
      {QtDbmsKind::kOther, "", DbEngine::kOdbc},
      {QtDbmsKind::kOther, "16.00.1000", DbEngine::kOdbc},
  };
  for (const auto& c : cases) EXPECT_EQ(OdbcEngineOf(c.kind, c.version), c.engine) << c.version;
}

}  // namespace
