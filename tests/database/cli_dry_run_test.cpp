// patchloom-run and the database: the real connector, and --dry-run.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "DbTestSupport.h"
#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own folder with an SQLite file, a Config.inc that names it and a runner for
// the program, so a test sees exit code, output and error output as a user would.
class CliDatabaseTest : public ::testing::Test {
 protected:
  CliDatabaseTest() {
    dbPath_ = dir_.str() + "/shop.db";
    MakeSqliteFile(dbPath_, {"CREATE TABLE T (id INTEGER)"});
    dir_.Write("Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
  }

  // The body must end with CR LF, since "End Proc" follows it directly. The options go before the
  // command file and the root folder.
  ProgramResult Run(const std::vector<std::string>& options, const std::string& body) {
    cmd_ = dir_.Write("main.tbt", "Proc P\r\n" + body + "End Proc\r\n");
    std::vector<std::string> args = options;
    args.push_back(cmd_);
    args.push_back(dir_.str());
    return program_.Run(args);
  }

  TempDir dir_;
  PatchloomRunProgram program_;
  std::string dbPath_;
  std::string cmd_;
};

// The second type holds a placeholder, so varchar(6) in a result shows that it was substituted on
// the way.
constexpr const char* kTwoFields =
    "#Len# = \"6\"\r\n"
    "AddField(\"T\", \"A\", \"varchar(5)\")\r\n"
    "AddField(\"T\", \"B\", \"varchar(#Len#)\")\r\n";

TEST_F(CliDatabaseTest, AddsTheColumns) {
  const ProgramResult r = Run({}, kTwoFields);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "'P' has been processed successfully.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(SqliteColumns(dbPath_, "T"),
            (std::vector<std::string>{"id INTEGER", "A varchar(5)", "B varchar(6)"}));
}

// sqlExecuted says whether SQL ran: not in a dry run, not in a run that failed before its AddField,
// and in a run that failed after one, whose column stays added.
TEST_F(CliDatabaseTest, JsonReportSaysWhetherSqlRan) {
  // The cases share one database and run in this order. The first adds A and B for good, so the
  // last one adds C to have a column that is still free.
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string body;
    bool executed;
  } cases[] = {
      {"ran", {}, kTwoFields, true},
      {"dry run", {"--dry-run"}, kTwoFields, false},
      {"failed before", {}, std::string("bad(\r\n") + kTwoFields, false},
      {"failed after", {}, "AddField(\"T\", \"C\", \"varchar(5)\")\r\nbad(\r\n", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("--report=json");
    const ProgramResult r = Run(options, c.body);
    const QJsonObject report =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    // The default is the opposite of what is expected, so a report that lacks the key, or is no
    // JSON at all, fails the check instead of passing as false.
    EXPECT_EQ(report["sqlExecuted"].toBool(!c.executed), c.executed) << c.name << ": " << r.out;
  }
}

TEST_F(CliDatabaseTest, DryRunPrintsTheSqlAndChangesNothing) {
  const std::string before = ReadFileBytes(dbPath_);
  const ProgramResult r = Run({"--dry-run"}, kTwoFields);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "ALTER TABLE T ADD A varchar(5) NULL\n"
            "ALTER TABLE T ADD B varchar(6) NULL\n"
            "'P' has been processed successfully.\n");
  EXPECT_EQ(r.err, "");
  // Comparing the bytes of the file catches any write, even one that leaves the columns alike.
  EXPECT_EQ(ReadFileBytes(dbPath_), before);
}

// Nothing can write through the connection a dry run holds, by any way that reaches it: the
// file is opened read-only, whatever mode AddField asks for.
TEST_F(CliDatabaseTest, DryRunOpensTheDatabaseReadOnly) {
  const std::string before = ReadFileBytes(dbPath_);
  // This one works inside the test process, without the program, because the helper has to reach
  // the open connection itself.
  ExpectDryRunRefusesEveryChange("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath_, "T",
                                 "attempt to write a readonly database");
  EXPECT_EQ(SqliteColumns(dbPath_, "T"), std::vector<std::string>{"id INTEGER"});
  EXPECT_EQ(ReadFileBytes(dbPath_), before);
}

TEST_F(CliDatabaseTest, DryRunStillOpensTheConnection) {
  dir_.Write("Config.inc", "Const STR_DB_PATH = \"none.db\"\r\n");
  const std::string statement = "AddField(\"T\", \"A\", \"varchar(5)\")";
  const ProgramResult r = Run({"--dry-run"}, statement + "\r\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Database : The database file ( " + dir_.str() +
                       "\\none.db ) does not exist (-2147467259)\n\n>>> " + statement + "\n\n" +
                       cmd_ + ", line 2\n");
}

