// patchloom-run as a user runs it on a project: the built program, real files, no terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

// Runs the built program on a small two-file project in a temporary directory and compares its
// exit code, both output streams and the bytes of the files afterwards. The set-up writes the
// project and a command file with two insertions; the run helper puts the test's options in front
// of those two paths. Tests replace project, command or settings files before a run to reach other
// cases. Googletest sets up once for each test, so loops that reuse the project call the set-up
// again by hand, and anything a test writes over it must come after that call.
class InsertCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("project/a.php", "<?php\r\n  //MENU\r\n");
    dir_.Write("project/inc/b.php", "x\r\ny\r\n");
    // The second target is written with a backslash while the project holds inc/b.php, so the
    // expected change there also covers the separator. The path kept here is what error reports
    // quote.
    cmd_ = dir_.Write("cmd.tbt",
                      "Proc Menu\r\n"
                      "Insert(Above, \"//MENU\", \"a.php\", \"//END\")\r\n"
                      "item();\r\n"
                      "//END\r\n"
                      "Insert(Above, EOF, \"inc\\b.php\", \"//END\")\r\n"
                      "z\r\n"
                      "//END\r\n"
                      "End Proc\r\n");
  }

  // The options come first, then the command file and the root path. The vector is taken by value,
  // so the two paths added here never reach the caller's list of options.
  ProgramResult Run(std::vector<std::string> options, const std::string& input = "") {
    options.push_back(cmd_);
    options.push_back(root());
    return program_.Run(options, input);
  }

  // Has no slash at its end; expected messages append "/none.php" to it directly.
  std::string root() const { return dir_.str() + "/project"; }

  // Makes the first insertion a duplicate: a.php already holds its block.
  void HoldTheBlockAlready() { dir_.Write("project/a.php", "item();\r\n//MENU\r\n"); }

  TempDir dir_;
  PatchloomRunProgram program_;
  std::string cmd_;
};

// The project after a default run: a.php, then inc/b.php. The block "item();" has no indentation
// in the command file and takes the two spaces of the //MENU line it is put above.
const char* kChanged[] = {"<?php\r\n  item();\r\n  //MENU\r\n", "x\r\ny\r\nz\r\n"};

TEST_F(InsertCli, RunChangesTheFilesAndReports) {
  const ProgramResult r = Run({});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "'Menu' has been processed successfully.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir_.Read("project/a.php"), kChanged[0]);
  EXPECT_EQ(dir_.Read("project/inc/b.php"), kChanged[1]);
}

// Each answer is checked by its message and by the count of "item();" in a.php: two after proceed,
// one after skip or quit. Only a quit gives exit code 1, and it also holds back the insertion into
// b.php, which is no duplicate itself.
TEST_F(InsertCli, DuplicateAnswersFromTheCommandLine) {
  const std::string found =
      "patchloom-run: the file ( \"a.php\" ) already contains the code to insert, found at line 1";
  const std::string quit = found + "; quitting (--on-duplicate=quit)\nCanceled By User\n";
  const struct {
    const char* option;
    int exitCode;
    std::string err;
    const char* a;  // a.php afterwards
  } cases[] = {
      {"--on-duplicate=proceed", 0, found + "; inserted anyway (--on-duplicate=proceed)\n",
       "item();\r\nitem();\r\n//MENU\r\n"},
      {"--on-duplicate=skip", 0, found + "; skipped (--on-duplicate=skip)\n",
       "item();\r\n//MENU\r\n"},
      {"--on-duplicate=quit", 1, quit, "item();\r\n//MENU\r\n"},
      {nullptr, 1, quit, "item();\r\n//MENU\r\n"},  // no terminal: quit
      // A whole-line find is not answered by the option for finds after other text.
      {"--on-partial-duplicate=proceed", 1, quit, "item();\r\n//MENU\r\n"},
  };
  for (const auto& c : cases) {
    // The order matters: the set-up restores both project files, then a.php is overwritten with
    // the text that holds the block. The other way round the block would be gone and no duplicate
    // found.
    SetUp();
    HoldTheBlockAlready();
    const ProgramResult r = Run(c.option ? std::vector<std::string>{c.option}
                                         : std::vector<std::string>{});
    const std::string name = c.option ? c.option : "(default)";
    EXPECT_EQ(r.exitCode, c.exitCode) << name;
    EXPECT_EQ(r.err, c.err) << name;
    EXPECT_EQ(dir_.Read("project/a.php"), c.a) << name;
    // A quit run writes no file at all, also not the one changed before the warning.
    EXPECT_EQ(dir_.Read("project/inc/b.php"), c.exitCode == 0 ? "x\r\ny\r\nz\r\n" : "x\r\ny\r\n")
        << name;
  }
}

