/*
 * Starts patchloom-run with argument lists and compares its exit code, standard output and
 * standard error, mostly as whole texts. A successful run ends with 0 and reports on standard
 * output, a failed one ends with 1 and reports on standard error, and refused arguments end with
 * 2. Command files are written to a temporary folder that belongs to one test, and that folder is
 * usually the root path as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

class PatchloomRunTest : public ::testing::Test {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) {
    return program_.Run(args);
  }

  TempDir dir_;
  PatchloomRunProgram program_;
};

TEST_F(PatchloomRunTest, SuccessPrintsTheReportOnStandardOutput) {
  // The include is looked up from the folder of main.tbt, not from the root path, and its
  // backslash separates folders: sub\names.tbt is found at cmd/sub/names.tbt.
  dir_.Write("cmd/sub/names.tbt", "#Name# = \"x\"\r\n");
  const std::string cmd =
      dir_.Write("cmd/main.tbt", "Proc Demo\r\n% include \"sub\\names.tbt\"\r\nEnd Proc\r\n");
  const ProgramResult r = Run({cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "'Demo' has been processed successfully.\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(PatchloomRunTest, FailurePrintsTheReportWithLineBreaksOnStandardError) {
  const std::string cmd = dir_.Write("main.tbt", "Proc Demo\r\n  #A# = 1\r\nEnd Proc\r\n");
  const ProgramResult r = Run({cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "A string expected\n\n>>>   #A# = 1\n\n" + cmd + ", line 2\n");
}

TEST_F(PatchloomRunTest, MissingCommandFileIsAFailedRun) {
  const ProgramResult r = Run({"no such.tbt", dir_.str()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "File does not exist (no such.tbt)\n");
}

TEST_F(PatchloomRunTest, IndexOverflowNamesThePlaceholderThatDidNotFit) {
  std::string content = "Proc P\r\n";
  // #V0# to #V17# are 18 placeholders, and %SelfPath% makes 19. With a limit of 18 the last one,
  // #V17#, is left over.
  for (int i = 0; i < 18; ++i) content += "#V" + std::to_string(i) + "# = \"\"\r\n";
  const std::string cmd = dir_.Write("main.tbt", content + "End Proc");
  // No limit by default; --max-placeholders brings one back.
  EXPECT_EQ(Run({cmd, dir_.str()}).exitCode, 0);
  const ProgramResult r = Run({"--max-placeholders=18", cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "patchloom-run: the placeholder #V17# did not fit: one run holds at most 18 "
            "placeholders, %SelfPath% included (--max-placeholders)\n"
            "Index Overflow\n");
}

TEST_F(PatchloomRunTest, ArgumentsAreTakenExactlyAsGiven) {
  // A blank and a byte outside UTF-8 stay as they are in the reported path.
  const std::string name = dir_.str() + "/a b\xe9.tbt";
  const ProgramResult r = Run({name, " "});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "File does not exist (" + name + ")\n");
}

TEST_F(PatchloomRunTest, UsageVersionAndHelp) {
  // A usage error is its message and a pointer to the help, not the whole help.
  const std::string pointer = "Try 'patchloom-run --help' for the options.\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{}, "patchloom-run: expected COMMAND_FILE and ROOT_PATH\n" + pointer},
      {{"-v"}, "patchloom-run: Unknown option 'v'.\n" + pointer},
      {{"--max-target-files=x", "a", "b"},
       "patchloom-run: --max-target-files takes a number of target files, 0 for no limit (got "
       "x)\n" + pointer},
  };
  for (const auto& c : refused) {
    const ProgramResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }

  const ProgramResult three = Run({"a", "b", "c"});
  EXPECT_EQ(three.exitCode, 2);

  const ProgramResult unknown = Run({"--bogus", "a", "b"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("bogus"), std::string::npos);

  // This test makes no files a and b, so a run that tried to open them would end with 1. The 2
  // shows that the option's value was refused first.
  const ProgramResult badAnswer = Run({"--on-duplicate=maybe", "a", "b"});
  EXPECT_EQ(badAnswer.exitCode, 2);

  const ProgramResult badSet = Run({"--set", "Name=x", "a", "b"});
  EXPECT_EQ(badSet.exitCode, 2);

  const ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Patchloom 1.20\n");

  // The help names the program, not the path it was started by.
  const ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind from position 0 can match only at the start, so this checks how the help begins.
  EXPECT_EQ(help.out.rfind("Usage: patchloom-run [options] COMMAND_FILE ROOT_PATH\n", 0), 0u)
      << help.out.substr(0, 200);
  EXPECT_NE(help.out.find("--on-duplicate"), std::string::npos);
}

}  // namespace
