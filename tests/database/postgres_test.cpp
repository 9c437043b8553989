// AddField against a real PostgreSQL server reached through its ODBC driver.
#include <gtest/gtest.h>

#include <stdexcept>

#include "DbTestSupport.h"
#include "PgServer.h"
#include "database/AddFieldState.h"
#include "database/QtSqlDatabase.h"
#include "interpreter/PlaceholderTable.h"
#include "support/RunHarness.h"

namespace {

// Each test gets a new fixture object and starts its own server_. Most tests create shop_users
// without dropping it and rely on that.
class PostgresTest : public ::testing::Test {
 protected:
  // Without a server the test fails in CI and is skipped elsewhere. FAIL() returns from SetUp, so
  // only one of the two outcomes is reported.
  void SetUp() override {
    std::string reason;
    if (server_.Start(reason)) return;
    if (InCi()) FAIL() << "CI needs the PostgreSQL test server, which did not start: " << reason;
    GTEST_SKIP() << "These tests need a throwaway PostgreSQL server (postgresql and "
                    "odbc-postgresql, see scripts/install-deps.sh), which could not be started: "
                 << reason;
  }

  // Runs the statements on a QtSql connection of the test's own; rows of the last one, each a
  // text of its columns joined with "|".
  std::vector<std::string> Sql(const std::vector<std::string>& statements) {
    return ExecOdbc(server_.OdbcConnStr(), statements);
  }

  // An integer column has no maximum length; that NULL shows up as 0 in the joined text, as in
  // "id|integer|0|YES". The query does not name a schema, so the table name must not occur in a
  // second one.
  std::vector<std::string> Columns(const std::string& table) {
    return Sql({"SELECT column_name, data_type, character_maximum_length, is_nullable FROM "
                "information_schema.columns WHERE table_name = '" + table +
                "' ORDER BY ordinal_position"});
  }

  RunOutcome RunCmd(const std::string& connStr, const std::string& body) {
    h_.dir.Write("Config.inc", "Const STR_CONNECTION_STRING = \"" + connStr + "\"\r\n");
    cmd_ = h_.dir.Write("main.tbt", "Proc P\r\n" + body + "End Proc\r\n");
    return h_.Process(cmd_, h_.dir.str());
  }

  PgServer server_;
  std::shared_ptr<DbLog> log_ = std::make_shared<DbLog>();
  // Must stay declared after log_, which its initializer uses. Statements pass through the
  // recorder to the real connector.
  RunHarness h_{std::make_unique<RecordingConnector>(log_, std::make_unique<QtSqlConnector>())};
  std::string cmd_;
};

TEST_F(PostgresTest, AddFieldAddsColumnsOverOdbc) {
  Sql({"CREATE TABLE shop_users (id integer)"});
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(),
                   "#Len# = \"80\"\r\n"
                   "AddField(\"shop_users\", \"login\", \"varchar(50)\")\r\n"
                   "AddField(\"shop_users\", \"email\", \"varchar(#Len#) NOT NULL\")\r\n"),
            RunOutcome::kSuccess);
  EXPECT_EQ(h_.LastBoxText(), "'P' has been processed successfully.");
  // #Len# was set to 80 by the script, hence the length of email. The login type leaves NULL open
  // and the column comes out nullable.
  EXPECT_EQ(Columns("shop_users"),
            (std::vector<std::string>{"id|integer|0|YES", "login|character varying|50|YES",
                                      "email|character varying|80|NO"}));
  // One connection for each of the two AddField statements, with no overlap between them.
  EXPECT_EQ(log_->created, 2);
  EXPECT_EQ(log_->maxLive, 1);
}

TEST_F(PostgresTest, FailingSecondStatementLeavesTheFirstColumn) {
  Sql({"CREATE TABLE shop_users (id integer)"});
  // The ODBC provider named in front is dropped before the driver manager sees the string.
  EXPECT_EQ(RunCmd("Provider=MSDASQL;" + server_.OdbcConnStr(),
                   "AddField(\"shop_users\", \"login\", \"varchar(50)\")\r\n"
                   "AddField(\"no_such_table\", \"login\", \"varchar(50)\")\r\n"),
            RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(),
            "ODBC : QODBC: Unable to execute statement: ERROR: relation \"no_such_table\" does "
            "not exist; Error while executing the query (1)\r\n\r\n"
            ">>> AddField(\"no_such_table\", \"login\", \"varchar(50)\")\r\n\r\n" +
                cmd_ + ", line 3");
  // The first ALTER is not rolled back when a later statement of the script fails, so login stays.
  EXPECT_EQ(Columns("shop_users"),
            (std::vector<std::string>{"id|integer|0|YES", "login|character varying|50|YES"}));
  // The connection of the failed statement has been released as well.
  EXPECT_EQ(log_->live, 0);
}