TEST_F(InsertCli, CommentedOutCopyIsAnsweredApartAndByDefaultFailsTheRun) {
  // A one-line block and a line that holds it after "// ": the duplicate test finds it, but it
  // is not the code, and skipping it would leave the plugin off while the run succeeds.
  const std::string config = "<?php\r\n$plugins = [\r\n  // 'archive',\r\n  //PLUGINS\r\n];\r\n";
  // The result of proceed: the live entry stands between the commented one and the marker, with
  // the marker's indentation.
  const std::string enabled =
      "<?php\r\n$plugins = [\r\n  // 'archive',\r\n  'archive',\r\n  //PLUGINS\r\n];\r\n";
  const std::string found =
      "patchloom-run: the file ( \"config.php\" ) already contains the code to insert, found at "
      "line 3, after other text: `// 'archive',`";
  // Each case gives --on-duplicate an answer that differs from the outcome, which proves that only
  // --on-partial-duplicate, or its default of quit, decides about a find behind other text.
  const struct {
    std::vector<std::string> options;
    int exitCode;
    std::string err;
    std::string config;  // config.php afterwards
  } cases[] = {
      {{"--on-duplicate=skip"}, 1,
       found + "; quitting (--on-partial-duplicate=quit)\nCanceled By User\n", config},
      {{"--on-duplicate=skip", "--on-partial-duplicate=proceed"}, 0,
       found + "; inserted anyway (--on-partial-duplicate=proceed)\n", enabled},
      {{"--on-duplicate=proceed", "--on-partial-duplicate=skip"}, 0,
       found + "; skipped (--on-partial-duplicate=skip)\n", config},
  };
  for (const auto& c : cases) {
    // A project of its own for each case, so nothing of the fixture's project takes part. The
    // program is called directly below because the fixture's helper would append the wrong command
    // file and root.
    TempDir dir;
    dir.Write("project/config.php", config);
    const std::string cmd = dir.Write("cmd.tbt",
                                      "Proc Plugins\r\n"
                                      "Insert(Above, \"//PLUGINS\", \"config.php\", \"END\")\r\n"
                                      "'archive',\r\n"
                                      "END\r\n"
                                      "End Proc\r\n");
    std::vector<std::string> args = c.options;
    args.push_back(cmd);
    args.push_back(dir.str() + "/project");
    const ProgramResult r = program_.Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.options.back();
    // The last option labels a failure, as it differs in all three cases.
    EXPECT_EQ(r.err, c.err) << c.options.back();
    EXPECT_EQ(dir.Read("project/config.php"), c.config) << c.options.back();
  }
}

