// AddField and a column that already exists: the type comparison, and whole runs with the
// rule "skip" on real SQLite files.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "database/AddFieldState.h"
#include "database/ColumnType.h"
#include "database/ConnectionString.h"
#include "database/QtSqlDatabase.h"
#include "support/RunHarness.h"

namespace {

// Comparing the printed description checks name, length and null rule at once.
struct TypeCase {
  const char* text;
  const char* described;  // DescribeColumnType of ColumnTypeOf
};

// Aliases fall together (nvarchar and character varying become varchar, INT becomes integer), and
// clauses such as CHARACTER SET or DEFAULT are dropped. A type without a null rule reads as NULL,
// and so does "NOTNULL", because only the two separate words count.
const TypeCase kTypeCases[] = {
    {"varchar(50) NULL", "varchar(50) NULL"},
    {"varchar(50)", "varchar(50) NULL"},
    {"VARCHAR( 50 ) not  null", "varchar(50) NOT NULL"},
    {"character varying(50) NOT NULL", "varchar(50) NOT NULL"},
    {"varchar(50) CHARACTER SET utf8mb4 NULL", "varchar(50) NULL"},
    {"nvarchar(8)", "varchar(8) NULL"},
    {"INT", "integer NULL"},
    {"integer NOT NULL DEFAULT 0", "integer NOT NULL"},
    {"text", "text NULL"},
    {"char(5)", "char(5) NULL"},
    {"double precision", "double precision NULL"},
    {"varchar(50) NOTNULL", "varchar(50) NULL"},
    {"varchar(max) NULL", "varchar NULL"},
    {"", "(no type) NULL"},
};

TEST(ColumnType, ReadsNameLengthAndNullRule) {
  for (const TypeCase& c : kTypeCases) {
    EXPECT_EQ(DescribeColumnType(ColumnTypeOf(c.text)), c.described) << c.text;
  }
}

TEST(ColumnType, SameTypeNeedsNameLengthAndNullRule) {
  // The reference for the checks below, each of which differs from it in spelling only or in
  // exactly one respect that must count: length, null rule or type name.
  const DbColumn wanted = ColumnTypeOf("varchar(50) NULL");
  EXPECT_TRUE(SameColumnType(ColumnTypeOf("VARCHAR(50)"), wanted));
  EXPECT_TRUE(SameColumnType(ColumnTypeOf("character varying(50) NULL"), wanted));
  EXPECT_FALSE(SameColumnType(ColumnTypeOf("varchar(51)"), wanted));
  EXPECT_FALSE(SameColumnType(ColumnTypeOf("varchar(50) NOT NULL"), wanted));
  EXPECT_FALSE(SameColumnType(ColumnTypeOf("char(50)"), wanted));
  EXPECT_FALSE(SameColumnType(ColumnTypeOf("text"), wanted));
  // A length that cannot be read matches nothing, not even itself.
  EXPECT_FALSE(SameColumnType(ColumnTypeOf("varchar(max)"), ColumnTypeOf("varchar(max)")));
}

// ---------------------------------------------------------------------------------------------

class ExistingColumnTest : public ::testing::Test {
 protected:
  // The recording connector wraps the real QtSql one, so statements do reach SQLite while the log
  // shows what was sent. It shares log_ with the fixture.
  ExistingColumnTest()
      : log_(std::make_shared<DbLog>()),
        h_(std::make_unique<RecordingConnector>(log_, std::make_unique<QtSqlConnector>())) {
    // The tests prepare the database through this path, while the run finds it through Config.inc,
    // so both must name the same file in the same folder.
    dbPath_ = h_.dir.str() + "/shop.db";
    h_.dir.Write("Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
    // Set for every test of the fixture; a test that wants another rule has to change it before
    // its run.
    h_.run.options.For<AddFieldOptions>().existingColumn = ExistingColumnRule::kSkip;
  }

  RunOutcome RunStatement(const std::string& statement) {
    statement_ = statement;
    cmd_ = h_.dir.Write("main.tbt", "Proc P\r\n#Len# = \"50\"\r\n" + statement + "\r\nEnd Proc\r\n");
    return h_.Process(cmd_, h_.dir.str());
  }

  std::string Report(const std::string& description) const {
    return description + "\r\n\r\n>>> " + statement_ + "\r\n\r\n" + cmd_ + ", line 3";
  }

  // Must stay declared before h_: members are initialised in declaration order, and the connector
  // built for h_ takes a copy of this pointer.
  std::shared_ptr<DbLog> log_;
  RunHarness h_;
  std::string dbPath_;
  std::string cmd_;
  std::string statement_;
};

// The beginning of outcome chooses the branch in the test: "added", "skipped: " or, for all other
// texts, a failure.
struct SkipCase {
  const char* name;
  const char* table;      // CREATE TABLE T (...)
  const char* statement;  // on the column "login", in any case
  const char* outcome;    // "skipped: TYPE", "added" or a failure description
};

const SkipCase kSkipCases[] = {
    {"SameTypeSkipped", "id INTEGER, login varchar(50)", "AddField(\"T\", \"login\", \"varchar(50)\")",
     "skipped: varchar(50) NULL"},
    {"NameInAnotherCase", "id INTEGER, Login VARCHAR(50)",
     "AddField(\"T\", \"LOGIN\", \"varchar(#Len#)\")", "skipped: varchar(50) NULL"},
    {"SameNotNull", "login varchar(50) NOT NULL", "AddField(\"T\", \"login\", \"varchar(50) NOT NULL\")",
     "skipped: varchar(50) NOT NULL"},
    {"OtherLength", "login varchar(40)", "AddField(\"T\", \"login\", \"varchar(50)\")",
     "The column ( T.login ) already exists as varchar(40) NULL, not as varchar(50) NULL"},
    {"OtherNullRule", "login varchar(50) NOT NULL", "AddField(\"T\", \"login\", \"varchar(50)\")",
     "The column ( T.login ) already exists as varchar(50) NOT NULL, not as varchar(50) NULL"},
    {"OtherType", "login INTEGER", "AddField(\"T\", \"login\", \"varchar(50)\")",
     "The column ( T.login ) already exists as integer NULL, not as varchar(50) NULL"},
    {"ColumnMissing", "id INTEGER", "AddField(\"T\", \"login\", \"varchar(50)\")", "added"},
};

// The rows share one fixture, so each iteration has to undo what the last one left: the database
// file, the log and the notes. The log is emptied in place because the connector holds the same
// object.
TEST_F(ExistingColumnTest, SkipsOnlyTheSameType) {
  for (const SkipCase& c : kSkipCases) {
    SCOPED_TRACE(c.name);
    // Without this the CREATE TABLE of the second row would meet the table T of the first.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(dbPath_);
    MakeSqliteFile(dbPath_, {std::string("CREATE TABLE T (") + c.table + ")"});
    *log_ = DbLog{};
    h_.ui.notes.clear();
    // Taken after the table is made and before the run, so the later comparison shows whether the
    // run changed any column.
    const std::vector<std::string> before = SqliteColumns(dbPath_, "T");
    const RunOutcome outcome = RunStatement(c.statement);
    const std::string expected = c.outcome;
    // An ASSERT, because the branches below read columns[0]. A refused column leaves no entry, the
    // other outcomes leave one. The count stays at one from row to row, so a run does not add to
    // the figures of the run before.
    ASSERT_EQ(h_.run.Get<AddFieldStatistics>().columns.size(), expected.rfind("The column", 0) == 0 ? 0u : 1u);
    if (expected == "added") {
      EXPECT_EQ(outcome, RunOutcome::kSuccess);
      // The statement gave no null rule, yet the SQL sent ends in NULL.
      EXPECT_EQ(log_->executed, std::vector<std::string>{"ALTER TABLE T ADD login varchar(50) NULL"});
      EXPECT_EQ(h_.run.Get<AddFieldStatistics>().columns[0].result, ColumnAction::Result::kAdded);
      EXPECT_TRUE(h_.ui.notes.empty());
    } else if (expected.rfind("skipped: ", 0) == 0) {
      // Cuts off the nine characters of "skipped: ", which leaves for example "varchar(50) NULL".
      const std::string type = expected.substr(9);
      EXPECT_EQ(outcome, RunOutcome::kSuccess);
      EXPECT_EQ(h_.LastBoxText(), "'P' has been processed successfully.");
      EXPECT_TRUE(log_->executed.empty());
      EXPECT_EQ(h_.run.Get<AddFieldStatistics>().columns[0].result, ColumnAction::Result::kSkipped);
      EXPECT_EQ(h_.run.Get<AddFieldStatistics>().columns[0].existingType, type);
      // The note names the column as the statement does.
      const std::string& column = h_.run.Get<AddFieldStatistics>().columns[0].column;
      // Compared in lower case because the NameInAnotherCase row writes LOGIN, and the note must
      // repeat that spelling and not the table's "Login".
      EXPECT_EQ(AsciiLower(column), "login");
      EXPECT_EQ(h_.ui.notes, std::vector<std::string>{"AddField skipped: the column ( T." +
                                                      column + " ) already exists as " + type});
      EXPECT_EQ(SqliteColumns(dbPath_, "T"), before);
    } else {
      EXPECT_EQ(outcome, RunOutcome::kFailed);
      EXPECT_EQ(h_.LastBoxText(), Report(expected));
      // The mismatch is found by the lookup, before any ALTER TABLE is sent.
      EXPECT_TRUE(log_->executed.empty());
      EXPECT_EQ(SqliteColumns(dbPath_, "T"), before);
    }
    // Checked in every branch: a failed run has to release its connections just as a successful
    // one does.
    EXPECT_EQ(log_->live, 0);
  }
}

// Under kFail no lookup is made, so the duplicate is reported by SQLite itself, with its own
// message and code.
TEST_F(ExistingColumnTest, FailRuleSendsTheStatementAsBefore) {
  MakeSqliteFile(dbPath_, {"CREATE TABLE T (login varchar(50))"});
  h_.run.options.For<AddFieldOptions>().existingColumn = ExistingColumnRule::kFail;
  EXPECT_EQ(RunStatement("AddField(\"T\", \"login\", \"varchar(50)\")"), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(),
            Report("SQLite : Unable to execute statement: duplicate column name: login (1)"));
  EXPECT_TRUE(log_->lookedUp.empty());
}

// The lookup of Nope.login finds no column, which does not stop the run: the statement is still
// sent and the user sees SQLite's error about the table.
TEST_F(ExistingColumnTest, MissingTableGetsTheDatabasesAnswer) {
  MakeSqliteFile(dbPath_, {"CREATE TABLE T (id INTEGER)"});
  EXPECT_EQ(RunStatement("AddField(\"Nope\", \"login\", \"varchar(50)\")"), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), Report("SQLite : Unable to execute statement: no such table: Nope (1)"));
  EXPECT_EQ(log_->lookedUp, std::vector<std::string>{"Nope.login"});
}

TEST_F(ExistingColumnTest, RerunSkipsWhatTheFirstRunAdded) {
  // The table has to stay without rows: SQLite refuses to add a NOT NULL column that has no
  // default to a table that holds some.
  MakeSqliteFile(dbPath_, {"CREATE TABLE T (id INTEGER)"});
  const std::string statements =
      "AddField(\"T\", \"a\", \"varchar(5)\")\r\nAddField(\"T\", \"b\", \"varchar(#Len#) NOT NULL\")";
  EXPECT_EQ(RunStatement(statements), RunOutcome::kSuccess);
  // Same script and same file, but both columns now exist with the wanted types, including b,
  // whose length comes from #Len#.
  EXPECT_EQ(RunStatement(statements), RunOutcome::kSuccess);
  // The log is not emptied between the runs, so two statements in all prove that the second run
  // sent none. The two notes likewise come from the second run alone.
  EXPECT_EQ(log_->executed, (std::vector<std::string>{"ALTER TABLE T ADD a varchar(5) NULL",
                                                      "ALTER TABLE T ADD b varchar(50) NOT NULL"}));
  EXPECT_EQ(h_.ui.notes, (std::vector<std::string>{
                             "AddField skipped: the column ( T.a ) already exists as varchar(5) NULL",
                             "AddField skipped: the column ( T.b ) already exists as varchar(50) NOT NULL"}));
  EXPECT_EQ(SqliteColumns(dbPath_, "T"),
            (std::vector<std::string>{"id INTEGER", "a varchar(5)", "b varchar(50) NOT NULL"}));
}

}  // namespace
