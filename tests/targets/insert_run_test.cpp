/*
 * Runs whole command files that hold Insert statements and checks what a user would see: target
 * files, message boxes, duplicate warnings, notes, statistics and the list of files committed. A
 * test writes files into a project folder, scripts the answers to expected warnings, builds a
 * command text with Proc and passes it to the harness, then compares outcome and files. The
 * statements work on content held in memory, and the commit comes once at the end, so many tests
 * check that a failure, a cancel or an exceeded limit leaves the project as it was. Line numbers
 * in the expected texts count from the "Proc P" line, so adding a body line shifts them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TargetTestSupport.h"
#include "interpreter/PlaceholderTable.h"
#include "support/MemoryRunHarness.h"
#include "targets/InsertStatistics.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetFileTable.h"

namespace {

namespace fs = std::filesystem;

// A command file: "Proc P", the body lines, "End Proc"; every line ends with CR LF.
std::string Proc(const std::vector<std::string>& body) {
  std::string text = "Proc P\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text + "End Proc\r\n";
}

// The name in the message is the one after "Proc", so this text fits only commands built by
// Proc(), not those that name their procedure themselves, such as "Proc Lf".
std::string Success() { return "'P' has been processed successfully."; }

// A length limit as a project may set it (the one docs/command-files.md shows under Long files).
constexpr std::size_t kOriginalLengthLimit = 22657;

// The harness is a template parameter so that the same fixture and report format serve runs in
// memory and runs on the disk.
template <class Harness>
class InsertRunOn : public ::testing::Test {
 protected:
  // The error report of a failure raised at `lineNo`, whose text is `line`.
  std::string Report(const std::string& description, const std::string& line, int lineNo) const {
    // The layout is the description, an empty line, the failing line after ">>> ", an empty line,
    // then path and line number. Its breaks are CR LF even when the command file itself uses LF.
    return description + "\r\n\r\n>>> " + line + "\r\n\r\n" + h.cmdPath + ", line " +
           std::to_string(lineNo);
  }

  // GoogleTest builds a new fixture for each test, so files, boxes and settings in h carry over
  // only between runs inside one test.
  Harness h;
};

// Runs in memory; those about links, permissions, the system's longest name and the commit's
// steps on the disk.
using InsertRun = InsertRunOn<MemoryRunHarness>;
using InsertRunOnDisk = InsertRunOn<RunHarness>;

// Four statements name three files, with a.php named twice and an anchor that c.php lacks.
// Inserting directly above the anchor puts item2 between item1 and //MENU, which shows that the
// second statement works on the changed content and not on the file as it was on the disk.
TEST_F(InsertRun, SeveralStatementsChangeExactlyTheirFilesOnceAtTheEnd) {
  h.Write("a.php", T("<?php¶··//MENU¶"));
  h.Write("inc/b.php", T("x¶"));
  h.Write("c.php", T("··//MENU¶"));
  const auto outcome = h.RunCmd(Proc({
      "Insert(Above, \"//MENU\", \"a.php\", \"//END\")", "item1", "//END",
      "Insert(Above, EOF, \"inc\\b.php\", \"//END\")", "tail", "//END",
      "Insert(Above, \"//MENU\", \"a.php\", \"//END\")", "item2", "//END",
      "Insert(Above, \"//NONE\", \"c.php\", \"//END\")", "never", "//END",
  }));
  EXPECT_EQ(outcome, RunOutcome::kSuccess);
  // An anchor that is not found does not stop the run by default, so the success message still
  // appears after the statement on c.php.
  EXPECT_EQ(h.LastBoxText(), Success());
  // The second statement on a.php sees the first one's change: item1 got item2 above it too.
  EXPECT_EQ(h.Read("a.php"), T("<?php¶··item1¶··item2¶··//MENU¶"));
  EXPECT_EQ(h.Read("inc/b.php"), T("x¶tail¶"));
  EXPECT_EQ(h.Read("c.php"), T("··//MENU¶"));
  // Written once each, in the order first named; c.php, read but unchanged, not at all.
  EXPECT_EQ(h.commit.written,
            (std::vector<std::string>{h.root() + "\\a.php", h.root() + "\\inc\\b.php"}));
}

TEST_F(InsertRun, AFailureAtAnyPointLeavesEveryFileAsItWas) {
  // Each case changes two files first, then fails; the report shows the failing line.
  const struct {
    const char* name;
    // The lines put after the two good statements. In the argument count case the last argument,
    // a.php, acts as the end text, so the second Insert line, which contains it, closes the block
    // and is the line shown.
    std::vector<std::string> tail;
    // {root} stands for the project folder, which is known only once the harness exists; it is
    // filled in when the box is compared.
    std::string description;
    std::string line;  // the line the report shows
    int lineNo;
  } cases[] = {
      {"missing file", {"Insert(Above, EOF, \"none.php\", \"//END\")", "x", "//END"},
       "File does not exist ({root}/none.php)", "//END", 10},
      {"position", {"Insert(Below, EOF, \"a.php\", \"//END\")", "//END"},
       "Invalid Position Specifier (Below)", "//END", 9},
      {"argument count", {"Insert(Above, EOF, \"a.php\")", "Insert(Above, EOF, \"a.php\")"},
       "Wrong Number of Argument in Insert", "Insert(Above, EOF, \"a.php\")", 9},
      {"syntax error later", {"#A# = x"}, "A string expected", "#A# = x", 8},
      {"outside the root", {"Insert(Above, EOF, \"..\\cmd.tbt\", \"//END\")", "//END"},
       "File is outside the root path ({root}/../cmd.tbt)", "//END", 9},
  };
  for (const auto& c : cases) {
    // Each case gets a harness of its own, so that the files, the boxes and commit.written start
    // empty and the count of one box below holds for this case alone.
    RunHarness run;
    run.Write("a.php", T("a¶MARK¶"));
    run.Write("b.php", T("b¶"));
    const auto before = run.SnapshotProject();
    std::vector<std::string> body = {
        "Insert(Above, \"MARK\", \"a.php\", \"//END\")", "x", "//END",
        "Insert(Above, EOF, \"b.php\", \"//END\")", "y", "//END",
    };
    body.insert(body.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(run.RunCmd(Proc(body)), RunOutcome::kFailed) << c.name;
    EXPECT_EQ(run.SnapshotProject(), before) << c.name;
    // The snapshot alone would not notice a file written back with equal content; the empty list
    // shows that the commit wrote none.
    EXPECT_TRUE(run.commit.written.empty()) << c.name;
    ASSERT_EQ(run.ui.boxes.size(), 1u) << c.name;
    EXPECT_EQ(run.ui.boxes[0].text, ReplaceAll(c.description, "{root}", run.root()) +
                                        "\r\n\r\n>>> " + c.line + "\r\n\r\n" + run.cmdPath +
                                        ", line " + std::to_string(c.lineNo))
        << c.name;
    EXPECT_EQ(run.ui.boxes[0].title, "Error") << c.name;
    EXPECT_EQ(run.ui.boxes[0].style, 48) << c.name;
  }
}

// The statement on b.php has already succeeded in memory when the warning for a.php comes up,
// since "p" stands there above MARK. Quitting must drop that earlier change too. The box then
// holds the plain message, without the failing line and its number.
TEST_F(InsertRun, QuitInTheWarningCancelsTheRunWithoutWriting) {
  h.Write("a.php", T("p¶MARK¶"));
  h.Write("b.php", T("b¶"));
  // One answer is supplied for each warning the run is expected to raise.
  h.ui.dupAnswers = {DupAnswer::kQuit};
  const auto before = h.SnapshotProject();
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, EOF, \"b.php\", \"//END\")", "z", "//END",
                           "Insert(Above, \"MARK\", \"a.php\", \"//END\")", "p", "//END"})),
            RunOutcome::kFailed);
  EXPECT_EQ(h.SnapshotProject(), before);
  ASSERT_EQ(h.ui.boxes.size(), 1u);
  EXPECT_EQ(h.ui.boxes[0].text, "Canceled By User");
  EXPECT_EQ(h.ui.boxes[0].style, 48);
}

// Leading blanks do not count as other text. In config.php the block is the end of the line "//
// 'archive',", so the description quotes that line; in menu.php only two spaces precede it, so the
// line number is enough.
TEST_F(InsertRun, TheWarningSaysWhereTheBlockWasFound) {
  h.Write("config.php", T("<?php¶··//·'archive',¶··//PLUGINS¶"));
  h.Write("menu.php", T("a¶··<li>x</li>¶MARK¶"));
  h.ui.dupAnswers = {DupAnswer::kSkip, DupAnswer::kSkip};
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"//PLUGINS\", \"config.php\", \"//END\")", "'archive',",
                           "//END", "Insert(Above, \"MARK\", \"menu.php\", \"//END\")",
                           "<li>x</li>", "//END"})),
            RunOutcome::kSuccess);
  // An ASSERT, because the lines below index into the vector and would read past its end if a
  // warning were absent.
  ASSERT_EQ(h.ui.dupWarnings.size(), 2u);
  EXPECT_EQ(h.ui.dupWarnings[0].find.Describe(),
            "found at line 2, after other text: `// 'archive',`");
  EXPECT_EQ(h.ui.dupWarnings[1].find.Describe(), "found at line 2");
  // The report keeps each find with its answer.
  ASSERT_EQ(h.run.Get<InsertStatistics>().CountsOf(0).duplicates.size(), 1u);
  // The run raised two warnings, yet index 0 holds one: its counts cover the insertion into
  // config.php and not the one into menu.php.
  EXPECT_TRUE(h.run.Get<InsertStatistics>().CountsOf(0).duplicates[0].find.afterOtherText);
  EXPECT_EQ(h.run.Get<InsertStatistics>().CountsOf(0).duplicates[0].answer, DupAnswer::kSkip);
}

// The same command runs with requireAnchors off and on. The misspelt anchor gives a note and the
// run goes on to footer.php in the first case, and an error in the second.
TEST_F(InsertRun, AnchorThatMatchesNothingIsNotedOrFailsTheRun) {
  // The statement stands on line 3 of the command file, after an assignment.
  const std::string cmd = Proc({"#A# = \"wp_haed();\"",
                                "Insert(Above, #A#, \"header.php\", \"//END\")", "x();", "//END",
                                "Insert(Above, EOF, \"footer.php\", \"//END\")", "y();", "//END"});
  for (const bool require : {false, true}) {
    RunHarness run;
    run.Write("header.php", T("<?php·wp_head();·?>¶"));
    run.Write("footer.php", T("f¶"));
    run.run.options.For<TargetFileOptions>().requireAnchors = require;
    const auto before = run.SnapshotProject();
    const std::string description =
        "The anchor \"wp_haed();\" occurs nowhere in header.php";
    if (!require) {
      EXPECT_EQ(run.RunCmd(cmd), RunOutcome::kSuccess);
      EXPECT_EQ(run.ui.notes, (std::vector<std::string>{
                                  "Insert at line 3 of " + run.cmdPath +
                                  ": the anchor \"wp_haed();\" occurs nowhere in header.php; "
                                  "nothing was inserted"}));
      EXPECT_EQ(run.Read("footer.php"), T("f¶y();¶"));
    } else {
      EXPECT_EQ(run.RunCmd(cmd), RunOutcome::kFailed);
      EXPECT_EQ(run.LastBoxText(), description + "\r\n\r\n>>> //END\r\n\r\n" + run.cmdPath +
                                       ", line 5");
      EXPECT_TRUE(run.SnapshotProject() == before);  // nothing written, footer.php neither
    }
    // The miss is counted in both modes, so the statistics can be read after a failed run as well.
    EXPECT_EQ(run.run.Get<InsertStatistics>().CountsOf(0).anchorNotFound, 1);
  }
}

// The whole text before the anchor on its line is copied before each block line, here "<?php " and
// later two spaces. Only the first gives a note. The second statement also shows that two anchors
// in one file each get a copy without a duplicate warning, as the test for duplicates looks at the
// content before the insertion.
TEST_F(InsertRun, AnchorAfterOtherTextOnItsLineIsNoted) {
  h.Write("header.php", T("<head>¶<?php·wp_head();·?>¶··MARK¶··MARK¶"));
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"wp_head();\", \"header.php\", \"//END\")", "x();",
                           "//END", "Insert(Above, \"MARK\", \"header.php\", \"//END\")", "y",
                           "//END"})),
            RunOutcome::kSuccess);
  // The text before the anchor went before the block line, as the rule says; the note says so.
  // Indentation by blanks alone is no note.
  EXPECT_EQ(h.Read("header.php"),
            T("<head>¶<?php·x();¶<?php·wp_head();·?>¶··y¶··MARK¶··y¶··MARK¶"));
  EXPECT_EQ(h.ui.notes, (std::vector<std::string>{
                            "Insert at line 2 of " + h.cmdPath +
                            ": the anchor \"wp_head();\" stands after other text on line 2 of "
                            "header.php; \"<?php \" was put before each line of the block"}));
}

// The block ends at the line that contains the end text, even with blanks before it and words
// after it. The report shows that line unaltered, and the path with forward slashes although the
// statement used a backslash.
TEST_F(InsertRun, ReportOfAnInsertFailureShowsTheEndLineOfItsBlock) {
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"inc\\menu.php\", \"//END\")", "a", "b",
                           "  //END of block"})),
            RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), Report("File does not exist (" + h.root() + "/inc/menu.php)",
                                    "  //END of block", 5));
}

// A wrong position together with the missing none.php gives the position error, and a wrong
// position together with three arguments gives the count error, which fixes the order of the
// tests. The position is case-sensitive, so "above" is refused, and a placeholder is reported by
// its value, not by its name.
TEST_F(InsertRun, PositionIsTestedBeforeTheFileAndAfterTheArgumentCount) {
  // The statement stands on line 3; its block ends on line 4, or on line 5 for the bare Insert,
  // whose end text is its own name.
  const struct {
    const char* statement;
    const char* description;
    const char* endLine;
    int endLineNo;
  } cases[] = {
      {"Insert(Below, \"M\", \"none.php\", \"//END\")", "Invalid Position Specifier (Below)",
       "//END", 4},
      {"Insert(above, \"M\", \"none.php\", \"//END\")", "Invalid Position Specifier (above)",
       "//END", 4},
      {"Insert(\"\", \"M\", \"none.php\", \"//END\")", "Invalid Position Specifier ()", "//END", 4},
      {"Insert(#Pos#, \"M\", \"none.php\", \"//END\")", "Invalid Position Specifier (Below)",
       "//END", 4},
      {"Insert(Below, \"M\", \"//END\")", "Wrong Number of Argument in Insert", "//END", 4},
      {"Insert(Above, \"M\", \"a.php\", \"x\", \"//END\")", "Wrong Number of Argument in Insert",
       "//END", 4},
      {"Insert", "Wrong Number of Argument in Insert", "Insert", 5},
  };
  for (const auto& c : cases) {
    RunHarness run;
    run.Write("a.php", T("M¶"));
    EXPECT_EQ(run.RunCmd(Proc({"#Pos# = \"Below\"", c.statement, "//END", "Insert"})),
              RunOutcome::kFailed)
        << c.statement;
    EXPECT_EQ(run.LastBoxText(), std::string(c.description) + "\r\n\r\n>>> " + c.endLine +
                                     "\r\n\r\n" + run.cmdPath + ", line " +
                                     std::to_string(c.endLineNo))
        << c.statement;
  }
}

// The position is judged by its value, so a placeholder holding "Above" works. EOF as an anchor
// behaves differently: there the written identifier decides, and a placeholder holding EOF does
// not append.
TEST_F(InsertRun, PlaceholderWhoseValueIsAboveIsAccepted) {
  h.Write("a.php", T("M¶"));
  EXPECT_EQ(h.RunCmd(Proc({"#Pos# = \"Above\"", "#File# = \"a.php\"", "#Mark# = \"M\"",
                           "Insert(#Pos#, #Mark#, #File#, \"//END\")", "x", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_EQ(h.Read("a.php"), T("x¶M¶"));
}

TEST_F(InsertRun, OnlyTheIdentifierEofAppends) {
  const struct {
    const char* anchor;
    const char* after;
  } cases[] = {
      {"EOF", "a¶EOF¶eof¶x¶"},
      {"\"EOF\"", "a¶x¶EOF¶eof¶"},
      {"eof", "a¶EOF¶x¶eof¶"},
      {"#End#", "a¶x¶EOF¶eof¶"},  // the placeholder's value EOF is an ordinary anchor
  };
  for (const auto& c : cases) {
    RunHarness run;
    run.Write("a.php", T("a¶EOF¶eof¶"));
    const std::string insert =
        std::string("Insert(Above, ") + c.anchor + ", \"a.php\", \"//END\")";
    EXPECT_EQ(run.RunCmd(Proc({"#End# = \"EOF\"", insert, "x", "//END"})), RunOutcome::kSuccess)
        << c.anchor;
    EXPECT_EQ(run.Read("a.php"), T(c.after)) << c.anchor;
  }
}

TEST_F(InsertRun, PlaceholdersAreReplacedBeforeTheDuplicateTest) {
  h.Write("a.php", T("$x·=·1;¶M¶"));
  h.ui.dupAnswers = {DupAnswer::kProceed};
  EXPECT_EQ(h.RunCmd(Proc({"#Var# = \"x\"", "#F# = \"a.php\"",
                           "Insert(Above, \"M\", #F#, \"//END\")", "  $#Var# = 1;", "//END"})),
            RunOutcome::kSuccess);
  ASSERT_EQ(h.ui.dupWarnings.size(), 1u);
  EXPECT_EQ(h.ui.dupWarnings[0].path, "a.php");
  EXPECT_EQ(h.ui.dupWarnings[0].insTxt, T("··$x·=·1;¶"));  // as substituted, not indented
  EXPECT_EQ(h.Read("a.php"), T("$x·=·1;¶··$x·=·1;¶M¶"));
}

// Skip drops one insertion and not the run. a.php was read but has no change, so the commit list
// holds b.php alone.
TEST_F(InsertRun, SkipLeavesTheFileUnwrittenAndTheRunGoesOn) {
  h.Write("a.php", T("p¶M¶"));
  h.Write("b.php", T("M¶"));
  h.ui.dupAnswers = {DupAnswer::kSkip};
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"a.php\", \"//END\")", "p", "//END",
                           "Insert(Above, \"M\", \"b.php\", \"//END\")", "p", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_EQ(h.ui.dupWarnings.size(), 1u);
  EXPECT_EQ(h.Read("a.php"), T("p¶M¶"));
  EXPECT_EQ(h.Read("b.php"), T("p¶M¶"));
  EXPECT_EQ(h.commit.written, std::vector<std::string>{h.root() + "\\b.php"});
}

// The file on the disk does not hold "p" when the second statement runs. The warning comes because
// the test for duplicates reads the content in memory, and it applies to appending at EOF just as
// to inserting at an anchor.
TEST_F(InsertRun, ABlockInsertedTwiceWarnsTheSecondTime) {
  h.Write("a.php", T("M¶"));
  h.ui.dupAnswers = {DupAnswer::kProceed};
  const std::vector<std::string> insert = {"Insert(Above, EOF, \"a.php\", \"//END\")", "p",
                                           "//END"};
  std::vector<std::string> body = insert;
  body.insert(body.end(), insert.begin(), insert.end());
  EXPECT_EQ(h.RunCmd(Proc(body)), RunOutcome::kSuccess);
  EXPECT_EQ(h.ui.dupWarnings.size(), 1u);
  EXPECT_EQ(h.Read("a.php"), T("M¶p¶p¶"));
}

// An empty block counts as found in a file that has text, hence the warning. After Proceed the
// insertion counts as a change although the text stays equal, so the file is in the commit list,
// unlike a file whose anchor was not found.
TEST_F(InsertRun, EmptyBlockAfterProceedWritesTheFileBackUnchanged) {
  h.Write("a.php", T("a¶M¶"));
  h.ui.dupAnswers = {DupAnswer::kProceed};
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"a.php\", \"//END\")", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_EQ(h.ui.dupWarnings.size(), 1u);
  EXPECT_EQ(h.ui.dupWarnings[0].insTxt, "");
  EXPECT_EQ(h.commit.written.size(), 1u);
  EXPECT_EQ(h.Read("a.php"), T("a¶M¶"));
}

TEST_F(InsertRun, LengthLimitIsCheckedBeforeAnythingIsWritten) {
  // After the insertion of "x¶" the file is as long as the limit, or one more.
  for (const std::size_t length : {kOriginalLengthLimit, kOriginalLengthLimit + 1}) {
    RunHarness run;
    run.settings.Write("Limits", "MaxTargetFileLength", std::to_string(kOriginalLengthLimit));
    // The 5 characters are the CR LF that ends this line and the "x" with CR LF that the statement
    // appends: for the limit 22657 that is 22652 + 2 + 3 = 22657, which still passes, while one
    // more character gives 22658.
    const std::string big(length - 5, 'a');
    run.Write("1.php", T("1¶"));
    run.Write("2.php", big + "\r\n");  // a file over the limit is read without complaint
    run.Write("3.php", T("3¶"));
    const auto before = run.SnapshotProject();
    const auto outcome = run.RunCmd(Proc({
        "Insert(Above, EOF, \"1.php\", \"//END\")", "x", "//END",
        "Insert(Above, EOF, \"2.php\", \"//END\")", "x", "//END",
        "Insert(Above, EOF, \"3.php\", \"//END\")", "x", "//END",
    }));
    if (length == kOriginalLengthLimit) {
      EXPECT_EQ(outcome, RunOutcome::kSuccess);
      // Comparing inside EXPECT_TRUE keeps GoogleTest from printing both long contents when the
      // check fails.
      EXPECT_TRUE(run.Read("2.php") == big + "\r\nx\r\n");
      EXPECT_EQ(run.Read("3.php"), T("3¶x¶"));
    } else {
      // Exceeding the limit is an outcome apart from kFailed: the box has style 0 instead of 48,
      // and the details go to the informative text instead of a report with the command line.
      // 1.php comes before the file that is too long and must stay unwritten all the same.
      EXPECT_EQ(outcome, RunOutcome::kIndexOverflow);
      ASSERT_EQ(run.ui.boxes.size(), 1u);
      EXPECT_EQ(run.ui.boxes[0].text, "Index Overflow");
      EXPECT_EQ(run.ui.boxes[0].title, "Error");
      EXPECT_EQ(run.ui.boxes[0].style, 0);
      EXPECT_EQ(run.ui.boxes[0].informative,
                "2.php would be 22658 characters, more than the 22657 that can be written");
      EXPECT_TRUE(run.SnapshotProject() == before);
      EXPECT_TRUE(run.commit.written.empty());
    }
  }
}

// The option wins over the setting when it has a value, and 0 is a value: it means no limit, so
// "option before setting" succeeds although the setting is 100. Blanks around the number in the
// setting are accepted, while a suffix or a minus sign fails the run.
TEST_F(InsertRun, LengthLimitComesFromTheOptionsOrTheSettings) {
  // With its CR LF the file has 30002 characters, and the appended "x" with CR LF makes 30005. A
  // limit of 30005 therefore passes and 30004 does not.
  const std::string big(30000, 'a');
  const struct {
    const char* name;
    std::optional<std::size_t> option;  // as patchloom-run's --max-file-length sets it
    const char* setting;                // "Limits"/"MaxTargetFileLength"; nullptr: none
    RunOutcome outcome;
    const char* detail;                 // the informative text, or the error report
  } cases[] = {
      {"default: no limit", std::nullopt, nullptr, RunOutcome::kSuccess, ""},
      {"setting brings the original's back", std::nullopt, "22657", RunOutcome::kIndexOverflow,
       "big.php would be 30005 characters, more than the 22657 that can be written"},
      {"setting raises it", std::nullopt, "30005", RunOutcome::kSuccess, ""},
      {"setting lowers it", std::nullopt, " 30004 ", RunOutcome::kIndexOverflow,
       "big.php would be 30005 characters, more than the 30004 that can be written"},
      {"setting 0: no limit", std::nullopt, "0", RunOutcome::kSuccess, ""},
      {"option before setting", 0, "100", RunOutcome::kSuccess, ""},
      {"option lowers it", 30004, "0", RunOutcome::kIndexOverflow,
       "big.php would be 30005 characters, more than the 30004 that can be written"},
      {"bad setting", std::nullopt, "30k", RunOutcome::kFailed,
       "The setting MaxTargetFileLength in the section Limits ( 30k ) is not a number of "
       "characters (0 for no limit)"},
      {"negative setting", std::nullopt, "-1", RunOutcome::kFailed,
       "The setting MaxTargetFileLength in the section Limits ( -1 ) is not a number of "
       "characters (0 for no limit)"},
  };
  for (const auto& c : cases) {
    RunHarness run;
    run.Write("big.php", big + "\r\n");
    // std::nullopt leaves the choice to the setting, which is why the field is optional and not a
    // plain number with 0 as its default.
    run.run.options.maxTargetFileLength = c.option;
    if (c.setting != nullptr) run.settings.Write("Limits", "MaxTargetFileLength", c.setting);
    EXPECT_EQ(run.RunCmd(Proc({"Insert(Above, EOF, \"big.php\", \"//END\")", "x", "//END"})),
              c.outcome)
        << c.name;
    ASSERT_EQ(run.ui.boxes.size(), 1u) << c.name;
    if (c.outcome == RunOutcome::kIndexOverflow) {
      EXPECT_EQ(run.ui.boxes[0].informative, c.detail) << c.name;
    } else if (c.outcome == RunOutcome::kFailed) {
      EXPECT_EQ(run.ui.boxes[0].text, c.detail) << c.name;  // before any line is read
    }
    // 30002 is the length before the run, so this also shows that the file was left alone when the
    // run did not succeed.
    EXPECT_EQ(run.Read("big.php").size(), c.outcome == RunOutcome::kSuccess ? 30005u : 30002u)
        << c.name;
  }
}

// The line end of an inserted line comes from the target file and not from the command file:
// "tail" ends with CR LF in the command but gets LF, the last line end of mixed.php. The line "
// item();" keeps its own two spaces and gets the two of the anchor's line, four in all.
TEST_F(InsertRun, WholeRunOnAnLfProject) {
  // A command file saved with LF, includes of both kinds, on LF, CR LF and mixed files.
  h.dir.Write("parts/menu.tbt", "Insert(Above, \"//MENU\", \"admin\\menu.php\", \"END\")\n"
                                "<li>x</li>\n"
                                "END\n");
  h.Write("admin/menu.php", "<ul>\n  //MENU\n</ul>\n");
  h.Write("crlf.php", T("<?php¶··//MENU¶"));
  h.Write("mixed.php", "a\r\nb\n");
  const std::string cmd = "Proc Lf\n"
                          "% include \"parts\\menu.tbt\"\n"
                          "Insert(Above, \"//MENU\", \"crlf.php\", \"END\")\n"
                          "  item();\n"
                          "END\n"
                          "Insert(Above, EOF, \"mixed.php\", \"END\")\n"
                          "tail\r\n"
                          "END\n"
                          "End Proc\n";
  // This answer stays unused: the first run must raise no warning, as the check of dupWarnings
  // below shows.
  h.ui.dupAnswers = {DupAnswer::kSkip};
  EXPECT_EQ(h.RunCmd(cmd), RunOutcome::kSuccess);
  EXPECT_EQ(h.LastBoxText(), "'Lf' has been processed successfully.");
  EXPECT_EQ(h.Read("admin/menu.php"), "<ul>\n  <li>x</li>\n  //MENU\n</ul>\n");
  EXPECT_EQ(h.Read("crlf.php"), T("<?php¶····item();¶··//MENU¶"));
  EXPECT_EQ(h.Read("mixed.php"), "a\r\nb\ntail\n");
  EXPECT_TRUE(h.ui.dupWarnings.empty());

  // A second run finds every block already there, whatever line ends it has.
  h.ui.dupAnswers = {DupAnswer::kSkip, DupAnswer::kSkip, DupAnswer::kSkip};
  const auto before = h.SnapshotProject();
  EXPECT_EQ(h.RunCmd(cmd), RunOutcome::kSuccess);
  // The warnings add up over both runs of this harness. The count is 3 because the first run
  // raised none.
  EXPECT_EQ(h.ui.dupWarnings.size(), 3u);
  EXPECT_TRUE(h.SnapshotProject() == before);
}

// a.php does not exist here, but the position is tested first, so the missing file plays no part.
// A carriage return or line feed left on the reported line would break the comparison.
TEST_F(InsertRun, FailureInAnLfCommandFileShowsTheLineWithoutItsLineEnd) {
  EXPECT_EQ(h.RunCmd("Proc P\nInsert(Below, EOF, \"a.php\", \"END\")\nEND\nEnd Proc\n"),
            RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), Report("Invalid Position Specifier (Below)", "END", 3));
}

// The limit is for content that is to be written. No M occurs in the file, so it stays unchanged
// and may be 10 characters too long.
TEST_F(InsertRun, UnchangedFileOverTheLimitIsNoProblem) {
  h.settings.Write("Limits", "MaxTargetFileLength", std::to_string(kOriginalLengthLimit));
  h.Write("big.php", std::string(kOriginalLengthLimit + 10, 'a'));
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"big.php\", \"//END\")", "x", "//END"})),
            RunOutcome::kSuccess);
}

// Four names reach one file: with a backslash, with a slash, through a second link and through
// "..". With an entry for each name, the statements would work on separate copies of the content
// and would not see each other's blocks. The file is written once, under the name used first, and
// each block lands directly above M, below the earlier ones.
TEST_F(InsertRunOnDisk, OneFileNamedInTwoSpellingsIsOneEntry) {
  h.Write("sub/a.php", T("M¶"));
  // A hard link stands for every other way to reach one file: on a case-insensitive file
  // system Index.php and index.php are such a pair.
  fs::create_hard_link(h.dir.path() / "project/sub/a.php", h.dir.path() / "project/sub/A.php");
  EXPECT_EQ(h.RunCmd(Proc({
                "Insert(Above, \"M\", \"sub\\a.php\", \"//END\")", "one", "//END",
                "Insert(Above, \"M\", \"sub/a.php\", \"//END\")", "two", "//END",
                "Insert(Above, \"M\", \"sub\\A.php\", \"//END\")", "three", "//END",
                "Insert(Above, \"M\", \"sub\\..\\sub\\a.php\", \"//END\")", "four", "//END",
            })),
            RunOutcome::kSuccess);
  EXPECT_EQ(h.Read("sub/a.php"), T("one¶two¶three¶four¶M¶"));
  EXPECT_EQ(h.commit.written, std::vector<std::string>{h.root() + "\\sub\\a.php"});
  ASSERT_EQ(h.run.Get<TargetFileTable>().size(), 1u);
  EXPECT_EQ(h.run.Get<TargetFileTable>().FindTargetFile("sub/a.php"), 0);
}

// The counterpart of the shared entry: names that differ only in case must not be merged while
// they are two files, or both blocks would end up in one of them.
TEST_F(InsertRun, TwoDifferentFilesStayTwoEntries) {
  h.Write("Index.php", T("M¶"));
  h.Write("index.php", T("M¶"));
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"Index.php\", \"//END\")", "upper", "//END",
                           "Insert(Above, \"M\", \"index.php\", \"//END\")", "lower", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_EQ(h.Read("Index.php"), T("upper¶M¶"));
  EXPECT_EQ(h.Read("index.php"), T("lower¶M¶"));
}

// A name is judged by where it leads after ".." and links are followed, not by its text alone. The
// folder project2 is there because its path begins with the path of the root: a plain comparison
// of the first characters would take it for a part of project.
TEST_F(InsertRunOnDisk, NamesThatLeadOutOfTheRootAreRefused) {
  h.dir.Write("outside.php", T("M¶"));
  h.dir.Write("project2/a.php", T("M¶"));
  // No file is written through h.Write in this test, so the project folder has to be made before
  // links can be put in it.
  fs::create_directories(h.dir.path() / "project");
  fs::create_symlink(h.dir.path() / "outside.php", h.dir.path() / "project/link.php");
  fs::create_directory_symlink(h.dir.path() / "project2", h.dir.path() / "project/dir");
  // Links that lead out to nothing, directly, through another link and through a folder.
  fs::create_symlink("../missing.php", h.dir.path() / "project/gone.php");
  fs::create_symlink(h.dir.path() / "nowhere/x.php", h.dir.path() / "project/gone-absolute.php");
  fs::create_symlink("gone.php", h.dir.path() / "project/to-gone.php");
  fs::create_directory_symlink("../nowhere", h.dir.path() / "project/gone-dir");
  for (const std::string name :
       {"..\\outside.php", "../outside.php", "link.php", "dir\\a.php", "..\\project2\\a.php",
        // Whether such a file exists must not show: missing ones get the same answer.
        "..\\missing.php", "dir\\missing.php", "..\\..\\nowhere\\x.php",
        "nosuch\\..\\..\\outside.php", "gone.php", "gone-absolute.php", "to-gone.php",
        "gone-dir\\x.php"}) {
    RunHarness& run = h;
    // All names run on one harness, and the first two give the same report once the backslash is
    // shown as a slash. Without clearing, the box of the first could pass for that of the second.
    run.ui.boxes.clear();
    EXPECT_EQ(run.RunCmd(Proc({"Insert(Above, \"M\", \"" + name + "\", \"//END\")", "x",
                               "//END"})),
              RunOutcome::kFailed)
        << name;
    EXPECT_EQ(run.LastBoxText(), Report("File is outside the root path (" + run.root() + "/" +
                                            ReplaceAll(name, "\\", "/") + ")",
                                        "//END", 4))
        << name;
  }
  // The files outside hold the anchor M, so an insertion that got through would show here.
  EXPECT_EQ(h.dir.Read("outside.php"), T("M¶"));
  EXPECT_EQ(h.dir.Read("project2/a.php"), T("M¶"));
}

TEST_F(InsertRunOnDisk, LinkIsWrittenThroughAndPermissionsStay) {
  h.Write("real.php", T("M¶"));
  h.Write("mode.php", T("M¶"));
  const fs::path project = h.dir.path() / "project";
  fs::create_symlink("real.php", project / "link.php");
  // The mode is 0641, an odd mix that a newly created file would not get by default, so a
  // replacement that forgot to copy the permissions would be noticed.
  fs::permissions(project / "mode.php", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_exec);
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"link.php\", \"//END\")", "x", "//END",
                           "Insert(Above, \"M\", \"mode.php\", \"//END\")", "y", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_TRUE(fs::is_symlink(project / "link.php"));
  EXPECT_EQ(fs::read_symlink(project / "link.php"), "real.php");
  EXPECT_EQ(h.Read("real.php"), T("x¶M¶"));
  EXPECT_EQ(fs::status(project / "mode.php").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_exec);
  EXPECT_EQ(h.Read("mode.php"), T("y¶M¶"));
  // No temporary is left beside the files.
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(project)) names.push_back(item.path().filename());
  // directory_iterator gives the entries in no specified order, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.php", "mode.php", "real.php"}));
}

TEST_F(InsertRunOnDisk, FileWithTheLongestNameIsReplacedToo) {
  // The temporary beside it must not need a longer name than the system allows.
  const std::string name = std::string(251, 'n') + ".php";
  h.Write(name, T("M¶"));
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"" + name + "\", \"//END\")", "x", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_EQ(h.Read(name), T("x¶M¶"));
}

// A dry run goes through the statements and the length check and calls the callback with old and
// new contents, but takes no step of the commit. The list follows the order in which files were
// first named, b.php before a.php, and "./a.php" adds to the entry of a.php.
TEST_F(InsertRunOnDisk, DryRunChecksButWritesNothingAndListsTheFiles) {
  h.Write("a.php", T("M¶"));
  h.Write("b.php", T("b¶"));
  h.run.options.writeTargetFiles = false;
  std::vector<std::string> listed;
  h.run.options.For<TargetFileOptions>().onTargetFilesWritten = [&](const std::vector<WrittenTargetFile>& files) {
    for (const WrittenTargetFile& f : files) {
      // The fields are copied into strings of the test, so the checks after the run do not depend
      // on how long the callback's data lives.
      listed.push_back(std::string(f.name) + "|" + std::string(f.oldContent) + "|" +
                       std::string(f.newContent));
    }
  };
  const auto before = h.SnapshotProject();
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, EOF, \"b.php\", \"//END\")", "y", "//END",
                           "Insert(Above, \"M\", \"a.php\", \"//END\")", "x", "//END",
                           "Insert(Above, \"M\", \"./a.php\", \"//END\")", "z", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_EQ(h.SnapshotProject(), before);
  EXPECT_EQ(h.fs.steps, 0);
  EXPECT_EQ(listed, (std::vector<std::string>{T("b.php|b¶|b¶y¶"), T("a.php|M¶|x¶z¶M¶")}));

  // The limit holds in a dry run too.
  h.settings.Write("Limits", "MaxTargetFileLength", std::to_string(kOriginalLengthLimit));
  // The file is exactly at the limit, so appending "y" with CR LF makes it 3 characters too long.
  h.Write("big.php", std::string(kOriginalLengthLimit, 'a'));
  // The list still holds the files of the first run; emptied here, it shows that a run over the
  // limit reports no files to the callback.
  listed.clear();
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, EOF, \"big.php\", \"//END\")", "y", "//END"})),
            RunOutcome::kIndexOverflow);
  EXPECT_TRUE(listed.empty());
}

// The callback itself records what it sees: a.php already has its new content, and the number of
// boxes is still 0, so it runs between the commit and the success message.
TEST_F(InsertRun, WrittenFilesAreListedAfterTheCommitAndBeforeTheReport) {
  h.Write("a.php", T("M¶"));
  std::vector<std::string> seen;
  h.run.options.For<TargetFileOptions>().onTargetFilesWritten = [&](const std::vector<WrittenTargetFile>& files) {
    // A failed ASSERT leaves only the lambda and not the test. The list seen then stays empty, and
    // the comparison after the run fails as well.
    ASSERT_EQ(files.size(), 1u);
    seen.push_back(h.Read("a.php"));
    seen.push_back(std::to_string(h.ui.boxes.size()));
  };
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"M\", \"a.php\", \"//END\")", "x", "//END"})),
            RunOutcome::kSuccess);
  EXPECT_EQ(seen, (std::vector<std::string>{T("x¶M¶"), "0"}));
}

TEST_F(InsertRun, EmptyRootPathPlaceholderStartsPathsWithABackslash) {
  // With the root path "?" the path is "\" and the name: the failure shows it.
  const std::string cmd = h.dir.Write(
      "cmd.tbt",
      Proc({"Insert(Above, \"M\", \"no-such-patchloom-file.php\", \"//END\")", "//END"}));
  // Process is called directly because this test passes its own root path, "?", instead of the
  // project folder. The path then starts at the root of the file system, so the file name has to
  // be one that is not expected to exist there.
  EXPECT_EQ(h.Process(cmd, "?"), RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), "File does not exist (/no-such-patchloom-file.php)\r\n\r\n>>> //END"
                             "\r\n\r\n" + cmd + ", line 3");
}

}  // namespace