TEST_F(InsertCli, AskShowsTheBlockAndReadsTheAnswer) {
  // The block is shown with LF although the command file has CR LF.
  const std::string warning =
      "Possible Duplication: the file ( \"a.php\" ) already contains the code you are about to "
      "insert, found at line 1:\nitem();\n";
  const std::string prompt = "[p]roceed, [s]kip or [q]uit? ";
  // An unknown answer repeats the prompt but not the warning, so "x" then "S" gives two prompts.
  // Capitals and whole words are accepted. Input that ends without an answer counts as quit, and a
  // line end is written first so that the cancel message does not stick to the prompt.
  const struct {
    const char* input;
    int exitCode;
    std::string err;
    const char* a;
  } cases[] = {
      {"x\nS\n", 0, warning + prompt + prompt, "item();\r\n//MENU\r\n"},
      {"proceed\n", 0, warning + prompt, "item();\r\nitem();\r\n//MENU\r\n"},
      {"q\n", 1, warning + prompt + "Canceled By User\n", "item();\r\n//MENU\r\n"},
      {"", 1, warning + prompt + "\nCanceled By User\n", "item();\r\n//MENU\r\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    HoldTheBlockAlready();
    const ProgramResult r = Run({"--on-duplicate=ask"}, c.input);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
    EXPECT_EQ(dir_.Read("project/a.php"), c.a) << c.input;
  }
}

// The report is the same as that of a real run; only the files tell the two apart.
TEST_F(InsertCli, DryRunWritesNothing) {
  const ProgramResult r = Run({"--dry-run"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "'Menu' has been processed successfully.\n");
  EXPECT_EQ(dir_.Read("project/a.php"), "<?php\r\n  //MENU\r\n");
  EXPECT_EQ(dir_.Read("project/inc/b.php"), "x\r\ny\r\n");
}

// Faithful to the bytes: each CR stays in its line, so that patch reproduces the file.
const char* kDiff =
    "--- a/a.php\n"
    "+++ b/a.php\n"
    "@@ -1,2 +1,3 @@\n"
    " <?php\r\n"
    "+  item();\r\n"
    "   //MENU\r\n"
    "--- a/inc/b.php\n"
    "+++ b/inc/b.php\n"
    "@@ -1,2 +1,3 @@\n"
    " x\r\n"
    " y\r\n"
    "+z\r\n";

TEST_F(InsertCli, DiffIsAloneOnStandardOutputWithOrWithoutWriting) {
  for (const bool dryRun : {true, false}) {
    // Starts both rounds from the same files, so that one diff text fits both and the writing
    // round cannot leave its block for another to find.
    SetUp();
    std::vector<std::string> options = {"--diff"};
    if (dryRun) options.push_back("--dry-run");
    const ProgramResult r = Run(options);
    EXPECT_EQ(r.exitCode, 0);
    // Standard output is the diff alone, for patch; the report goes to standard error.
    EXPECT_EQ(r.out, kDiff);
    EXPECT_EQ(r.err, "'Menu' has been processed successfully.\n");
    EXPECT_EQ(dir_.Read("project/a.php"), dryRun ? "<?php\r\n  //MENU\r\n" : kChanged[0]);
  }
}

TEST_F(InsertCli, DiffOfALongFileShowsOnlyTheHunks) {
  std::string before;
  for (int i = 1; i <= 20; ++i) before += "line " + std::to_string(i) + "\r\n";
  dir_.Write("project/a.php", before + "  //MENU\r\n");
  dir_.Write("project/inc/b.php", "");
  const ProgramResult r = Run({"--diff", "--dry-run"});
  EXPECT_EQ(r.out,
            "--- a/a.php\n"
            "+++ b/a.php\n"
            "@@ -18,4 +18,5 @@\n"
            " line 18\r\n"
            " line 19\r\n"
            " line 20\r\n"
            "+  item();\r\n"
            "   //MENU\r\n"
            "--- a/inc/b.php\n"
            "+++ b/inc/b.php\n"
            "@@ -0,0 +1 @@\n"
            "+z\r\n");
}

// The length is that of the result: 7 for "<?php", 11 for the inserted line and 10 for the marker
// line, with indentation and CR LF counted. The limit itself is still allowed, so 27 fails and 28
// passes, and 0 turns the check off. The last case also passes the value as a separate argument.
TEST_F(InsertCli, MaxFileLengthNamesTheFileThatIsTooLong) {
  // a.php becomes 28 bytes long.
  const struct {
    std::vector<std::string> options;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"--max-file-length=27"}, 1,
       "patchloom-run: a.php would be 28 characters, more than the 27 that can be written "
       "(--max-file-length)\nIndex Overflow\n"},
      {{"--max-file-length=28"}, 0, ""},
      {{"--max-file-length", "0"}, 0, ""},
  };
  for (const auto& c : cases) {
    // Needed because the case with 28 writes a.php; the next run would otherwise find its block
    // there and quit as a duplicate.
    SetUp();
    const ProgramResult r = Run(c.options);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.options[0];
    EXPECT_EQ(r.err, c.err) << c.options[0];
    EXPECT_EQ(dir_.Read("project/a.php"), c.exitCode == 0 ? kChanged[0] : "<?php\r\n  //MENU\r\n")
        << c.options[0];
  }
}