TEST_F(CliDatabaseTest, DryRunRefusesASecondStatement) {
  const std::string statement = "AddField(\"T\", \"A\", \"varchar(#Len#)\")";
  const ProgramResult r =
      Run({"--dry-run"}, "#Len# = \"5); DROP TABLE T; --\"\r\n" + statement + "\r\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Database : The SQL text holds more than one statement; only one is executed at a "
            "time (-2147467259)\n\n>>> " +
                statement + "\n\n" + cmd_ + ", line 3\n");
}

// The order of the runs matters: the first adds both columns, the next two must skip them and
// leave the file as it is, and the last shows what happens without the option.
TEST_F(CliDatabaseTest, RerunWithSkipLeavesTheColumnsAndDryRunTellsSo) {
  ASSERT_EQ(Run({}, kTwoFields).exitCode, 0);
  const std::string before = ReadFileBytes(dbPath_);
  const std::string notes =
      "patchloom-run: AddField skipped: the column ( T.A ) already exists as varchar(5) NULL\n"
      "patchloom-run: AddField skipped: the column ( T.B ) already exists as varchar(6) NULL\n";

  const ProgramResult dryRun = Run({"--dry-run", "--existing-column=skip"}, kTwoFields);
  EXPECT_EQ(dryRun.exitCode, 0);
  // No ALTER TABLE line is printed, since a skipped column needs no SQL; the notes go to the error
  // output.
  EXPECT_EQ(dryRun.out, "'P' has been processed successfully.\n");
  EXPECT_EQ(dryRun.err, notes);

  const ProgramResult rerun = Run({"--existing-column=skip", "--summary"}, kTwoFields);
  EXPECT_EQ(rerun.exitCode, 0);
  EXPECT_EQ(rerun.err,
            notes + "0 files changed, 0 blocks inserted, 0 skipped as duplicates, 0 columns added\n");
  // Compared before the failing run below, so it speaks for the two skipping runs alone.
  EXPECT_EQ(ReadFileBytes(dbPath_), before);

  const ProgramResult failing = Run({}, kTwoFields);
  EXPECT_EQ(failing.exitCode, 1);
  // The expected first line is 67 characters long with its LF; the rest of the report is not
  // compared.
  EXPECT_EQ(failing.err.substr(0, 67),
            "SQLite : Unable to execute statement: duplicate column name: A (1)\n");
}

// An undo takes back the files alone: each column the run added is named with the statement
// that would drop it, a statement that SQLite takes as it stands, and stays in the database.
TEST_F(CliDatabaseTest, UndoNamesTheColumnsTheRunAddedAndDropsNone) {
  // The run also changes a file, so that there is something for the undo to take back.
  dir_.Write("menu.php", "<ul>\r\n</ul>\r\n");
  const ProgramResult run =
      Run({"--report=json"}, std::string(kTwoFields) +
                                 "Insert(Above, \"</ul>\", \"menu.php\", \"//END\")\r\n"
                                 "<li>A</li>\r\n//END\r\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The name of the backup is known only from the JSON report, and --undo needs it to find the
  // run.
  const std::string name =
      QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object()["backup"].toString().toStdString();
  const ProgramResult undone = program_.Run({"--undo", name});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_EQ(dir_.Read("menu.php"), "<ul>\r\n</ul>\r\n");
  const std::vector<std::string> drops = {"ALTER TABLE T DROP COLUMN A", "ALTER TABLE T DROP COLUMN B"};
  EXPECT_NE(undone.out.find("The columns that the run added stay in the database; these would "
                            "drop them:\n  " + drops[0] + "\n  " + drops[1] + "\n"),
            std::string::npos)
      << undone.out;
  // Both columns must still be there after the undo, or executing the drops below would prove
  // nothing.
  EXPECT_EQ(SqliteColumns(dbPath_, "T"),
            (std::vector<std::string>{"id INTEGER", "A varchar(5)", "B varchar(6)"}));
  // Executes the very texts that were looked for in the output; MakeSqliteFile throws if SQLite
  // refuses one.
  MakeSqliteFile(dbPath_, drops);
  EXPECT_EQ(SqliteColumns(dbPath_, "T"), (std::vector<std::string>{"id INTEGER"}));
}

}  // namespace
