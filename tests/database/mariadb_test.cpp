// AddField against a real MariaDB server reached through its ODBC driver, as most PHP sites
// keep their data: in the run itself and through patchloom-run.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <regex>
#include <stdexcept>

#include "DbTestSupport.h"
#include "MariaDbServer.h"
#include "PgServer.h"
#include "database/AddFieldState.h"
#include "database/QtSqlDatabase.h"
#include "support/PatchloomRunProgram.h"
#include "support/RunHarness.h"

namespace {

// The fixture starts the server with this password, and NoMessageShowsThePassword also uses it as
// a database name, so one text search finds either in a message.
constexpr const char* kPassword = "Tops3cret";


// The driver puts its version in front of every message ("[ma-3.1.15]"); it changes with the
// driver package, the rest of the message does not.
std::string WithoutDriverVersion(const std::string& text) {
  // Only a tag of digits and dots is replaced: "[ma-3.1.15]" becomes "[ma-VERSION]", while text
  // without such a tag comes back unchanged.
  return std::regex_replace(text, std::regex(R"(\[ma-[0-9.]+\])"), "[ma-VERSION]");
}

// GoogleTest builds a new fixture object for each test, so each starts its own server_. Several
// tests create wp_users without dropping it and rely on that.
class MariaDbTest : public ::testing::Test {
 protected:
  // A server that does not start fails the test in CI but only skips it elsewhere, so a machine
  // without MariaDB can still run the suite. FAIL() returns from SetUp, so the skip below it is
  // not reached in CI.
  void SetUp() override {
    std::string reason;
    if (server_.Start(reason)) return;
    if (InCi()) FAIL() << "CI needs the MariaDB test server, which did not start: " << reason;
    GTEST_SKIP() << "These tests need a throwaway MariaDB server (mariadb-server and "
                    "odbc-mariadb, see scripts/install-deps.sh), which could not be started: "
                 << reason;
  }

  // Runs the statements on a QtSql connection of the test's own; rows of the last one, each a
  // text of its columns joined with "|".
  std::vector<std::string> Sql(const std::vector<std::string>& statements) {
    // One character is cut whatever it is, so OdbcConnStr has to keep ending with ";" or the last
    // value would lose a character.
    std::string connStr = server_.OdbcConnStr();
    connStr.pop_back();  // the driver cannot parse a last ";" through QtSql
    return ExecOdbc(connStr, statements);
  }

  // Reads the table back from the server's own catalogue, past the recording connector, so these
  // queries do not count in log_. The order by position puts added columns last. The table name is
  // pasted into the SQL literal as it is, so it must hold no quote.
  std::vector<std::string> Columns(const std::string& table) {
    return Sql({"SELECT column_name, column_type, is_nullable FROM information_schema.columns "
                "WHERE table_schema = 'shop' AND table_name = '" + table +
                "' ORDER BY ordinal_position"});
  }

  void WriteCmd(const std::string& connStr, const std::string& body) {
    h_.dir.Write("site/Config.inc", "Const STR_CONNECTION_STRING = \"" + connStr + "\"\r\n");
    cmd_ = h_.dir.Write("main.tbt", "Proc P\r\n" + body + "End Proc\r\n");
  }

  // Runs the script inside the test process. The second argument is the folder that holds
  // Config.inc, from which the connection string comes.
  RunOutcome RunCmd(const std::string& connStr, const std::string& body) {
    WriteCmd(connStr, body);
    return h_.Process(cmd_, h_.dir.str() + "/site");
  }

  // Runs the same script through the program: options first, then script, then site folder.
  // WriteCmd or RunCmd must have been called before, as cmd_ is empty until then.
  ProgramResult RunProgramOn(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.push_back(cmd_);
    args.push_back(h_.dir.str() + "/site");
    return program_.Run(args);
  }

