/*
 * Runs small scripts whose last statement is an AddField call and checks the message box text
 * together with what reached the database. The statement cases go through a connector that only
 * records, so they fix the SQL text and the argument errors. The SQLite cases pass the calls on to
 * a QtSql connector and then read the table's columns back from the file. A failed run must report
 * description, statement, script path and line, and the helpers rebuild that report from the same
 * strings the script was written from.
 */
#include "database/AddFieldCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "DbTestSupport.h"
#include "database/QtSqlDatabase.h"
#include "interpreter/PlaceholderTable.h"
#include "support/CasePrint.h"
#include "support/MemoryRunHarness.h"
#include "support/RunHarness.h"

namespace {

// A procedure whose last statement is `last`, after the assignments in `before`.
std::string CmdFile(const std::string& before, const std::string& last) {
  // Nothing separates `before` from `last`, so each line in `before` must bring its own CR LF.
  // LineOfLast counts on this layout.
  return "Proc P\r\n" + before + last + "\r\nEnd Proc\r\n";
}

// The error report of a failure raised by the statement on `line` of `cmdPath`.
std::string Report(const std::string& description, const std::string& statement,
                   const std::string& cmdPath, int line) {
  return description + "\r\n\r\n>>> " + statement + "\r\n\r\n" + cmdPath + ", line " +
         std::to_string(line);
}

int LineOfLast(const std::string& before) {
  int lines = 2;
  // Searching on from pos + 2 steps over the CR LF just counted; from pos it would find the same
  // one forever.
  for (std::size_t pos = before.find("\r\n"); pos != std::string::npos;
       pos = before.find("\r\n", pos + 2)) {
    ++lines;
  }
  return lines;
}

// The name in quotes is the procedure name that CmdFile writes, so the two must change together.
constexpr const char* kSuccess = "'P' has been processed successfully.";

// ---------------------------------------------------------------------------------------------
// The statement and its SQL text, seen through a connector that only records.

struct StatementCase {
  // Also the name of the generated test, so it must be unique in the table and made of characters
  // GoogleTest accepts in a test name.
  const char* name;
  std::string before;  // assignments before the statement, each ending with CR LF
  std::string statement;
  // The prefix "SQL " decides which branch of the test checks the row.
  std::string expected;  // "SQL " + the SQL text executed, or the failure description
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// StatementCase; a failing row is then printed readably.
void PrintTo(const StatementCase& c, std::ostream* os) {
  *os << c.name << ": before " << CaseText(c.before) << ", statement " << CaseText(c.statement)
      << ", expected " << CaseText(c.expected);
}

// NULL is appended unless the type already says so in capitals: "varchar(50) null" becomes
// "varchar(50) null NULL". A bare placeholder argument is looked up before the type is checked, so
// #Type# holding "varchar(9)" passes, but the quoted "#Type#" is refused because the check sees
// the text before substitution. Inside quotes, placeholders are replaced in the type and kept in
// the names, except that #FieldName# in the table name takes the field: "T#FieldName#" with "F"
// gives "TF". An unassigned table becomes empty and leaves two blanks in the SQL text.
const StatementCase kStatementCases[] = {
    {"AppendsNull", "", "AddField(\"T\", \"F\", \"varchar(50)\")",
     "SQL ALTER TABLE T ADD F varchar(50) NULL"},
    {"NotNullKept", "", "AddField(\"T\", \"F\", \"varchar(50) NOT NULL\")",
     "SQL ALTER TABLE T ADD F varchar(50) NOT NULL"},
    {"LowerCaseNullGetsNull", "", "AddField(\"T\", \"F\", \"varchar(50) null\")",
     "SQL ALTER TABLE T ADD F varchar(50) null NULL"},
    {"PlaceholderArgumentsLookedUp",
     "#Tbl# = \"Users\"\r\n#Fld# = \"Login\"\r\n#Type# = \"varchar(9)\"\r\n",
     "AddField(#Tbl#, #Fld#, #Type#)", "SQL ALTER TABLE Users ADD Login varchar(9) NULL"},
    {"PlaceholderInsideTypeSubstituted", "#Len# = \"30\"\r\n",
     "AddField(\"T\", \"F\", \"varchar(#Len#)\")", "SQL ALTER TABLE T ADD F varchar(30) NULL"},
    {"PlaceholderInsideNamesKept", "#Prefix# = \"app\"\r\n",
     "AddField(\"tbl_#Prefix#\", \"f_#Prefix#\", \"varchar(5)\")",
     "SQL ALTER TABLE tbl_#Prefix# ADD f_#Prefix# varchar(5) NULL"},
    {"FieldNameMarkInTableName", "", "AddField(\"T#FieldName#\", \"F\", \"varchar(5)\")",
     "SQL ALTER TABLE TF ADD F varchar(5) NULL"},
    {"UnassignedTableLeftOut", "", "AddField(#None#, \"F\", \"varchar(5)\")",
     "SQL ALTER TABLE  ADD F varchar(5) NULL"},
    {"TypeOnlyPlaceholderInString", "#Type# = \"varchar(9)\"\r\n",
     "AddField(\"T\", \"F\", \"#Type#\")",
     "Invalid Argument [ the 3rd argument in 'AddField' ] varchar Type Expected"},
    {"UnassignedType", "", "AddField(\"T\", \"F\", #None#)",
     "Invalid Argument [ the 3rd argument in 'AddField' ] varchar Type Expected"},
    {"UpperCaseVarchar", "", "AddField(\"T\", \"F\", \"VARCHAR(5)\")",
     "Invalid Argument [ the 3rd argument in 'AddField' ] varchar Type Expected"},
    {"IdentifierTable", "", "AddField(T, \"F\", \"varchar(5)\")",
     "Invalid Argument [ the 1st argument in 'AddField' ] Variable/String Expected"},
    {"IdentifierField", "", "AddField(\"T\", F, \"varchar(5)\")",
     "Invalid Argument [ the 2nd argument in 'AddField' ] Variable/String Expected"},
    {"IdentifierType", "", "AddField(\"T\", \"F\", varchar)",
     "Invalid Argument [ the 3rd argument in 'AddField' ] Variable/String Expected"},
    {"TwoArguments", "", "AddField(\"T\", \"F\")", "Wrong Number of Argument in AddField"},
    {"FourArguments", "", "AddField(\"T\", \"F\", \"varchar(5)\", \"x\")",
     "Wrong Number of Argument in AddField"},
    {"NoArguments", "", "AddField", "Wrong Number of Argument in AddField"},
};

class AddFieldStatementTest : public ::testing::TestWithParam<StatementCase> {};

// An accepted statement must end the run with success and its SQL text in the log; a refused one
// must fail before any connection is created.
TEST_P(AddFieldStatementTest, BuildsTheSqlText) {
  const StatementCase& c = GetParam();
  // The connector moves into the harness, so the test keeps its own share of the log to read after
  // the run.
  auto log = std::make_shared<DbLog>();
  MemoryRunHarness h(std::make_unique<RecordingConnector>(log));
  // A relative path, so the connection string expected below holds the root folder, a backslash
  // and then this name.
  h.dir.Write("Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
  const std::string cmd = h.dir.Write("main.tbt", CmdFile(c.before, c.statement));
  const RunOutcome outcome = h.Process(cmd, h.dir.str());

  // rfind with start position 0 can match only at the beginning, which makes this a prefix test;
  // substr(4) below drops the same four characters.
  if (c.expected.rfind("SQL ", 0) == 0) {
    EXPECT_EQ(outcome, RunOutcome::kSuccess);
    EXPECT_EQ(h.LastBoxText(), kSuccess);
    // Comparing whole vectors also fixes the counts: one Execute, one SetMode and one Open for the
    // statement.
    EXPECT_EQ(log->executed, std::vector<std::string>{c.expected.substr(4)});
    EXPECT_EQ(log->modes, std::vector<int>{3});
    EXPECT_EQ(log->opened,
              std::vector<std::string>{
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + h.dir.str() + "\\shop.db; "});
  } else {
    EXPECT_EQ(outcome, RunOutcome::kFailed);
    EXPECT_EQ(h.LastBoxText(), Report(c.expected, c.statement, cmd, LineOfLast(c.before)));
    // Wrong arguments must be found before the connector is asked for anything.
    EXPECT_EQ(log->created, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(AddField, AddFieldStatementTest, ::testing::ValuesIn(kStatementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Whole runs against a real SQLite file.

class AddFieldSqliteTest : public ::testing::Test {
 protected:
  // The database lies in the folder that is passed as the root, so a Config.inc naming just
  // "shop.db" leads to it. T starts with one column, which makes every added column visible in
  // SqliteColumns.
  AddFieldSqliteTest()
      : log_(std::make_shared<DbLog>()),
        h_(std::make_unique<RecordingConnector>(log_, std::make_unique<QtSqlConnector>())) {
    dbPath_ = h_.dir.str() + "/shop.db";
    MakeSqliteFile(dbPath_, {"CREATE TABLE T (id INTEGER)"});
  }

  // Runs the script and keeps its path, last statement and line for ExpectedReport. A test that
  // needs Config.inc must write it before this call.
  RunOutcome RunStatements(const std::string& before, const std::string& last) {
    statement_ = last;
    // The script goes into a subfolder while Config.inc is written to the root, so the run has to
    // look for it in the root and not beside the script.
    cmd_ = h_.dir.Write("cmd/main.tbt", CmdFile(before, last));
    line_ = LineOfLast(before);
    return h_.Process(cmd_, h_.dir.str());
  }

  // Valid only after RunStatements, which sets the three members used here.
  std::string ExpectedReport(const std::string& description) const {
    return Report(description, statement_, cmd_, line_);
  }

  // Declared before h_ because members are initialised in declaration order and the initialiser of
  // h_ passes this log to the connector.
  std::shared_ptr<DbLog> log_;
  RunHarness h_;
  std::string dbPath_;
  std::string cmd_;
  std::string statement_;
  int line_ = 0;
};

TEST_F(AddFieldSqliteTest, AddsTheColumn) {
  h_.dir.Write("Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
  EXPECT_EQ(RunStatements("", "AddField(\"T\", \"Login\", \"varchar(50)\")"), RunOutcome::kSuccess);
  EXPECT_EQ(h_.LastBoxText(), kSuccess);
  EXPECT_EQ(SqliteColumns(dbPath_, "T"),
            (std::vector<std::string>{"id INTEGER", "Login varchar(50)"}));
}

// Here Config.inc gives a full connection string with an absolute path, so no root is put in
// front. The ACE provider name still has to open the SQLite file.
TEST_F(AddFieldSqliteTest, TwoStatementsOpenTwoConnectionsOneAtATime) {
  h_.dir.Write("Config.inc",
               "Const STR_CONNECTION_STRING = \"Provider=Microsoft.ACE.OLEDB.12.0;"
               "Data Source=" +
                   dbPath_ + "\"\r\n");
  EXPECT_EQ(RunStatements("AddField(\"T\", \"A\", \"varchar(5)\")\r\n",
                          "AddField(\"T\", \"B\", \"varchar(6)\")"),
            RunOutcome::kSuccess);
  EXPECT_EQ(log_->created, 2);
  // A maximum of one shows that the first statement's connection was released before the second
  // was created.
  EXPECT_EQ(log_->maxLive, 1);
  EXPECT_EQ(log_->live, 0);
  EXPECT_EQ(SqliteColumns(dbPath_, "T"),
            (std::vector<std::string>{"id INTEGER", "A varchar(5)", "B varchar(6)"}));
}

// Each statement takes effect on its own: the failure of the second does not undo the column added
// by the first.
TEST_F(AddFieldSqliteTest, FailingSecondStatementLeavesTheFirstColumn) {
  h_.dir.Write("Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
  EXPECT_EQ(RunStatements("AddField(\"T\", \"A\", \"varchar(5)\")\r\n",
                          "AddField(\"T\", \"A\", \"varchar(6)\")"),
            RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(),
            ExpectedReport("SQLite : Unable to execute statement: duplicate column name: A (1)"));
  EXPECT_EQ(log_->created, 2);
  // The failing statement's connection must be released as well.
  EXPECT_EQ(log_->live, 0);
  EXPECT_EQ(SqliteColumns(dbPath_, "T"), (std::vector<std::string>{"id INTEGER", "A varchar(5)"}));
}

struct FailureCase {
  const char* name;
  // A null pointer leaves the file out, which must be reported differently from a file without a
  // usable declaration.
  const char* config;  // Config.inc, nullptr: none
  std::string before;
  std::string statement;
  std::string expected;  // the description; {root}: the root folder
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name << ": Config.inc " << CaseText(c.config) << ", before " << CaseText(c.before)
      << ", statement " << CaseText(c.statement) << ", expected " << CaseText(c.expected);
}

// The rows follow the path of a statement: finding Config.inc, finding a declaration in it,
// opening the database, executing the SQL text. In the last row the type becomes "varchar(5) NULL;
// DROP TABLE T; --)" after substitution, so the text holds a second statement and must be refused
// as a whole.
const FailureCase kFailureCases[] = {
    {"ConfigIncMissing", nullptr, "", "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Cmd : File ( {root}/Config.inc ) does not exist. (-2147221503)"},
    {"NoUsableDeclaration",
     "Public Const STR_DB_PATH = \"shop.db\"\r\nConst STR_DB_PASSWORD = \"pw\"", "",
     "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Cmd : File ( {root}/Config.inc ) does not contain STR_DB_PATH or STR_CONNECTION_STRING "
     "(-2147221503)"},
    {"DatabaseFileMissing", "Const STR_DB_PATH = \"data\\none.db\"", "",
     "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Database : The database file ( {root}\\data\\none.db ) does not exist (-2147467259)"},
    {"AccessFile", "Const STR_DB_PATH = \"old.mdb\"", "", "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Database : The database file ( {root}\\old.mdb ) is an Access (Jet/ACE) database: this "
     "format needs an Access database driver, which this platform lacks. Convert it to SQLite or "
     "reach it through ODBC (-2147467259)"},
    {"OtherProvider",
     "Const STR_CONNECTION_STRING = \"Provider=SQLOLEDB;Data Source=srv;Password=pw\"", "",
     "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Database : The provider ( SQLOLEDB ) is not available on this platform: use a Jet or ACE "
     "provider for an SQLite database file, or an ODBC connection string (Driver= or DSN=) "
     "(-2147467259)"},
    // Whatever the line ends, the password reaches no message; a lone CR ends no line, so
    // there the password is read into the path, and still shown as ***.
    {"LfConfigPasswordHidden", "Const STR_DB_PATH = \"good.db\"\nConst STR_DB_PASSWORD = \"s3cr3t\"\n",
     "", "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Database : The database file ( {root}\\good.db ) does not exist (-2147467259)"},
    {"CrLfConfigPasswordHidden",
     "Const STR_DB_PATH = \"good.db\"\r\nConst STR_DB_PASSWORD = \"s3cr3t\"\r\n", "",
     "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Database : The database file ( {root}\\good.db ) does not exist (-2147467259)"},
    {"LoneCrConfigPasswordHidden",
     "Const STR_DB_PATH = \"good.db\"\rConst STR_DB_PASSWORD = \"s3cr3t\"\r", "",
     "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Database : The database file ( {root}\\good.db*** ) does not exist (-2147467259)"},
    {"LoneCrConnectionStringPasswordHidden",
     "Const STR_CONNECTION_STRING = \"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=none.db\"\r"
     "Const STR_DB_PASSWORD = \"s3cr3t\"\r",
     "", "AddField(\"T\", \"F\", \"varchar(5)\")",
     "Database : The database file ( none.db*** ) does not exist (-2147467259)"},
    {"TableMissingPasswordHidden",
     "Const STR_DB_PATH = \"shop.db\"\r\nConst STR_DB_PASSWORD = \"s3cr3t\"", "",
     "AddField(\"Nope\", \"F\", \"varchar(5)\")",
     "SQLite : Unable to execute statement: no such table: Nope (1)"},
    {"SecondStatementInjected", "Const STR_DB_PATH = \"shop.db\"",
     "#Len# = \"5) NULL; DROP TABLE T; --\"\r\n", "AddField(\"T\", \"F\", \"varchar(#Len#)\")",
     "Database : The SQL text holds more than one statement; only one is executed at a time "
     "(-2147467259)"},
};

// The fixture already derives from ::testing::Test. WithParamInterface adds just the parameter,
// where TestWithParam would bring in a second Test base.
class AddFieldFailureTest : public AddFieldSqliteTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AddFieldFailureTest, ReportsTheDatabaseFailure) {
  const FailureCase& c = GetParam();
  if (c.config != nullptr) h_.dir.Write("Config.inc", c.config);
  // Written for every row, though only AccessFile names it. The explicit length of 19 (4 bytes and
  // the 15 characters of "Standard Jet DB") is needed because the text starts with a zero byte and
  // would otherwise be taken as empty.
  h_.dir.Write("old.mdb", std::string("\0\1\0\0Standard Jet DB", 19) + std::string(512, '\0'));
  EXPECT_EQ(RunStatements(c.before, c.statement), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), ExpectedReport(ReplaceAll(c.expected, "{root}", h_.dir.str())));
  EXPECT_EQ(h_.LastBoxText().find("s3cr3t"), std::string::npos);
  // One connection is created even when Config.inc is missing, because it is made before that file
  // is read.
  EXPECT_EQ(log_->created, 1);
  EXPECT_EQ(log_->live, 0);
  // The DatabaseFileMissing row points into "data"; trying to open it must not create the folder.
  EXPECT_FALSE(std::filesystem::exists(h_.dir.path() / "data"));
  // No failure may change the existing table, including the row that tries to drop it.
  EXPECT_EQ(SqliteColumns(dbPath_, "T"), std::vector<std::string>{"id INTEGER"});
}

INSTANTIATE_TEST_SUITE_P(AddField, AddFieldFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddFieldFailures, OtherExceptionsAreWrappedToo) {
  auto log = std::make_shared<DbLog>();
  auto connector = std::make_unique<RecordingConnector>(log);
  // Must be set before the connector is moved into the harness, since the pointer is empty
  // afterwards.
  connector->failExecute = [](const std::string&) { throw std::runtime_error("boom"); };
  MemoryRunHarness h(std::move(connector));
  h.dir.Write("Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
  const std::string statement = "AddField(\"T\", \"F\", \"varchar(5)\")";
  const std::string cmd = h.dir.Write("main.tbt", CmdFile("", statement));
  EXPECT_EQ(h.Process(cmd, h.dir.str()), RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), Report("System : boom (-2147467259)", statement, cmd, 2));
  EXPECT_EQ(log->live, 0);
}

// No Config.inc is written here. If it were looked for first, the report would say that the file
// does not exist; the connector's own refusal proves the order.
TEST(AddFieldFailures, ConnectionIsCreatedBeforeConfigIncIsRead) {
  MemoryRunHarness h;  // its connector refuses every connection
  const std::string statement = "AddField(\"T\", \"F\", \"varchar(5)\")";
  const std::string cmd = h.dir.Write("main.tbt", CmdFile("", statement));
  EXPECT_EQ(h.Process(cmd, h.dir.str()), RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), Report("Test : no database in this test (-1)", statement, cmd, 2));
}

}  // namespace