TEST_F(InsertCli, MaxFileLengthTakesOnlyANumber) {
  // Empty, signed, with an exponent, with a suffix, hexadecimal, and digits beyond the signed
  // 64-bit range: each is refused as a whole rather than read up to the first odd character.
  for (const std::string value : {"", "-1", "1e5", "20k", "0x10", "9999999999999999999"}) {
    const ProgramResult r = Run({"--max-file-length=" + value});
    // Exit code 2 marks a usage error, as against 1 for a run that failed.
    EXPECT_EQ(r.exitCode, 2) << value;
    EXPECT_EQ(r.out, "") << value;
    // Only the first line is compared, so the text after it can change without touching this test.
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(first, "patchloom-run: --max-file-length takes a number of characters, 0 for no "
                     "limit (got " + value + ")")
        << value;
    EXPECT_EQ(dir_.Read("project/a.php"), "<?php\r\n  //MENU\r\n") << value;
  }
}

TEST_F(InsertCli, MaxFileLengthFromTheSettings) {
  // The settings file of the user, as both programs read it.
  program_.configHome().Write("Patchloom/Patchloom.conf", "[Limits]\nMaxTargetFileLength=27\n");
  const ProgramResult r = Run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "patchloom-run: a.php would be 28 characters, more than the 27 that can be written "
            "(--max-file-length)\nIndex Overflow\n");
  // Can use the same project because the run before it failed and left a.php as it was.
  EXPECT_EQ(Run({"--max-file-length=28"}).exitCode, 0);  // the option comes first
}

TEST_F(InsertCli, MaxFileLengthWithTheJsonReportKeepsTheLineOfTheFile) {
  const ProgramResult r = Run({"--max-file-length=27", "--report=json"});
  EXPECT_EQ(r.exitCode, 1);
  // Unlike in the plain report, "Index Overflow" does not follow here; the JSON on standard output
  // carries the status instead.
  EXPECT_EQ(r.err,
            "patchloom-run: a.php would be 28 characters, more than the 27 that can be written "
            "(--max-file-length)\n");
  EXPECT_NE(r.out.find("\"status\":\"overflow\""), std::string::npos) << r.out;
}