  MariaDbServer server_{kPassword};
  std::shared_ptr<DbLog> log_ = std::make_shared<DbLog>();
  // Must stay declared after log_, which its initializer uses. The recording connector wraps the
  // real one, so the statements reach the server and are noted in log_ as well.
  RunHarness h_{std::make_unique<RecordingConnector>(log_, std::make_unique<QtSqlConnector>())};
  PatchloomRunProgram program_;
  std::string cmd_;
};

TEST_F(MariaDbTest, AddFieldAddsColumnsOverOdbc) {
  Sql({"CREATE TABLE wp_users (ID bigint)"});
  // The connection string ends with ";", as most are written.
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(),
                   "#Len# = \"80\"\r\n"
                   "AddField(\"wp_users\", \"login\", \"varchar(50)\")\r\n"
                   "AddField(\"wp_users\", \"email\", \"varchar(#Len#) NOT NULL\")\r\n"),
            RunOutcome::kSuccess);
  EXPECT_EQ(h_.LastBoxText(), "'P' has been processed successfully.");
  // #Len# is 80, so email arrives as varchar(80). The login type says nothing about NULL and the
  // column comes out nullable.
  EXPECT_EQ(Columns("wp_users"),
            (std::vector<std::string>{"ID|bigint(20)|YES", "login|varchar(50)|YES",
                                      "email|varchar(80)|NO"}));
  // Two AddField statements make two connections, and the first is gone before the second is made.
  EXPECT_EQ(log_->created, 2);
  EXPECT_EQ(log_->maxLive, 1);
}

TEST_F(MariaDbTest, ExistingColumnIsSkippedOnlyWithTheSameType) {
  Sql({"CREATE TABLE wp_users (ID bigint, login varchar(50), email varchar(80) NOT NULL, "
       "age int)"});
  h_.run.options.For<AddFieldOptions>().existingColumn = ExistingColumnRule::kSkip;
  // The script writes LOGIN where the table has login: the names match without regard to case, and
  // the note repeats the script's spelling.
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(),
                   "AddField(\"wp_users\", \"LOGIN\", \"varchar(50)\")\r\n"
                   "AddField(\"wp_users\", \"email\", \"varchar(80) NOT NULL\")\r\n"
                   "AddField(\"wp_users\", \"nick\", \"varchar(20)\")\r\n"),
            RunOutcome::kSuccess);
  EXPECT_EQ(h_.ui.notes,
            (std::vector<std::string>{
                "AddField skipped: the column ( wp_users.LOGIN ) already exists as varchar(50) "
                "NULL",
                "AddField skipped: the column ( wp_users.email ) already exists as varchar(80) "
                "NOT NULL"}));
  // Of the three statements only the one for nick sends SQL, with NULL appended because the type
  // did not state it.
  EXPECT_EQ(log_->executed,
            std::vector<std::string>{"ALTER TABLE wp_users ADD nick varchar(20) NULL"});

  // The same harness keeps the skip rule from above, yet this run fails: the rule covers a column
  // of the same type, and age is an int rather than varchar(50).
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(), "AddField(\"wp_users\", \"age\", \"varchar(50)\")\r\n"),
            RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(),
            "The column ( wp_users.age ) already exists as integer NULL, not as varchar(50) "
            "NULL\r\n\r\n>>> AddField(\"wp_users\", \"age\", \"varchar(50)\")\r\n\r\n" +
                cmd_ + ", line 2");
  // The failed run left age as it was, and nick is still there from the first run.
  EXPECT_EQ(Columns("wp_users"),
            (std::vector<std::string>{"ID|bigint(20)|YES", "login|varchar(50)|YES",
                                      "email|varchar(80)|NO", "age|int(11)|YES",
                                      "nick|varchar(20)|YES"}));
}

