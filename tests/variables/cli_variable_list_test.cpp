/*
 * Answers a variable list as the command line does, with temporary files in place of the terminal,
 * and checks the resulting rows, stored values and printed text. A test first sets up the options,
 * the placeholder table and the store, then calls Answer, which fills the list from them and
 * passes it to CliInteraction. The return value tells OK from cancel, list_ holds the edited rows
 * and err_ the text printed during the latest call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/CliInteraction.h"
#include "app/cli/CliOptions.h"
#include "interpreter/PlaceholderTable.h"
#include "variables/MemorySettingsStore.h"
#include "variables/VariableList.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// A stream of a temporary file: filled with `text` for reading, or empty for writing.
std::FILE* StreamWith(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  // Without this a reader would start at the end of the text and find no input.
  std::rewind(f);
  return f;
}

std::string ContentOf(std::FILE* f) {
  // C asks for a repositioning between writing to a stream and reading from it, and the reading
  // has to start at the first byte.
  std::rewind(f);
  std::string text;
  // The int keeps a 0xff byte apart from EOF, which a char could not do.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// patchloom-run's answer to a variable list, without and with a terminal.
class CliVariableListTest : public ::testing::Test {
 protected:
  bool Answer(const std::string& argList, const std::string& input = "") {
    // Filling again replaces the rows of an earlier answer, so a test may call Answer several
    // times.
    list_.Fill(argList);
    std::FILE* in = StreamWith(input);
    std::FILE* out = StreamWith("");
    std::FILE* err = StreamWith("");
    CliInteraction ui(options_, in, out, err);
    const bool ok = ui.EditVar("Setup", list_);
    // Rows, prompts and reports all go to the error stream; standard output has to stay empty in
    // every test.
    EXPECT_EQ(ContentOf(out), "");
    err_ = ContentOf(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return ok;
  }
  Rows Shown() const {
    Rows rows;
    for (const VariableRow& row : list_.rows()) rows.emplace_back(row.name, row.value);
    return rows;
  }
  std::string Remembered(const std::string& name) {
    // The default tells a name that was never stored from one stored with an empty value.
    return settings_.Read("Variables", name, "<none>");
  }

  CliOptions options_;
  PlaceholderTable ph_;
  MemorySettingsStore settings_;
  // Members are built in the order of their declaration, so the table and the store have to stand
  // above the list that is built from them.
  VariableList list_{ph_, settings_};
  std::string err_;
};

TEST_F(CliVariableListTest, WithoutATerminalTheListIsConfirmedAsShown) {
  ph_.SetPlaceholder("#A#", "a");
  EXPECT_TRUE(Answer("#A#, #B#"));
  EXPECT_EQ(Shown(), (Rows{{"#A#", "a"}, {"#B#", ""}}));
  EXPECT_EQ(err_,
            "patchloom-run: variable list \"Setup\" confirmed without a terminal:\n"
            "patchloom-run:   #A# = \"a\" (the command file)\n"
            "patchloom-run:   #B# = \"\" (not set anywhere)\n");
  EXPECT_EQ(Remembered("#A#"), "<none>");  // storing is OK's part, done by the Edit command
}

// Both #A# rows end as "second", #C# has no set and stays empty, and the set for #Unlisted#
// neither adds a row nor fails the answer.
TEST_F(CliVariableListTest, SetEditsEveryRowOfTheNameAndTheLastSetWins) {
  options_.sets = {{"#A#", "first"}, {"#B#", "b"}, {"#A#", "second"}, {"#Unlisted#", "u"}};
  EXPECT_TRUE(Answer("#A#, #C#, #A#, #B#"));
  EXPECT_EQ(Shown(), (Rows{{"#A#", "second"}, {"#C#", ""}, {"#A#", "second"}, {"#B#", "b"}}));
}

// Ticking the box puts the table's values into the rows, as #V# shows with "y". Had the sets come
// first, the tick would have replaced "typed" with "w" in the row of #W#.
TEST_F(CliVariableListTest, UseDefaultsTicksTheBoxBeforeTheSets) {
  ph_.SetPlaceholder("#V#", "y");
  ph_.SetPlaceholder("#W#", "w");
  settings_.Write("Variables", "#V#", "x");
  settings_.Write("Variables", "#W#", "remembered");
  options_.useDefaults = true;
  options_.sets = {{"#W#", "typed"}};
  EXPECT_TRUE(Answer("#V#, #W#"));
  EXPECT_TRUE(list_.useDefaults());
  EXPECT_EQ(Shown(), (Rows{{"#V#", "y"}, {"#W#", "typed"}}));
  EXPECT_EQ(Remembered("#V#"), "x");  // stored by ticking the box
}

// Cancelling wins over the other two options: the row keeps the remembered "x" and the box stays
// unticked.
TEST_F(CliVariableListTest, CancelEditCancelsUntouched) {
  options_.cancelEdit = true;
  options_.useDefaults = true;
  options_.sets = {{"#A#", "typed"}};
  settings_.Write("Variables", "#A#", "x");
  EXPECT_FALSE(Answer("#A#"));
  EXPECT_EQ(Shown(), (Rows{{"#A#", "x"}}));
  EXPECT_FALSE(list_.useDefaults());
  EXPECT_EQ(err_, "patchloom-run: variable list \"Setup\" cancelled (--cancel-edit)\n");
}

// The prompt ends without a line break, and typed input does not appear in err_, so in the
// expected texts the next output follows it directly.
const char* const kRowsPrompt =
    "Row number to edit, d to switch Use Default Values, o for OK, c to cancel: ";

TEST_F(CliVariableListTest, OnATerminalTheUserEditsAndConfirms) {
  options_.interactive = true;
  ph_.SetPlaceholder("#A#", "a");
  options_.sets = {{"#B#", "set"}};
  // "2" picks the second row, its CR dropped, and "typed" becomes the value. "0", "3" and "x" are
  // no valid answers for two rows, so each brings the retry line and the list again, until "o"
  // confirms.
  EXPECT_TRUE(Answer("#A#, #B#", "2\r\ntyped\n0\n3\nx\no\n"));
  EXPECT_EQ(Shown(), (Rows{{"#A#", "a"}, {"#B#", "typed"}}));
  // Rows are numbered from 1 on the screen but from 0 in the list.
  EXPECT_EQ(list_.selectedRow(), 1);
  const std::string before = "Setup\n  1  #A# = \"a\"\n  2  #B# = \"set\"\n  [ ] Use Default Values\n";
  const std::string after = "Setup\n  1  #A# = \"a\"\n  2  #B# = \"typed\"\n  [ ] Use Default Values\n";
  const std::string retry = "Please answer with a row number, d, o or c.\n";
  EXPECT_EQ(err_, before + kRowsPrompt + "< #B# > Edit \"#B#\" (now \"set\"), new value: " + after +
                      kRowsPrompt + retry + after + kRowsPrompt + retry + after + kRowsPrompt +
                      retry + after + kRowsPrompt);
}

// At the value prompt an empty line is an answer and replaces "a"; only the end of the input
// cancels there.
TEST_F(CliVariableListTest, OnATerminalAnEmptyLineGivesAnEmptyValue) {
  options_.interactive = true;
  ph_.SetPlaceholder("#A#", "a");
  EXPECT_TRUE(Answer("#A#", "1\n\no\n"));
  EXPECT_EQ(Shown(), (Rows{{"#A#", ""}}));
}

TEST_F(CliVariableListTest, OnATerminalDSwitchesTheBox) {
  options_.interactive = true;
  ph_.SetPlaceholder("#V#", "y");
  settings_.Write("Variables", "#V#", "x");
  EXPECT_TRUE(Answer("#V#", "d\no\n"));
  EXPECT_EQ(Shown(), (Rows{{"#V#", "y"}}));
  EXPECT_TRUE(list_.useDefaults());
  const std::string shown = "  [x] Use Default Values\n";
  EXPECT_NE(err_.find("  1  #V# = \"y\"\n" + shown), std::string::npos);
}

TEST_F(CliVariableListTest, OnATerminalCancelAsksAndTheEndOfInputCancels) {
  options_.interactive = true;
  struct Case {
    const char* input;
    bool ok;
  };
  const std::string question = "Do you want to cancel the execution of the command files? [y/n] ";
  // After "c", "n" leads back to the list, where "o" confirms. The inputs that stop early end at
  // the cancel question, at the row prompt and at the value prompt, and each of them counts as
  // cancel.
  for (const Case& c : {Case{"c\nn\no\n", true}, Case{"c\ny\n", false}, Case{"c\n", false},
                        Case{"", false}, Case{"1\n", false}}) {
    EXPECT_EQ(Answer("#A#", c.input), c.ok) << c.input;
  }
  EXPECT_EQ(Answer("#A#", "c\nn\no\n"), true);
  const std::string rows = "Setup\n  1  #A# = \"\"\n  [ ] Use Default Values\n";
  EXPECT_EQ(err_, rows + kRowsPrompt + question + rows + kRowsPrompt);
  EXPECT_FALSE(Answer("#A#", ""));
  // At the end of the input a line break closes the prompt's line.
  EXPECT_EQ(err_, rows + kRowsPrompt + "\n");
}

// CR, LF and tab get their letter escapes, other control bytes \x and two digits. So ESC [2J in a
// value is printed and does not clear the screen. The byte 0xe9 is no control character and passes
// unchanged.
TEST_F(CliVariableListTest, ControlCharactersAreShownEscaped) {
  options_.interactive = true;
  ph_.SetPlaceholder("#A#", "a\r\n\t\x1b[2J\x9b\xe9");
  EXPECT_TRUE(Answer("#A#", "o\n"));
  EXPECT_EQ(err_, "Setup\n  1  #A# = \"a\\r\\n\\t\\x1b[2J\\x9b\xe9\"\n  [ ] Use Default Values\n" +
                      std::string(kRowsPrompt));
}

}  // namespace