TEST_F(PostgresTest, SecondStatementIsNeverSent) {
  Sql({"CREATE TABLE shop_users (id integer)"});
  // With #Len# filled in, the type reads "varchar(5) NULL; DROP TABLE shop_users; --)", so the
  // text holds a second statement behind the first semicolon.
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(),
                   "#Len# = \"5) NULL; DROP TABLE shop_users; --\"\r\n"
                   "AddField(\"shop_users\", \"login\", \"varchar(#Len#)\")\r\n"),
            RunOutcome::kFailed);
  // The source is "Database" and not "ODBC": the text is refused before it gets to the driver. The
  // statement is quoted as written in the script, with #Len# not filled in.
  EXPECT_EQ(h_.LastBoxText(),
            "Database : The SQL text holds more than one statement; only one is executed at a "
            "time (-2147467259)\r\n\r\n"
            ">>> AddField(\"shop_users\", \"login\", \"varchar(#Len#)\")\r\n\r\n" +
                cmd_ + ", line 3");
  // The table still exists and has no new column, so neither half of the text was executed.
  EXPECT_EQ(Columns("shop_users"), std::vector<std::string>{"id|integer|0|YES"});
}

TEST_F(PostgresTest, FailureTextShowsNoPasswordNorConnectionString) {
  // The server quotes the database name, which here is the password as well.
  const std::string connStr = server_.OdbcConnStr("Tops3cret", "Pwd=Tops3cret;");
  EXPECT_EQ(RunCmd(connStr, "AddField(\"t\", \"f\", \"varchar(5)\")\r\n"), RunOutcome::kFailed);
  // The whole text is compared, so a password or connection string in any part of it would fail
  // the test. The port is taken from the server object instead of being fixed in the expected
  // text.
  EXPECT_EQ(h_.LastBoxText(),
            "ODBC : QODBC: Unable to connect: connection to server at \"127.0.0.1\", port " +
                server_.port() +
                " failed: FATAL:  database \"***\" does not exist (101)\r\n\r\n"
                ">>> AddField(\"t\", \"f\", \"varchar(5)\")\r\n\r\n" +
                cmd_ + ", line 2");
}

// The ODBC driver ignores the read-only access mode; the session itself refuses every change.
TEST_F(PostgresTest, DryRunOpensAReadOnlySession) {
  Sql({"CREATE TABLE shop_users (id integer)"});
  ExpectDryRunRefusesEveryChange(server_.OdbcConnStr(), "shop_users",
                                 "in a read-only transaction");
  // Read on a separate connection: the refused changes left neither a column nor a row behind.
  EXPECT_EQ(Columns("shop_users"), std::vector<std::string>{"id|integer|0|YES"});
  EXPECT_EQ(Sql({"SELECT count(*) FROM shop_users"}), std::vector<std::string>{"0"});
}

TEST_F(PostgresTest, ExistingColumnIsFoundInTheCatalogue) {
  Sql({"CREATE TABLE shop_users (id integer, login varchar(50), age integer)"});
  h_.run.options.For<AddFieldOptions>().existingColumn = ExistingColumnRule::kSkip;
  // The login column matches in name and type and is skipped, while email is missing and gets
  // added. The run succeeds with both in one script.
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(),
                   "AddField(\"shop_users\", \"login\", \"varchar(50)\")\r\n"
                   "AddField(\"shop_users\", \"email\", \"varchar(80)\")\r\n"),
            RunOutcome::kSuccess);
  EXPECT_EQ(h_.ui.notes, std::vector<std::string>{"AddField skipped: the column ( "
                                                  "shop_users.login ) already exists as "
                                                  "varchar(50) NULL"});
  // Checked before the next run, while the log holds this run alone: the skipped column sent no
  // ALTER.
  EXPECT_EQ(log_->executed,
            std::vector<std::string>{"ALTER TABLE shop_users ADD email varchar(80) NULL"});
  // A column of the same name but another type is a failure even under the skip rule: age is an
  // integer and the script asks for varchar(5).
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(), "AddField(\"shop_users\", \"age\", \"varchar(5)\")\r\n"),
            RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(),
            "The column ( shop_users.age ) already exists as integer NULL, not as varchar(5) "
            "NULL\r\n\r\n>>> AddField(\"shop_users\", \"age\", \"varchar(5)\")\r\n\r\n" +
                cmd_ + ", line 2");
}

}  // namespace