TEST_F(MariaDbTest, PatchloomRunRerunsWithoutAChange) {
  Sql({"CREATE TABLE wp_options (option_id bigint)"});
  WriteCmd(server_.OdbcConnStr(), "AddField(\"wp_options\", \"patchloom\", \"varchar(10)\")\r\n");

  const ProgramResult first = RunProgramOn({"--existing-column=skip", "--summary"});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.out, "'P' has been processed successfully.\n");
  EXPECT_EQ(first.err, "0 files changed, 0 blocks inserted, 0 skipped as duplicates, 1 column added\n");

  // The script is unchanged, so the column added by the first run is now found. With the JSON
  // report on standard output, the note goes to standard error.
  const ProgramResult again = RunProgramOn({"--existing-column=skip", "--report=json"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.err,
            "patchloom-run: AddField skipped: the column ( wp_options.patchloom ) already exists "
            "as varchar(10) NULL\n");
  // Output that is not JSON would give an empty object here. The check for an empty "sql" array
  // would still pass then, but the status check would fail.
  const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(again.out)).object();
  EXPECT_EQ(report["status"].toString(), "success");
  EXPECT_EQ(report["sql"].toArray().size(), 0);
  const QJsonObject column = report["columns"].toArray().at(0).toObject();
  EXPECT_EQ(column["result"].toString(), "skipped");
  EXPECT_EQ(column["existingType"].toString(), "varchar(10) NULL");

  // A dry run reads the real catalogue too, so it reports the same skip as the run before it.
  const ProgramResult dryRun = RunProgramOn({"--existing-column=skip", "--dry-run"});
  EXPECT_EQ(dryRun.exitCode, 0);
  EXPECT_EQ(dryRun.out, "'P' has been processed successfully.\n");
  EXPECT_EQ(dryRun.err,
            "patchloom-run: AddField skipped: the column ( wp_options.patchloom ) already exists "
            "as varchar(10) NULL\n");
  EXPECT_EQ(Columns("wp_options"),
            (std::vector<std::string>{"option_id|bigint(20)|YES", "patchloom|varchar(10)|YES"}));
}

// The ODBC driver ignores the read-only access mode; the session itself refuses every change.
TEST_F(MariaDbTest, DryRunOpensAReadOnlySession) {
  Sql({"CREATE TABLE users (id integer)"});
  ExpectDryRunRefusesEveryChange(server_.OdbcConnStr(), "users", "in a READ ONLY transaction");
  // Read back on a separate connection after the refused changes: the table has gained neither a
  // column nor a row.
  EXPECT_EQ(Columns("users"), std::vector<std::string>{"id|int(11)|YES"});
  EXPECT_EQ(Sql({"SELECT count(*) FROM users"}), std::vector<std::string>{"0"});
}

TEST_F(MariaDbTest, NoMessageShowsThePassword) {
  // The server quotes the database name, which here is the password as well.
  const std::string statement = "AddField(\"t\", \"f\", \"varchar(5)\")";
  // The server refuses the connection with a message that repeats the database name, so the
  // password would show unless it is replaced by "***".
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(kPassword), statement + "\r\n"), RunOutcome::kFailed);
  const std::string expected =
      "ODBC : QODBC: Unable to connect: [ma-VERSION]Access denied for user "
      "'patchloom'@'127.0.0.1' to database '***' (1044)";
  EXPECT_EQ(WithoutDriverVersion(h_.LastBoxText()),
            expected + "\r\n\r\n>>> " + statement + "\r\n\r\n" + cmd_ + ", line 2");

  // RunCmd has already written the script and its Config.inc, so the program meets the same
  // connection failure. The second set of options covers the JSON report and the dry run.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--existing-column=skip"},
        std::vector<std::string>{"--existing-column=skip", "--report=json", "--dry-run"}}) {
    const ProgramResult r = RunProgramOn(options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ((r.out + r.err).find(kPassword), std::string::npos) << r.out << r.err;
    // Shows that the output really holds the server's refusal; without this, output that lacked
    // the message altogether would pass the check above.
    EXPECT_NE((r.out + r.err).find("to database '***'"), std::string::npos) << r.out << r.err;
  }

  // A statement that fails on an open connection quotes it neither.
  Sql({"CREATE TABLE t (f int)"});
  // The skip rule is not set in this test, so the ALTER reaches the server, which refuses it
  // because t already has the column f.
  EXPECT_EQ(RunCmd(server_.OdbcConnStr(), statement + "\r\n"), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText().find(kPassword), std::string::npos) << h_.LastBoxText();
  EXPECT_NE(h_.LastBoxText().find("Duplicate column name 'f'"), std::string::npos)
      << h_.LastBoxText();
}

}  // namespace
