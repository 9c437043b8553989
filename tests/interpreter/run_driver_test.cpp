/*
 * Runs whole command files through the interpreter and checks what the user would see. Each test
 * writes a script into the harness's in-memory folder, processes it, and compares the outcome with
 * the message boxes that the scripted front end recorded. Boxes and settings stay in a harness
 * from one run to the next, while placeholders start anew, so tests clear the boxes or build a
 * harness for each case. The last tests call the report and raise functions directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "interpreter/ScriptError.h"
#include "support/MemoryRunHarness.h"

namespace {

// GoogleTest builds a new fixture for each test, so the harness is shared only by the runs inside
// one test.
class RunDriverTest : public ::testing::Test {
 protected:
  // Overwrites main.tbt on each call and uses its folder as the root path. The path is kept
  // because error reports end with it.
  RunOutcome Run(const std::string& content) {
    path_ = h_.dir.Write("main.tbt", content);
    return h_.Process(path_, h_.dir.str());
  }

  MemoryRunHarness h_;
  std::string path_;
};

TEST_F(RunDriverTest, SuccessReportNamesTheProcedure) {
  EXPECT_EQ(Run("Proc AddLogin\r\nEnd Proc\r\n"), RunOutcome::kSuccess);
  ASSERT_EQ(h_.ui.boxes.size(), 1u);
  EXPECT_EQ(h_.ui.boxes[0].text, "'AddLogin' has been processed successfully.");
  EXPECT_EQ(h_.ui.boxes[0].title, "Success");
  EXPECT_EQ(h_.ui.boxes[0].style, 64);
}

// The report takes the name from the last Proc statement that ran. The script also ends without a
// line break, and its last line still counts.
TEST_F(RunDriverTest, SecondProcStatementRenamesTheProcedure) {
  EXPECT_EQ(Run("Proc A\r\n// x\r\nProc B\r\nEnd Proc"), RunOutcome::kSuccess);
  EXPECT_EQ(h_.LastBoxText(), "'B' has been processed successfully.");
}

TEST_F(RunDriverTest, NothingAfterTheEndStatementIsRead) {
  EXPECT_EQ(Run("Proc A\r\nEnd Proc\r\n\"garbage\r\nDelete\r\n"), RunOutcome::kSuccess);
}

// End Proc ends the whole run, not just the file that holds it: control doesn't return to
// main.tbt, whose next line is broken as well.
TEST_F(RunDriverTest, EndStatementInAnIncludedFileEndsTheRun) {
  h_.dir.Write("end.tbt", "End Proc\r\nbroken(\r\n");
  EXPECT_EQ(Run("Proc A\r\n% include \"end.tbt\"\r\nbroken(\r\n"), RunOutcome::kSuccess);
}

TEST_F(RunDriverTest, FirstLineMustHoldTheProcStatement) {
  for (const char* content : {"// comment\r\nProc A\r\nEnd Proc", "\r\nProc A\r\nEnd Proc",
                              "#A# = \"x\"\r\nEnd Proc"}) {
    EXPECT_EQ(Run(content), RunOutcome::kFailed);
    // The report quotes the first line as written. For the script that starts with an empty line
    // there is nothing to quote, so the ">>> " mark goes too, but the line breaks around it stay.
    const std::string first = std::string(content).substr(0, std::string(content).find('\r'));
    const std::string shown = first.empty() ? "" : ">>> " + first;
    EXPECT_EQ(h_.LastBoxText(), "'Proc' statement Expected\r\n\r\n" + shown + "\r\n\r\n" + path_ +
                                    ", line 1");
  }
}

TEST_F(RunDriverTest, ErrorInAnIncludedFileNamesThatFileAndLine) {
  std::string sub;
  for (int i = 1; i < 12; ++i) sub += "// line " + std::to_string(i) + "\r\n";
  sub += "#A# = x\r\n";
  h_.dir.Write("inc/sub.tbt", sub);
  EXPECT_EQ(Run("Proc A\r\n% include \"inc\\sub.tbt\"\r\nEnd Proc"), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), "A string expected\r\n\r\n>>> #A# = x\r\n\r\n" + h_.dir.str() +
                                  "/inc/sub.tbt, line 12");
  // The failure is reported once, for the included file, and not again for the file that includes
  // it.
  EXPECT_EQ(h_.ui.boxes.size(), 1u);
}

TEST_F(RunDriverTest, PlaceholderLimitStopsTheRunWithoutReport) {
  // "%SelfPath%" and 17 assignments make 18 entries; the 18th assignment makes 19.
  std::string content = "Proc A\r\n";
  for (int i = 1; i <= 17; ++i) content += "#P" + std::to_string(i) + "# = \"v\"\r\n";
  content += "#P1# = \"again\"\r\n";  // an existing key adds no entry
  const std::string nineteen = content + "#P18# = \"v\"\r\n";

  // By default there is no limit.
  EXPECT_EQ(Run(nineteen + "End Proc"), RunOutcome::kSuccess);

  // The setting brings the limit of 18 back, and with it the stop right after the statement.
  h_.settings.Write("Limits", "MaxPlaceholders", "18");
  // Earlier runs left their success boxes in the list; the count of one checked below holds only
  // if they are cleared.
  h_.ui.boxes.clear();
  EXPECT_EQ(Run(content + "End Proc"), RunOutcome::kSuccess);
  h_.ui.boxes.clear();
  // The line "broken(" follows the assignment that exceeds the limit. The outcome is
  // kIndexOverflow and not kFailed, so the run stopped before reaching it.
  EXPECT_EQ(Run(nineteen + "broken(\r\nEnd Proc"), RunOutcome::kIndexOverflow);
  ASSERT_EQ(h_.ui.boxes.size(), 1u);
  EXPECT_EQ(h_.ui.boxes[0].text, "Index Overflow");
  EXPECT_EQ(h_.ui.boxes[0].title, "Error");
  EXPECT_EQ(h_.ui.boxes[0].style, 0);
  EXPECT_EQ(h_.ui.boxes[0].informative,
            "the placeholder #P18# did not fit: one run holds at most 18 placeholders, "
            "%SelfPath% included");
}

TEST_F(RunDriverTest, PlaceholderLimitComesFromTheOptionsOrTheSettings) {
  std::string content = "Proc A\r\n";
  for (int i = 1; i <= 4; ++i) content += "#P" + std::to_string(i) + "# = \"v\"\r\n";
  content += "End Proc";  // five entries with %SelfPath%
  const struct {
    const char* name;
    // No value leaves the choice to the setting, while 0 is a choice of its own: no limit,
    // whatever the setting says.
    std::optional<std::size_t> option;  // as patchloom-run's --max-placeholders sets it
    const char* setting;                // "Limits"/"MaxPlaceholders"; nullptr: none
    RunOutcome outcome;
    const char* text;                   // the box's informative text, or the error report
  } cases[] = {
      {"default: no limit", std::nullopt, nullptr, RunOutcome::kSuccess, ""},
      {"setting holds them", std::nullopt, "5", RunOutcome::kSuccess, ""},
      {"setting 0: no limit", std::nullopt, "0", RunOutcome::kSuccess, ""},
      {"setting too low", std::nullopt, " 4 ", RunOutcome::kIndexOverflow,
       "the placeholder #P4# did not fit: one run holds at most 4 placeholders, %SelfPath% "
       "included"},
      {"option before setting", 0, "2", RunOutcome::kSuccess, ""},
      {"option too low", 3, "0", RunOutcome::kIndexOverflow,
       "the placeholder #P3# did not fit: one run holds at most 3 placeholders, %SelfPath% "
       "included"},
      {"bad setting", std::nullopt, "many", RunOutcome::kFailed,
       "The setting MaxPlaceholders in the section Limits ( many ) is not a number of "
       "placeholders (0 for no limit)"},
  };
  for (const auto& c : cases) {
    // A harness of its own keeps the setting written for one case from reaching the next. The
    // script makes five entries, %SelfPath% and #P1# to #P4#, so a limit of 4 fails at #P4# and a
    // limit of 3 at #P3#.
    MemoryRunHarness h;
    h.run.options.maxPlaceholders = c.option;
    if (c.setting != nullptr) h.settings.Write("Limits", "MaxPlaceholders", c.setting);
    EXPECT_EQ(h.Process(h.dir.Write("main.tbt", content), h.dir.str()), c.outcome) << c.name;
    ASSERT_EQ(h.ui.boxes.size(), 1u) << c.name;
    if (c.outcome == RunOutcome::kIndexOverflow) {
      EXPECT_EQ(h.ui.boxes[0].informative, c.text) << c.name;
    } else if (c.outcome == RunOutcome::kFailed) {
      EXPECT_EQ(h.ui.boxes[0].text, c.text) << c.name;  // before any line is read
    }
  }
}

TEST_F(RunDriverTest, RootPathIsCheckedBeforeTheFirstStatement) {
  const std::string content = "Proc A\r\nEdit(\"List\", \"#A#\")\r\nEnd Proc\r\n";
  // Only the path of this file is used, to build the table; the runs below see the copy in their
  // own harness.
  const std::string file = h_.dir.Write("file.txt", "x");
  const struct {
    std::string root;
    RunOutcome outcome;
    // The root path failures carry no statement and no line number, as no line is being processed
    // yet. "?" is accepted without being looked up as a folder.
    std::string report;
  } cases[] = {
      {h_.dir.str() + "/missing", RunOutcome::kFailed,
       "Root path does not exist (" + h_.dir.str() + "/missing)"},
      {file, RunOutcome::kFailed, "Root path is not a folder (" + file + ")"},
      {"?", RunOutcome::kSuccess, "'A' has been processed successfully."},
      {h_.dir.str(), RunOutcome::kSuccess, "'A' has been processed successfully."},
  };
  for (const auto& c : cases) {
    MemoryRunHarness h;
    h.dir.Write("file.txt", "x");  // the same folder and file in each harness's memory
    EXPECT_EQ(h.Process(h.dir.Write("main.tbt", content), c.root), c.outcome) << c.root;
    EXPECT_EQ(h.LastBoxText(), c.report) << c.root;
    // No list is shown for a run that cannot do anything.
    EXPECT_EQ(h.ui.editVarTitles.size(), c.outcome == RunOutcome::kSuccess ? 1u : 0u) << c.root;
  }
}

TEST_F(RunDriverTest, RootPathQuestionMarkCountsAsAPlaceholderEntry) {
  // With "?" the root path is looked up as the placeholder %RootPath%, and the miss adds an empty
  // entry at the end of the table. A real path is returned directly, even though that empty entry
  // is still there.
  h_.run.rootPath = "?";
  EXPECT_EQ(h_.run.GetRootPath(), "");
  EXPECT_EQ(h_.run.placeholders.entries().back().first, "%RootPath%");
  h_.run.rootPath = "/site";
  EXPECT_EQ(h_.run.GetRootPath(), "/site");
}

TEST_F(RunDriverTest, EachRunStartsFromAFreshState) {
  // This run fails after setting #X#, so the table is left filled. The next run must hold
  // %SelfPath% alone.
  EXPECT_EQ(Run("Proc A\r\n#X# = \"1\"\r\nbad(\r\n"), RunOutcome::kFailed);
  EXPECT_EQ(Run("Proc B\r\nEnd Proc"), RunOutcome::kSuccess);
  ASSERT_EQ(h_.run.placeholders.size(), 1u);
  EXPECT_EQ(h_.run.placeholders.entries()[0],
            (std::pair<std::string, std::string>("%SelfPath%", path_)));
  // A missing file after a failed run: no line of the earlier run shows up.
  EXPECT_EQ(h_.Process(h_.dir.str() + "/gone.tbt", h_.dir.str()), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), "File does not exist (" + h_.dir.str() + "/gone.tbt)");
}

TEST_F(RunDriverTest, CancellationAndPlatformFailuresInTheReport) {
  path_ = h_.dir.Write("main.tbt", "Proc A\r\n  Edit(\"x\")\r\n");
  // Sets up by hand the position that a run would have reached: the stack is emptied, the file is
  // pushed, and two reads make the Edit line the current one, which the report quotes.
  h_.run.srcStack.ResetSrcStack(h_.run.scanner);
  h_.run.srcStack.PushSrcFile(h_.fs, path_);
  h_.run.srcStack.ReadNextLine(h_.run.scanner, true);
  h_.run.srcStack.ReadNextLine(h_.run.scanner, true);
  // The source "User" alone decides that neither statement nor position is shown, since a
  // cancellation is no error in the script. With any other source, here an empty one, both are
  // added and the statement keeps its indentation.
  EXPECT_EQ(ComposeErrorReport(h_.run, "User", "Canceled By User"), "Canceled By User");
  EXPECT_EQ(ComposeErrorReport(h_.run, "", "Disk full"),
            "Disk full\r\n\r\n>>>   Edit(\"x\")\r\n\r\n" + path_ + ", line 2");
}

// The source and description set here are what ComposeErrorReport works from: "Cmd" failures are
// reported with their statement, whereas RaiseCanceledByUser has to use exactly "User" to get the
// short report.
TEST(ScriptErrors, RaiseOperationsComposeTheirDescriptions) {
  const struct {
    std::int16_t index;
    const char* ordinal;
  } ordinals[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"},
                  {11, "11th"}, {21, "21th"}, {0, "0th"}};
  for (const auto& c : ordinals) {
    try {
      RaiseInvalidArg("AddField", c.index, "Variable/String Expected");
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.source(), "Cmd");
      EXPECT_EQ(e.code(), -2147221503);
      EXPECT_EQ(e.description(), std::string("Invalid Argument [ the ") + c.ordinal +
                                     " argument in 'AddField' ] Variable/String Expected");
    }
  }
  try {
    RaiseWrongArgCount("Edit");
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.source(), "Cmd");
    EXPECT_EQ(e.description(), "Wrong Number of Argument in Edit");
  }
  try {
    RaiseCanceledByUser();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.source(), "User");
    EXPECT_EQ(e.description(), "Canceled By User");
  }
}

}  // namespace
