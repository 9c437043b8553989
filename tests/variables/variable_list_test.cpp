/*
 * Checks how VariableList moves values between its rows, the placeholder table and the settings
 * store. Fill makes the rows from an argument list, SetValue edits them, SetUseDefaults switches
 * between remembered and assigned values, and ApplyOk puts the rows into both the table and the
 * store. Most tests run over a QtSettingsStore in a temporary folder, seeding table and store
 * before Fill because that is when the rows take their first values. The last test uses a store in
 * memory that records its batches.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/PlaceholderTable.h"
#include "support/TempDir.h"
#include "variables/MemorySettingsStore.h"
#include "variables/QtSettingsStore.h"
#include "variables/VariableList.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The rules of the variable list, over the real settings store in a temporary folder.
class VariableListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config_.str()));
  }

  // Puts a value into the store behind the list's back, as if an earlier run had remembered it.
  void Remember(const std::string& name, const std::string& value) {
    settings_.Write("Variables", name, value);
  }
  std::string Remembered(const std::string& name) {
    return settings_.Read("Variables", name, "<none>");
  }
  // Keeps the order of the rows and repeated names, so a comparison with Rows checks those too.
  Rows Shown() const {
    Rows rows;
    for (const VariableRow& row : list_.rows()) rows.emplace_back(row.name, row.value);
    return rows;
  }

  // The order of these members matters: list_ is built from ph_ and settings_, so it must come
  // after them, and it is destroyed before them.
  TempDir config_;
  QtSettingsStore settings_;
  PlaceholderTable ph_;
  VariableList list_{ph_, settings_};
};

TEST_F(VariableListTest, OnlyPiecesBetweenTwoHashesBecomeRows) {
  struct Case {
    const char* argList;
    std::vector<std::string> names;
  };
  // A piece between commas becomes a row when, without its outer spaces, it starts and ends with a
  // hash. In the first case C has no hash and #D lacks the closing one. A lone "#" counts, its one
  // character being both first and last, while a tab outside the hashes spoils the piece.
  const Case cases[] = {
      {"#A#, #B#, C, #D", {"#A#", "#B#"}},
      {"", {}},
      {",", {}},
      {"#A#,,#B#", {"#A#", "#B#"}},
      {"\t#A#, #B#", {"#B#"}},  // only spaces are trimmed
      {"#A#\t", {}},
      {"  #a b#  ", {"#a b#"}},
      {"#", {"#"}},
      {" # ", {"#"}},
      {"#A#,#A#", {"#A#", "#A#"}},
      {"#Name#,#name#", {"#Name#", "#name#"}},
  };
  for (const Case& c : cases) {
    // The table and the list serve all the cases, so names looked up by one case would otherwise
    // turn up among the keys of the next.
    ph_.Clear();
    list_.Fill(c.argList);
    std::vector<std::string> names;
    for (const VariableRow& row : list_.rows()) names.push_back(row.name);
    EXPECT_EQ(names, c.names) << c.argList;
    // Every row's name was looked up, and nothing else was.
    std::vector<std::string> keys;
    for (const auto& entry : ph_.entries()) keys.push_back(entry.first);
    // The names without repeats, in order of first appearance: "#A#,#A#" gives two rows but a
    // single key.
    std::vector<std::string> distinct;
    for (const std::string& name : c.names) {
      if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) {
        distinct.push_back(name);
      }
    }
    EXPECT_EQ(keys, distinct) << c.argList;
    // The first row is selected after filling, and -1 stands for no row.
    EXPECT_EQ(list_.selectedRow(), c.names.empty() ? -1 : 0) << c.argList;
  }
}

TEST_F(VariableListTest, RememberedValueWinsOverTheAssignedOneEvenWhenEmpty) {
  ph_.SetPlaceholder("#DBName#", "shop");
  ph_.SetPlaceholder("#User#", "admin");
  ph_.SetPlaceholder("#Pass#", "secret");
  Remember("#User#", "me");
  Remember("#Pass#", "");
  list_.Fill("#DBName#, #User#, #Pass#, #New#");
  // One row for each source: assigned only, remembered over assigned, remembered empty over
  // assigned, and neither, which shows empty.
  EXPECT_EQ(Shown(), (Rows{{"#DBName#", "shop"}, {"#User#", "me"}, {"#Pass#", ""}, {"#New#", ""}}));
  EXPECT_EQ(ph_.size(), 4u);  // #New# entered the table empty
  EXPECT_FALSE(list_.useDefaults());
}

TEST_F(VariableListTest, FirstOkRemembersTheAssignedValue) {
  ph_.SetPlaceholder("#DBName#", "shop");
  list_.Fill("#DBName#");
  list_.ApplyOk();
  EXPECT_EQ(Remembered("#DBName#"), "shop");
  // The state of the box lies in the same section as the values. It cannot clash with a row,
  // because row names start with a hash.
  EXPECT_EQ(Remembered("UseDefaults"), "0");
}

TEST_F(VariableListTest, CheckBoxRemembersShowsDefaultsAndBringsTheRememberedBack) {
  ph_.SetPlaceholder("#V#", "y");
  Remember("#V#", "x");
  list_.Fill("#V#");
  EXPECT_EQ(Shown(), (Rows{{"#V#", "x"}}));

  // Checking stores the shown x and then shows the assigned y, so unchecking can fetch x again.
  list_.SetUseDefaults(true);
  EXPECT_EQ(Shown(), (Rows{{"#V#", "y"}}));
  EXPECT_EQ(Remembered("#V#"), "x");
  list_.SetUseDefaults(false);
  EXPECT_EQ(Shown(), (Rows{{"#V#", "x"}}));

  // OK while the box is checked remembers the default.
  list_.SetUseDefaults(true);
  // The row shows y at this point, so OK overwrites the remembered x and unchecking could no
  // longer bring it back.
  list_.ApplyOk();
  EXPECT_EQ(Remembered("#V#"), "y");
  EXPECT_EQ(Remembered("UseDefaults"), "1");
  EXPECT_EQ(ph_.GetOrAddPlaceholder("#V#"), "y");
}

TEST_F(VariableListTest, CheckingStoresTheShownValueAtOnce) {
  // The value typed before checking the box is remembered without OK.
  ph_.SetPlaceholder("#V#", "y");
  list_.Fill("#V#");
  list_.SetValue(0, "typed");
  // Stores "typed" first and only then replaces it in the row by the assigned y. In the other
  // order the typed value would be lost.
  list_.SetUseDefaults(true);
  EXPECT_EQ(Remembered("#V#"), "typed");
  list_.SetUseDefaults(false);
  EXPECT_EQ(Shown(), (Rows{{"#V#", "typed"}}));
}

TEST_F(VariableListTest, EmptyValuesNeverReplaceARowsValueOrGetStoredByTheBox) {
  ph_.SetPlaceholder("#Assigned#", "y");
  ph_.SetPlaceholder("#Kept#", "");
  Remember("#Assigned#", "");  // remembered empty: shown empty
  Remember("#Kept#", "x");
  list_.Fill("#Assigned#, #Kept#, #Blank#");
  EXPECT_EQ(Shown(), (Rows{{"#Assigned#", ""}, {"#Kept#", "x"}, {"#Blank#", ""}}));

  list_.SetUseDefaults(true);
  // #Assigned# takes its default y. #Kept# has an empty default, so its x stays, and #Blank# has
  // nothing to show either way.
  EXPECT_EQ(Shown(), (Rows{{"#Assigned#", "y"}, {"#Kept#", "x"}, {"#Blank#", ""}}));
  EXPECT_EQ(Remembered("#Assigned#"), "");  // the empty row was not stored
  EXPECT_EQ(Remembered("#Blank#"), "<none>");

  // Unchecking finds an empty remembered value and keeps the default that is shown.
  list_.SetUseDefaults(false);
  // Unlike Fill, which lets an empty remembered value win over the assigned one, unchecking passes
  // over it, so y stays in the row.
  EXPECT_EQ(Shown(), (Rows{{"#Assigned#", "y"}, {"#Kept#", "x"}, {"#Blank#", ""}}));
}

TEST_F(VariableListTest, ValueEditedWhileCheckedGivesWayToTheRememberedOne) {
  ph_.SetPlaceholder("#V#", "y");
  ph_.SetPlaceholder("#W#", "w");
  Remember("#V#", "x");
  list_.Fill("#V#, #W#, #N#");
  // Stores x for #V# and w for #W#. #N# is empty at this moment and is not stored, which is why
  // its later edit survives the unchecking while the one of #V# does not.
  list_.SetUseDefaults(true);
  list_.SetValue(0, "edited");
  list_.SetValue(2, "new");
  list_.SetUseDefaults(false);
  // #W# was stored when the box was checked; #N# has neither a remembered nor an assigned value.
  EXPECT_EQ(Shown(), (Rows{{"#V#", "x"}, {"#W#", "w"}, {"#N#", "new"}}));
}

TEST_F(VariableListTest, LaterRowOfANameGivenTwiceWins) {
  list_.Fill("#A#, #B#, #A#");
  list_.SetValue(0, "first");
  list_.SetValue(1, "b");
  list_.SetValue(2, "second");
  // Rows 0 and 2 both write #A#, in row order, so "second" lands on top of "first" in the table
  // and in the store.
  list_.ApplyOk();
  EXPECT_EQ(ph_.GetOrAddPlaceholder("#A#"), "second");
  EXPECT_EQ(Remembered("#A#"), "second");
  EXPECT_EQ(Remembered("#B#"), "b");
}

TEST_F(VariableListTest, OkStoresEmptyValuesAndAnEmptyListOnlyTheBox) {
  ph_.SetPlaceholder("#A#", "a");
  list_.Fill("#A#");
  list_.SetValue(0, "");
  list_.ApplyOk();
  // OK stores an empty value, whereas checking the box skips it.
  EXPECT_EQ(Remembered("#A#"), "");
  EXPECT_EQ(ph_.GetOrAddPlaceholder("#A#"), "");

  // A new folder is needed because the first half of the test has already stored #A# in the old
  // one. The next SetUp sets the path again.
  TempDir fresh;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(fresh.str()));
  list_.Fill("");
  list_.ApplyOk();
  QSettings file(QString::fromStdString(fresh.str() + "/Patchloom/Patchloom.conf"),
                 QSettings::IniFormat);
  EXPECT_EQ(file.allKeys(), QStringList({"Variables/UseDefaults"}));
}

TEST_F(VariableListTest, FillStartsAfreshEachTime) {
  list_.Fill("#A#, #B#");
  list_.SetUseDefaults(true);
  list_.SelectRow(1);
  // The new list has one row, so the box state and the selected row 1 of the old list must not
  // carry over.
  list_.Fill("#C#");
  EXPECT_EQ(Shown(), (Rows{{"#C#", ""}}));
  EXPECT_FALSE(list_.useDefaults());
  EXPECT_EQ(list_.selectedRow(), 0);
}

TEST_F(VariableListTest, PromptTextsNameTheRow) {
  ph_.SetPlaceholder("#DBName#", "shop");
  list_.Fill("#A#, #DBName#");
  // Rows count from 0, so this is #DBName#.
  const VariablePrompt prompt = list_.EditPrompt(1);
  EXPECT_EQ(prompt.msg, "Edit \"#DBName#\"");
  EXPECT_EQ(prompt.title, "< #DBName# >");
  EXPECT_EQ(prompt.initVal, "shop");
}

// Records every write of the store as one batch each.
class CountingStore : public MemorySettingsStore {
 public:
  // Records the batch and then passes it on, so that reads still find the values.
  void WriteAll(const std::string& section, const std::vector<SettingEntry>& entries) override {
    batches.push_back(entries);
    MemorySettingsStore::WriteAll(section, entries);
  }
  // One element for each WriteAll call, with its entries in the order given and repeated names
  // kept.
  std::vector<std::vector<SettingEntry>> batches;
};

TEST(VariableListWrites, AConfirmedListAndATickOfTheBoxAreOneWriteEach) {
  PlaceholderTable ph;
  ph.SetPlaceholder("#B#", "assigned");
  CountingStore store;
  VariableList list(ph, store);
  list.Fill("#A#, #B#, #A#, #C#");
  list.SetValue(0, "a1");
  list.SetValue(2, "a2");
  list.SetUseDefaults(true);  // remembers the shown values that are not empty
  // Filling the list and typing into it have written nothing; checking the box made this one
  // batch. The empty #C# is missing from it.
  ASSERT_EQ(store.batches.size(), 1u);
  EXPECT_EQ(store.batches[0],
            (std::vector<SettingEntry>{{"#A#", "a1"}, {"#B#", "assigned"}, {"#A#", "a2"}}));
  list.ApplyOk();
  ASSERT_EQ(store.batches.size(), 2u);
  // The rows still hold their typed values because #A# has no assigned one. OK now includes the
  // empty #C# and adds the box's state as the last entry of the same batch.
  EXPECT_EQ(store.batches[1], (std::vector<SettingEntry>{{"#A#", "a1"},
                                                         {"#B#", "assigned"},
                                                         {"#A#", "a2"},
                                                         {"#C#", ""},
                                                         {"UseDefaults", "1"}}));
  EXPECT_EQ(store.Read("Variables", "#A#", "<none>"), "a2");  // the later row wins
}

}  // namespace
