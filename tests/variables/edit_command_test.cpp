/*
 * Runs whole command files that contain an Edit statement and checks the outcome, the placeholder
 * table, the settings store and the boxes shown. A test sets editVarAnswer before the run to play
 * the user: it receives the open list, may change it, and returns true for OK or false for cancel.
 * The first tests keep settings in the harness's memory store. The later ones use the Qt store in
 * a temporary folder, so that values can pass from one run to the next.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <string>
#include <vector>

#include "support/MemoryRunHarness.h"
#include "support/TempDir.h"
#include "variables/QtSettingsStore.h"
#include "variables/VariableList.h"

namespace {

class EditCommandTest : public ::testing::Test {
 protected:
  RunOutcome Run(const std::string& body) {
    path_ = h_.dir.Write("main.tbt", "Proc P\r\n" + body + "End Proc\r\n");
    return h_.Process(path_, h_.dir.str());
  }
  // Builds the text a failure box must have: the description, the statement after ">>> ", then the
  // file and line, with blank lines between. It uses the path of the latest Run, so it has to be
  // called after it.
  std::string Report(const std::string& description, const std::string& line, int lineNo) const {
    return description + "\r\n\r\n>>> " + line + "\r\n\r\n" + path_ + ", line " +
           std::to_string(lineNo);
  }
  std::string Remembered(const std::string& name) {
    return h_.settings.Read("Variables", name, "<none>");
  }

  MemoryRunHarness h_;
  std::string path_;
};

TEST_F(EditCommandTest, WrongArgumentsFailBeforeAnyListOpens) {
  struct Case {
    const char* statement;
    const char* description;
  };
  const Case cases[] = {
      {"Edit", "Wrong Number of Argument in Edit"},
      {"Edit(\"T\")", "Wrong Number of Argument in Edit"},
      {"Edit(\"T\", \"#A#\", \"#B#\")", "Wrong Number of Argument in Edit"},
      {"Edit(#T#, \"#A#\")", "Invalid Argument [ the 1st argument in 'Edit' ] String Expected"},
      {"Edit(Title, \"#A#\")", "Invalid Argument [ the 1st argument in 'Edit' ] String Expected"},
      {"Edit(\"T\", #A#)", "Invalid Argument [ the 2nd argument in 'Edit' ] String Expected"},
  };
  for (const Case& c : cases) {
    // Only the boxes are cleared for each case. The list titles pile up, so the single check after
    // the loop covers all the statements.
    h_.ui.boxes.clear();
    EXPECT_EQ(Run(std::string(c.statement) + "\r\n"), RunOutcome::kFailed) << c.statement;
    EXPECT_EQ(h_.LastBoxText(), Report(c.description, c.statement, 2));
  }
  EXPECT_TRUE(h_.ui.editVarTitles.empty());
}

TEST_F(EditCommandTest, OkPutsTheListedValuesIntoTheTableAndTheStore) {
  h_.ui.editVarAnswer = [](const std::string&, VariableList& list) {
    // Row 1 is the second name, #B#, which has no value yet. #A# is confirmed with the "a" that
    // the command file gave it.
    list.SetValue(1, "typed");
    return true;
  };
  // The title is shown as written, placeholders and all.
  EXPECT_EQ(Run("#T# = \"x\"\r\n#A# = \"a\"\r\nEdit(\"Setup #T#\", \"#A#, #B#\")\r\n"),
            RunOutcome::kSuccess);
  EXPECT_EQ(h_.ui.editVarTitles, std::vector<std::string>{"Setup #T#"});
  EXPECT_EQ(h_.run.placeholders.GetOrAddPlaceholder("#A#"), "a");
  EXPECT_EQ(h_.run.placeholders.GetOrAddPlaceholder("#B#"), "typed");
  EXPECT_EQ(Remembered("#A#"), "a");
  EXPECT_EQ(Remembered("#B#"), "typed");
  // OK stores the state of the box even when it was not touched; after a cancel this entry is
  // missing.
  EXPECT_EQ(Remembered("UseDefaults"), "0");
}

TEST_F(EditCommandTest, EmptyListOpensAndTheRunGoesOn) {
  // The odd start value makes sure that the 0 found below was set by the callback, and so that the
  // list did open.
  std::size_t rows = 99;
  h_.ui.editVarAnswer = [&](const std::string&, VariableList& list) {
    rows = list.rows().size();
    return true;
  };
  EXPECT_EQ(Run("Edit(\"T\", \"\")\r\n"), RunOutcome::kSuccess);
  EXPECT_EQ(rows, 0u);
  EXPECT_EQ(Remembered("UseDefaults"), "0");
}

// Two writes are told apart here. Ticking the box stores the row's value at once, and cancelling
// does not take that back. The table and the UseDefaults entry are written on OK, so both stay as
// they were.
TEST_F(EditCommandTest, CancelEndsTheRunButKeepsWhatTheBoxStored) {
  h_.ui.editVarAnswer = [](const std::string&, VariableList& list) {
    list.SetValue(0, "typed");
    list.SetUseDefaults(true);  // stores "typed" at once
    return false;
  };
  EXPECT_EQ(Run("#A# = \"a\"\r\nEdit(\"T\", \"#A#\")\r\n#B# = \"b\"\r\n"), RunOutcome::kFailed);
  EXPECT_EQ(h_.LastBoxText(), "Canceled By User");
  EXPECT_EQ(h_.ui.boxes.back().title, "Error");
  EXPECT_EQ(Remembered("#A#"), "typed");
  EXPECT_EQ(Remembered("UseDefaults"), "<none>");
  EXPECT_EQ(h_.run.placeholders.GetOrAddPlaceholder("#A#"), "a");  // the table is not updated
  // The entries are "%SelfPath%" and #A#; had the run gone on, #B# would be the third.
  EXPECT_EQ(h_.run.placeholders.size(), 2u);                  // the run stopped at the Edit
}

TEST_F(EditCommandTest, PlaceholderLimitIsCountedAfterTheEditStatement) {
  // "%SelfPath%" and 17 listed names make 18 entries; an 18th distinct name makes 19. A name
  // given twice counts once. The limit holds only when the setting brings it back.
  std::string seventeen;
  // Each name ends with a comma, so that a case can append one more name.
  for (int i = 1; i <= 17; ++i) seventeen += "#V" + std::to_string(i) + "#,";
  std::string twoHundred;
  for (int i = 1; i <= 200; ++i) twoHundred += "#V" + std::to_string(i) + "#,";
  struct Case {
    std::string list;
    const char* limit;  // "Limits"/"MaxPlaceholders"; nullptr: none
    bool ok;
    RunOutcome outcome;
    std::string lastBox;
    const char* storedV18;
  };
  // With a limit of 18, the repeated #V1# leaves 18 entries and the run succeeds, while #V18#
  // makes 19 and overflows. The same 19 names cancelled end as cancelled, because the count comes
  // after the answer. Without the setting, 200 names pass. The stored #V18# is empty where OK was
  // given and missing where the name was not listed or the list was cancelled.
  const Case cases[] = {
      {seventeen + "#V1#", "18", true, RunOutcome::kSuccess,
       "'P' has been processed successfully.", "<none>"},
      {seventeen + "#V18#", "18", true, RunOutcome::kIndexOverflow, "Index Overflow", ""},
      {seventeen + "#V18#", "18", false, RunOutcome::kFailed, "Canceled By User", "<none>"},
      {twoHundred, nullptr, true, RunOutcome::kSuccess, "'P' has been processed successfully.",
       ""},
  };
  for (const Case& c : cases) {
    // A harness for each case keeps stored values and the limit of one case out of the next.
    MemoryRunHarness h;
    if (c.limit != nullptr) h.settings.Write("Limits", "MaxPlaceholders", c.limit);
    bool opened = false;
    h.ui.editVarAnswer = [&](const std::string&, VariableList&) {
      opened = true;
      return c.ok;
    };
    // A broken line after the Edit statement shows that the run stops before reading on.
    const std::string after = c.outcome == RunOutcome::kSuccess ? "End Proc\r\n" : "broken(\r\n";
    const std::string cmd =
        h.dir.Write("main.tbt", "Proc P\r\nEdit(\"T\", \"" + c.list + "\")\r\n" + after);
    EXPECT_EQ(h.Process(cmd, h.dir.str()), c.outcome) << c.list;
    EXPECT_TRUE(opened);
    // Fatal on failure, since the next line reads the first box.
    ASSERT_EQ(h.ui.boxes.size(), 1u);
    EXPECT_EQ(h.ui.boxes[0].text, c.lastBox);
    // OK stores every value at once, before the limit stops the program.
    EXPECT_EQ(h.settings.Read("Variables", "#V18#", "<none>"), c.storedV18);
  }
}

// Whole runs over the real settings store in a temporary folder.
class EditCommandSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path holds for the whole process, so every test sets it to its own folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config_.str()));
  }
  // A run of its own, with the harness's files and answers but the real store.
  RunOutcome Process(const std::string& body) {
    ::Run run(RunServices{h_.ui, h_.fs, settings_, h_.commit, StandardCommands()});
    // The database connector is not among the services passed above and is handed to the run
    // separately, before processing starts.
    run.Provide<DbConnector>(*h_.db);
    const std::string path = h_.dir.Write("main.tbt", "Proc P\r\n" + body + "End Proc\r\n");
    const RunOutcome outcome = ProcessCmdFile(run, path, h_.dir.str());
    // The run ends with this function, so its table is copied for the checks that follow.
    lastTable_ = run.placeholders.entries();
    return outcome;
  }

  TempDir config_;
  QtSettingsStore settings_;
  // Its memory store takes no part in these runs, as Process passes settings_ instead. Each call
  // makes a new run with a new table, so a placeholder value can reach the next run only through
  // settings_.
  MemoryRunHarness h_;
  std::vector<std::pair<std::string, std::string>> lastTable_;
};

TEST_F(EditCommandSettingsTest, ValueRememberedByOneRunIsShownAndUsedByTheNext) {
  std::vector<std::string> shown;
  h_.ui.editVarAnswer = [&](const std::string&, VariableList& list) {
    shown.push_back(list.rows()[0].value);
    // Only the first showing edits the row; the second confirms what it finds. Both runs assign
    // "shop" before the Edit, so the "typed" seen in the second can come only from the store, and
    // it wins over the command file's value.
    if (shown.size() == 1) list.SetValue(0, "typed");
    return true;
  };
  const std::string body = "#DBName# = \"shop\"\r\nEdit(\"T\", \"#DBName#\")\r\n";
  EXPECT_EQ(Process(body), RunOutcome::kSuccess);
  EXPECT_EQ(Process(body), RunOutcome::kSuccess);
  EXPECT_EQ(shown, (std::vector<std::string>{"shop", "typed"}));
  EXPECT_EQ(lastTable_.back(), (std::pair<std::string, std::string>{"#DBName#", "typed"}));
}

// The values are stored when the Edit statement is confirmed, not at the end of the run, so the
// broken line after it does not undo them.
TEST_F(EditCommandSettingsTest, ValuesAreKeptWhenALaterStatementFails) {
  h_.ui.editVarAnswer = [](const std::string&, VariableList& list) {
    list.SetValue(0, "typed");
    return true;
  };
  EXPECT_EQ(Process("Edit(\"T\", \"#A#\")\r\nbroken(\r\n"), RunOutcome::kFailed);
  EXPECT_EQ(settings_.Read("Variables", "#A#", "<none>"), "typed");
  EXPECT_EQ(settings_.Read("Variables", "UseDefaults", "<none>"), "0");
}

}  // namespace