TEST_F(InsertCli, FailedRunPrintsNoDiff) {
  // Overwrites the file that the fixture's path names, so the run helper picks it up. The first
  // insertion would succeed, and even so no diff of a.php may appear once the second one fails.
  dir_.Write("cmd.tbt",
             "Proc Menu\r\n"
             "Insert(Above, EOF, \"a.php\", \"//END\")\r\n"
             "z\r\n"
             "//END\r\n"
             "Insert(Above, EOF, \"none.php\", \"//END\")\r\n"
             "//END\r\n"
             "End Proc\r\n");
  const ProgramResult r = Run({"--diff"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "File does not exist (" + root() + "/none.php)\n\n>>> //END\n\n" + cmd_ +
                       ", line 6\n");
}

TEST_F(InsertCli, TerminalPromptShowsAnLfBlockAsLinesAndWhereItWasFound) {
  // A command file saved with LF, on a file that holds its two-line block.
  dir_.Write("project/a.php", "<?php\n  one();\n  two();\n  //MENU\n");
  dir_.Write("cmd.tbt",
             "Proc Menu\nInsert(Above, \"//MENU\", \"a.php\", \"//END\")\none();\ntwo();\n//END\n"
             "End Proc\n");
  // No option is given: off a terminal that means quit, on a terminal the program asks. Warning,
  // prompt and report are all expected in the one output.
  const ProgramResult r = program_.RunOnTerminal({cmd_, root()}, "s\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "Possible Duplication: the file ( \"a.php\" ) already contains the code you are about to "
            "insert, found at line 2:\none();\ntwo();\n[p]roceed, [s]kip or [q]uit? "
            "'Menu' has been processed successfully.\n");
}

TEST_F(InsertCli, MisspeltAnchorIsNotedOrFailsWithRequireAnchors) {
  dir_.Write("cmd.tbt",
             "Proc Menu\r\n"
             "Insert(Above, EOF, \"inc\\b.php\", \"//END\")\r\n"
             "z\r\n"
             "//END\r\n"
             "Insert(Above, \"//MNEU\", \"a.php\", \"//END\")\r\n"
             "item();\r\n"
             "//END\r\n"
             "End Proc\r\n");
  // The note gives the line of the Insert, 5, while the error report further down gives the line
  // of its closing "//END", 7.
  const std::string note = "patchloom-run: Insert at line 5 of " + cmd_ +
                           ": the anchor \"//MNEU\" occurs nowhere in a.php; nothing was inserted\n";
  const ProgramResult noted = Run({"--summary"});
  EXPECT_EQ(noted.exitCode, 0);
  EXPECT_EQ(noted.err, note + "1 file changed, 1 block inserted, 0 skipped as duplicates, 0 columns "
                              "added\n");
  EXPECT_EQ(dir_.Read("project/inc/b.php"), "x\r\ny\r\nz\r\n");

  // Restores b.php, which the first run changed, but also puts the fixture's command file back, so
  // the misspelt one has to be written again after it.
  SetUp();
  dir_.Write("cmd.tbt", "Proc Menu\r\nInsert(Above, EOF, \"inc\\b.php\", \"//END\")\r\nz\r\n//END\r\n"
                        "Insert(Above, \"//MNEU\", \"a.php\", \"//END\")\r\nitem();\r\n//END\r\n"
                        "End Proc\r\n");
  const ProgramResult failed = Run({"--require-anchors", "--summary"});
  EXPECT_EQ(failed.exitCode, 1);
  // The summary counts what was written: the block put into b.php in memory was not.
  EXPECT_EQ(failed.err, "The anchor \"//MNEU\" occurs nowhere in a.php\n\n>>> //END\n\n" + cmd_ +
                            ", line 7\n0 files changed, 0 blocks inserted, 0 skipped as "
                            "duplicates, 0 columns added\n");
  EXPECT_EQ(dir_.Read("project/inc/b.php"), "x\r\ny\r\n");
}

TEST_F(InsertCli, MissingRootPathFailsBeforeAnyList) {
  dir_.Write("cmd.tbt", "Proc Menu\r\nEdit(\"Menu\", \"#Label#\")\r\nEnd Proc\r\n");
  const std::string missing = dir_.str() + "/no such project";
  // Called directly, since the fixture's helper would append the root path that does exist.
  const ProgramResult r = program_.Run({cmd_, missing});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // No variable list was confirmed: the error report is all.
  EXPECT_EQ(r.err, "Root path does not exist (" + missing + ")\n");
}

TEST_F(InsertCli, NewAnswersAndLimitsAreCheckedAsUsage) {
  const struct {
    const char* option;
    const char* first;  // the first line of standard error
  } cases[] = {
      {"--on-partial-duplicate=maybe",
       "patchloom-run: --on-partial-duplicate takes ask, proceed, skip or quit"},
      {"--max-placeholders=18x",
       "patchloom-run: --max-placeholders takes a number of placeholders, 0 for no limit (got "
       "18x)"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Run({c.option});
    EXPECT_EQ(r.exitCode, 2) << c.option;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first) << c.option;
  }
}

// An Insert at EOF into a file whose last line has no line end: by default the block goes on
// after that line's text and a note names the file (a check names it too); --end-last-line, or
// the setting, ends the line first with the file's own line end, so that the block stands on
// lines of its own, a rerun finds it and a Remove takes it out again.
TEST_F(InsertCli, AnEofInsertAfterALastLineWithoutLineEnd) {
  const std::string note =
      "patchloom-run: Insert at line 2 of " + dir_.str() +
      "/eof.tbt: the last line of styles.css has no line end, so the block went on after its "
      "text (--end-last-line or the setting Insert/EndLastLine=1 ends that line first)\n";
  // The block has CR LF here, so the cases with an LF file also show that it takes the line ends
  // of the file. Only a file without any line end gets those of the block.
  const std::string eof = dir_.Write(
      "eof.tbt", "Proc Eof\r\nInsert(Above, EOF, \"styles.css\", \"END\")\r\n.banner {\r\n}\r\n"
                 "END\r\nEnd Proc\r\n");
  const std::string remove = dir_.Write(
      "remove.tbt", "Proc Rm\r\nRemove(\"styles.css\", \"END\")\r\n.banner {\r\n}\r\n"
                    "END\r\nEnd Proc\r\n");
  const struct {
    const char* name;
    std::string before;
    std::vector<std::string> options;
    std::string setting;  // the settings file's text
    std::string after;
    bool noted;
  } cases[] = {
      {"glued, with a note", "a {}\n/*# map */", {}, "", "a {}\n/*# map */.banner {\n}\n", true},
      {"--end-last-line, the file's LF", "a {}\n/*# map */", {"--end-last-line"}, "",
       "a {}\n/*# map */\n.banner {\n}\n", false},
      {"the setting, the file's CR LF", "a {}\r\n/*# map */", {}, "[Insert]\nEndLastLine=1\n",
       "a {}\r\n/*# map */\r\n.banner {\r\n}\r\n", false},
      {"no line end at all: the block's", "/*# map */", {"--end-last-line"}, "",
       "/*# map */\r\n.banner {\r\n}\r\n", false},
      {"a last line with its end needs none", "a {}\n", {"--end-last-line"}, "",
       "a {}\n.banner {\n}\n", false},
  };
  for (const auto& c : cases) {
    dir_.Write("project/styles.css", c.before);
    // Written for every case, also when empty, so that a setting from one case does not carry over
    // to the next.
    program_.configHome().Write("Patchloom/Patchloom.conf", c.setting);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {eof, root()});
    const ProgramResult r = program_.Run(args);
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    EXPECT_EQ(dir_.Read("project/styles.css"), c.after) << c.name;
    EXPECT_EQ(r.err, c.noted ? note : "") << c.name;
    if (c.noted) continue;
    // The block stands on its own lines: found again by a rerun, and taken out by a Remove.
    const ProgramResult again = program_.Run({"--on-duplicate=skip", eof, root()});
    EXPECT_EQ(dir_.Read("project/styles.css"), c.after) << c.name << ": " << again.err;
    ASSERT_EQ(program_.Run({remove, root()}).exitCode, 0) << c.name;
    const std::string ended = c.after.substr(0, c.after.find(".banner"));
    EXPECT_EQ(dir_.Read("project/styles.css"), ended) << c.name;
  }

  program_.configHome().Write("Patchloom/Patchloom.conf", "");
  dir_.Write("project/styles.css", "/*# map */");
  const ProgramResult check = program_.Run({"--check", eof, root()});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.find(eof + ", line 5: note: Insert at line 2 of " + eof +
                           ": the last line of styles.css has no line end"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(program_.Run({"--check", "--end-last-line", eof, root()}).exitCode, 0);
}

}  // namespace

