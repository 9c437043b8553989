#include <gtest/gtest.h>

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"
#include "variables/QtSettingsStore.h"

namespace {

const char* const kEndOfInput = PatchloomRunProgram::kEndOfInput;

const char* const kRowsPrompt =
    "Row number to edit, d to switch Use Default Values, o for OK, c to cancel: ";

// patchloom-run as a user runs it, with the real settings store under a temporary
// XDG_CONFIG_HOME.
class PatchloomRunEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cmd_ = dir_.Write("main.tbt",
                      "Proc Setup\r\n#DBName# = \"shop\"\r\nEdit(\"Database\", \"#DBName#\")\r\n"
                      "End Proc\r\n");
  }
  ProgramResult Run(std::vector<std::string> options) {
    options.push_back(cmd_);
    options.push_back(dir_.str());
    return program_.Run(options);
  }
  ProgramResult RunOnTerminal(std::vector<std::string> options, const std::string& input) {
    options.push_back(cmd_);
    options.push_back(dir_.str());
    return program_.RunOnTerminal(options, input);
  }
  // The stored value, read from a copy of the file so that no cache of this process answers.
  std::string Stored(const std::string& key) {
    const std::filesystem::path file =
        program_.configHome().path() / "Patchloom" / "Patchloom.conf";
    if (!std::filesystem::exists(file)) return "<no file>";
    TempDir copy;
    std::filesystem::create_directories(copy.path() / "Patchloom");
    std::filesystem::copy_file(file, copy.path() / "Patchloom" / "Patchloom.conf");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(copy.str()));
    return QtSettingsStore().Read("Variables", key, "<none>");
  }
  // The notes of the list confirmed without a terminal.
  static std::string Noted(const std::string& value, const std::string& origin) {
    return "patchloom-run: variable list \"Database\" confirmed without a terminal:\n"
           "patchloom-run:   #DBName# = \"" + value + "\" (" + origin + ")\n";
  }
  static std::string Rows(const std::string& value, bool useDefaults = false) {
    return "Database\n  1  #DBName# = \"" + value + "\"\n  [" + (useDefaults ? "x" : " ") +
           "] Use Default Values\n" + kRowsPrompt;
  }

  TempDir dir_;
  PatchloomRunProgram program_;
  std::string cmd_;
};

TEST_F(PatchloomRunEditTest, ValueRememberedByOneRunIsShownByTheNext) {
  const ProgramResult first = Run({"--set", "#DBName#=typed"});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.out, "'Setup' has been processed successfully.\n");
  EXPECT_EQ(first.err, Noted("typed", "--set"));
  EXPECT_EQ(Stored("#DBName#"), "typed");
  // Without a terminal the list is confirmed as if "Use Default Values" were ticked.
  EXPECT_EQ(Stored("UseDefaults"), "1");

  // The remembered value is shown although the command file assigns another; the user edits it.
  const ProgramResult second = RunOnTerminal({}, "1\nagain\no\n");
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, Rows("typed") +
                            "< #DBName# > Edit \"#DBName#\" (now \"typed\"), new value: " +
                            Rows("again") + "'Setup' has been processed successfully.\n");
  EXPECT_EQ(Stored("#DBName#"), "again");
}

// A row is chosen by its number alone: a sign, a blank, a row that is not there or more than
// nine digits is asked again, and a leading zero still names the row.
TEST_F(PatchloomRunEditTest, OnlyARowNumberChoosesARow) {
  const ProgramResult r =
      RunOnTerminal({}, "+1\n 1\n1 \n2\n0\n-1\n0000000001\n01\nagain\no\n");
  EXPECT_EQ(r.exitCode, 0);
  const std::string shown = r.out + r.err;
  std::size_t refused = 0;
  const std::string please = "Please answer with a row number, d, o or c.";
  for (std::size_t at = shown.find(please); at != std::string::npos;
       at = shown.find(please, at + 1)) {
    ++refused;
  }
  EXPECT_EQ(refused, 7u) << shown;
  EXPECT_EQ(Stored("#DBName#"), "again");
}

TEST_F(PatchloomRunEditTest, ValueRememberedByOneRunIsUsedByTheNext) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit-test");
    db.setDatabaseName(QString::fromStdString(dir_.str() + "/shop.db"));
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec("CREATE TABLE T (id INTEGER)");
  }
  QSqlDatabase::removeDatabase("edit-test");
  dir_.Write("Config.inc", "Const STR_DB_PATH = \"shop.db\"\r\n");
  cmd_ = dir_.Write("main.tbt",
                    "Proc Setup\r\n#Len# = \"5\"\r\nEdit(\"Columns\", \"#Col#, #Len#\")\r\n"
                    "AddField(\"T\", #Col#, \"varchar(#Len#)\")\r\nEnd Proc\r\n");
  ASSERT_EQ(Run({"--set", "#Col#=A", "--set", "#Len#=7"}).exitCode, 0);
  // Without a terminal a later run does what its command file says, whatever an earlier run
  // remembered, and says what it left out. The dry run prints its SQL.
  const ProgramResult second = Run({"--dry-run", "--set", "#Col#=B"});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out,
            "ALTER TABLE T ADD B varchar(5) NULL\n'Setup' has been processed successfully.\n");
  EXPECT_EQ(second.err,
            "patchloom-run: variable list \"Columns\" confirmed without a terminal:\n"
            "patchloom-run:   #Col# = \"B\" (--set)\n"
            "patchloom-run:   #Len# = \"5\" (the command file; remembered \"7\" not used without "
            "--use-remembered)\n");
  // A name the command file never set takes no remembered value either.
  const ProgramResult unset = Run({"--dry-run"});
  EXPECT_NE(unset.err.find("#Col# = \"\" (not set anywhere; remembered \"A\" not used without "
                           "--use-remembered)"),
            std::string::npos)
      << unset.err;

  // With --use-remembered the remembered length wins, as in the window.
  const ProgramResult remembered = Run({"--dry-run", "--use-remembered", "--set", "#Col#=B"});
  EXPECT_EQ(remembered.exitCode, 0);
  EXPECT_EQ(remembered.out,
            "ALTER TABLE T ADD B varchar(7) NULL\n'Setup' has been processed successfully.\n");
  EXPECT_EQ(remembered.err,
            "patchloom-run: variable list \"Columns\" confirmed without a terminal:\n"
            "patchloom-run:   #Col# = \"B\" (--set)\n"
            "patchloom-run:   #Len# = \"7\" (remembered; the command file assigns \"5\")\n");
}

