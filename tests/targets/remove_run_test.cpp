// Remove statements in whole runs: real files in a temporary folder, the real commit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TargetTestSupport.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetReport.h"

namespace {

// A command file: "Proc P", the body lines, "End Proc"; every line ends with CR LF.
std::string Proc(const std::vector<std::string>& body) {
  std::string text = "Proc P\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text + "End Proc\r\n";
}

class RemoveRun : public ::testing::Test {
 protected:
  // The error report of a failure raised at `lineNo`, whose text is `line`.
  std::string Report(const std::string& description, const std::string& line, int lineNo) const {
    return description + "\r\n\r\n>>> " + line + "\r\n\r\n" + h.cmdPath + ", line " +
           std::to_string(lineNo);
  }

  RunHarness h;
};

TEST_F(RemoveRun, TakesEveryRunOutAndTellsSoInTheReport) {
  h.Write("a.php", T("<?php¶··p¶··q¶x¶p¶q¶"));
  h.Write("b.php", T("→p↵→q↵"));
  h.Write("c.php", T("x¶"));
  const auto outcome = h.RunCmd(Proc({
      "Remove(\"a.php\", \"END\")", "p", "q", "END",
      "Remove(\"b.php\", \"END\")", "p", "q", "END",
      "Remove(\"c.php\", \"END\")", "p", "q", "END",
  }));
  ASSERT_EQ(outcome, RunOutcome::kSuccess) << h.LastBoxText();
  EXPECT_EQ(h.Read("a.php"), T("<?php¶x¶"));
  EXPECT_EQ(h.Read("b.php"), "");
  EXPECT_EQ(h.Read("c.php"), T("x¶"));
  // c.php, which holds the block nowhere, is noted and not written.
  EXPECT_EQ(h.commit.written,
            (std::vector<std::string>{h.root() + "\\a.php", h.root() + "\\b.php"}));
  EXPECT_EQ(h.ui.notes, std::vector<std::string>{"Remove at line 10 of " + h.cmdPath +
                                                 ": the block occurs nowhere in c.php; "
                                                 "nothing was removed"});
  EXPECT_EQ(TargetFilesSuccessDetail(h.run),
            "Files changed: 2, 3 blocks removed\r\n  a.php: 2 blocks removed\r\n"
            "  b.php: 1 block removed");
}

TEST_F(RemoveRun, LaterStatementsSeeTheFileAsTheEarlierOnesLeftIt) {
  // Each statement works on the text in memory: an upgrade takes the old block out and puts
  // the new one in, and a block both inserted and removed in one run leaves the file as it was.
  h.Write("a.php", T("a¶··//MENU¶b¶··//MENU¶"));
  h.Write("b.php", T("x¶p¶y¶q¶z¶"));
  const auto outcome = h.RunCmd(Proc({
      "Insert(Above, \"//MENU\", \"a.php\", \"END\")", "old();", "END",
      "Remove(\"a.php\", \"END\")", "old();", "END",
      "Insert(Above, \"//MENU\", \"a.php\", \"END\")", "new();", "END",
      // Twice in one file: the second works in place on the text the first changed.
      "Remove(\"b.php\", \"END\")", "p", "END",
      "Remove(\"b.php\", \"END\")", "q", "END",
  }));
  ASSERT_EQ(outcome, RunOutcome::kSuccess) << h.LastBoxText();
  EXPECT_EQ(h.Read("a.php"), T("a¶··new();¶··//MENU¶b¶··new();¶··//MENU¶"));
  EXPECT_EQ(h.Read("b.php"), T("x¶y¶z¶"));
}

TEST_F(RemoveRun, PlaceholdersAreReplacedInTheFileNameAndTheBlock) {
  h.Write("inc/a.php", T("x¶call('Login');¶"));
  const auto outcome = h.RunCmd(Proc({
      "#Dir# = \"inc\"", "#Label# = \"Login\"",
      "Remove(\"#Dir#\\a.php\", \"END\")", "call('#Label#');", "END",
  }));
  ASSERT_EQ(outcome, RunOutcome::kSuccess) << h.LastBoxText();
  EXPECT_EQ(h.Read("inc/a.php"), T("x¶"));
}

TEST_F(RemoveRun, FailuresWriteNothing) {
  const struct {
    const char* name;
    std::vector<std::string> body;
    bool requireAnchors;
    std::string description;  // reported at the end line of the second statement
  } cases[] = {
      {"a block found nowhere, with requireAnchors",
       {"Remove(\"a.php\", \"END\")", "p", "END", "Remove(\"b.php\", \"END\")", "p", "END"},
       true,
       "The block to remove occurs nowhere in b.php"},
      {"a missing file",
       {"Remove(\"a.php\", \"END\")", "p", "END", "Remove(\"none.php\", \"END\")", "p", "END"},
       false,
       "File does not exist (" + h.root() + "/none.php)"},
      {"a third argument",
       {"Remove(\"a.php\", \"END\")", "p", "END", "Remove(\"b.php\", Above, \"END\")", "p", "END"},
       false,
       "Wrong Number of Argument in Remove"},
  };
  for (const auto& c : cases) {
    h.Write("a.php", T("p¶"));
    h.Write("b.php", T("q¶"));
    h.run.options.For<TargetFileOptions>().requireAnchors = c.requireAnchors;
    EXPECT_EQ(h.RunCmd(Proc(c.body)), RunOutcome::kFailed) << c.name;
    EXPECT_EQ(h.LastBoxText(), Report(c.description, "END", 7)) << c.name;
    EXPECT_EQ(h.Read("a.php"), T("p¶")) << c.name;
  }
}

TEST_F(RemoveRun, AnEmptyBlockIsNotedAndChangesNothing) {
  h.Write("a.php", T("a¶¶b¶"));
  h.run.options.For<TargetFileOptions>().requireAnchors = true;
  const auto outcome = h.RunCmd(Proc({"Remove(\"a.php\", \"END\")", "END"}));
  ASSERT_EQ(outcome, RunOutcome::kSuccess) << h.LastBoxText();
  EXPECT_EQ(h.Read("a.php"), T("a¶¶b¶"));
  EXPECT_TRUE(h.commit.written.empty());
  EXPECT_EQ(h.ui.notes, std::vector<std::string>{"Remove at line 2 of " + h.cmdPath +
                                                 ": the block is empty; nothing was removed"});
}

}  // namespace