TEST_F(PatchloomRunEditTest, UseDefaultsBringsBackTheAssignedValue) {
  ASSERT_EQ(Run({"--set", "#DBName#=typed"}).exitCode, 0);
  EXPECT_EQ(Run({"--use-defaults"}).exitCode, 0);
  EXPECT_EQ(Stored("#DBName#"), "shop");
  EXPECT_EQ(Stored("UseDefaults"), "1");
}

TEST_F(PatchloomRunEditTest, DryRunReadsTheStoreButStoresNothing) {
  ASSERT_EQ(Run({"--set", "#DBName#=typed"}).exitCode, 0);
  const ProgramResult dry = RunOnTerminal({"--dry-run", "--use-defaults"}, "d\no\n");
  EXPECT_EQ(dry.exitCode, 0);
  // Ticking stored "typed" in memory only; unticking brings it back from there.
  EXPECT_EQ(dry.out, Rows("shop", true) + Rows("typed") +
                         "'Setup' has been processed successfully.\n");
  EXPECT_EQ(Stored("#DBName#"), "typed");
  EXPECT_EQ(Stored("UseDefaults"), "1");  // as the first run stored it

  const PatchloomRunProgram fresh;
  const ProgramResult nothing = fresh.Run({"--dry-run", cmd_, dir_.str()});
  EXPECT_EQ(nothing.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(fresh.configHome().path() / "Patchloom"));
}

TEST_F(PatchloomRunEditTest, CancelEndsTheRunAndStoresNothing) {
  const ProgramResult cancelled = Run({"--cancel-edit", "--set", "#DBName#=typed"});
  EXPECT_EQ(cancelled.exitCode, 1);
  EXPECT_EQ(cancelled.out, "");
  EXPECT_EQ(cancelled.err,
            "patchloom-run: variable list \"Database\" cancelled (--cancel-edit)\n"
            "Canceled By User\n");
  EXPECT_EQ(Stored("#DBName#"), "<no file>");

  // On a terminal the end of the input cancels as well.
  const ProgramResult ended = RunOnTerminal({}, kEndOfInput);
  EXPECT_EQ(ended.exitCode, 1);
  EXPECT_EQ(ended.out, Rows("shop") + "\nCanceled By User\n");
  EXPECT_EQ(Stored("#DBName#"), "<no file>");
}

TEST_F(PatchloomRunEditTest, ValuesStayStoredWhenTheRunFailsLater) {
  cmd_ = dir_.Write("main.tbt", "Proc Setup\r\nEdit(\"Database\", \"#DBName#\")\r\nbroken(\r\n");
  const ProgramResult r = Run({"--set", "#DBName#=kept"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, Noted("kept", "--set") + "Unknown command( 'broken' )\n\n>>> broken(\n\n" +
                       cmd_ + ", line 3\n");
  EXPECT_EQ(Stored("#DBName#"), "kept");
}

TEST_F(PatchloomRunEditTest, EightProgramsConfirmingAtOnceLoseNoValue) {
  // Each program confirms a list of one variable of its own; the store merges them all.
  constexpr int kPrograms = 8;
  std::vector<std::string> cmds;
  for (int i = 0; i < kPrograms; ++i) {
    const std::string name = "#V" + std::to_string(i) + "#";
    cmds.push_back(dir_.Write("v" + std::to_string(i) + ".tbt",
                              "Proc V\r\n" + name + " = \"0\"\r\nEdit(\"L\", \"" + name +
                                  "\")\r\nEnd Proc\r\n"));
  }
  for (int round = 1; round <= 4; ++round) {
    std::vector<std::thread> programs;
    std::vector<int> exits(kPrograms, -1);
    for (int i = 0; i < kPrograms; ++i) {
      programs.emplace_back([&, i] {
        exits[i] = program_
                       .Run({"--set", "#V" + std::to_string(i) + "#=" + std::to_string(round),
                             cmds[i], dir_.str()})
                       .exitCode;
      });
    }
    for (std::thread& t : programs) t.join();
    for (int i = 0; i < kPrograms; ++i) {
      ASSERT_EQ(exits[i], 0) << "round " << round << ", program " << i;
      EXPECT_EQ(Stored("#V" + std::to_string(i) + "#"), std::to_string(round))
          << "round " << round << ", program " << i;
    }
  }
}

}  // namespace
