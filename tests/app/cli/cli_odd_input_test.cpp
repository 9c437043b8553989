// patchloom-run with hostile input and broken output: control bytes from a command file, a
// report that cannot be written, a settings file that is no file or cannot be parsed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

class PatchloomRunOddInput : public ::testing::Test {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) { return program_.Run(args); }
  ProgramResult RunWithOutput(int outFd, const std::vector<std::string>& args) {
    return program_.RunWritingTo(outFd, args);
  }

  std::string SuccessfulCmd() { return dir_.Write("ok.tbt", "Proc Demo\r\nEnd Proc\r\n"); }

  TempDir dir_;
  PatchloomRunProgram program_;
};

TEST_F(PatchloomRunOddInput, ControlBytesFromACommandFileAreShownEscaped) {
  // ESC clears the screen, a lone CR would overwrite the line, DEL and BEL act too; the tab is
  // shown as it is.
  const std::string cmd = dir_.Write(
      "main.tbt", "Proc Demo\r\nInsert(Above, EOF, \"x\x1b[2J\x07.php\", \"//END\")\r\n"
                  "fake\rline\t\x7f//END\r\nEnd Proc\r\n");
  const ProgramResult r = Run({cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "File does not exist (" + dir_.str() + "/x\\x1b[2J\\x07.php)\n\n"
                   ">>> fake\\x0dline\t\\x7f//END\n\n" + cmd + ", line 3\n");
}

TEST_F(PatchloomRunOddInput, DuplicateNoticeIsEscapedToo) {
  dir_.Write("a\x1b.php", "same\r\n");
  const std::string cmd = dir_.Write(
      "main.tbt", "Proc Demo\r\nInsert(Above, EOF, \"a\x1b.php\", \"//END\")\r\nsame\r\n//END\r\n"
                  "End Proc\r\n");
  const ProgramResult r = Run({"--on-duplicate=quit", cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "patchloom-run: the file ( \"a\\x1b.php\" ) already contains the code to insert, found at "
            "line 1; "
            "quitting (--on-duplicate=quit)\nCanceled By User\n");
}

TEST_F(PatchloomRunOddInput, Utf8TextIsShownAsItIsAndC1ControlsEscaped) {
  // The continuation bytes of "\u00df" (C3 9F) and of CJK lie in 0x80..0x9F, where the C1
  // controls are: only the controls themselves, raw or encoded as UTF-8, are escaped.
  const std::string cmd = dir_.Write(
      "main.tbt",
      "Proc Demo\r\nInsert(Above, EOF, \"gr\xc3\xbc\xc3\x9f" "e_\xe6\x97\xa5\xe6\x9c\xac"
      "\xc2\x9b\x9b.php\", \"END\")\r\nx\r\nEND\r\nEnd Proc\r\n");
  const ProgramResult r = Run({"--check", cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("File does not exist (" + dir_.str() +
                       "/gr\xc3\xbc\xc3\x9f" "e_\xe6\x97\xa5\xe6\x9c\xac\\xc2\\x9b\\x9b.php)\n"),
            std::string::npos)
      << r.out;
}

TEST_F(PatchloomRunOddInput, AReportThatCannotBeWrittenIsAFailure) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const ProgramResult diskFull = RunWithOutput(full, {SuccessfulCmd(), dir_.str()});
  ::close(full);
  EXPECT_EQ(diskFull.exitCode, 1);
  EXPECT_EQ(diskFull.err,
            "patchloom-run: writing to standard output failed: No space left on device\n");

  // No reader is left on the pipe before the program starts, so its first write fails.
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  ::close(pipeFds[0]);
  const ProgramResult closedPipe = RunWithOutput(pipeFds[1], {SuccessfulCmd(), dir_.str()});
  ::close(pipeFds[1]);
  EXPECT_EQ(closedPipe.exitCode, 1);
  EXPECT_EQ(closedPipe.err, "patchloom-run: writing to standard output failed: Broken pipe\n");

  const int fine = ::open((dir_.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  EXPECT_EQ(RunWithOutput(fine, {SuccessfulCmd(), dir_.str()}).exitCode, 0);
  ::close(fine);
  EXPECT_EQ(dir_.Read("out"), "'Demo' has been processed successfully.\n");
}

TEST_F(PatchloomRunOddInput, SettingsFileThatIsAFifoFailsTheRunWithoutWaiting) {
  std::filesystem::create_directories(program_.configHome().path() / "Patchloom");
  const std::string conf =
      (program_.configHome().path() / "Patchloom" / "Patchloom.conf").string();
  ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
  const std::string cmd =
      dir_.Write("main.tbt", "Proc Demo\r\nEdit(\"T\", \"#A#\")\r\nEnd Proc\r\n");
  for (const bool dryRun : {false, true}) {
    const ProgramResult r =
        dryRun ? Run({"--dry-run", cmd, dir_.str()}) : Run({cmd, dir_.str()});
    EXPECT_EQ(r.exitCode, 1);
    // The run reads its limits from the store before its first line.
    EXPECT_EQ(r.err, "Settings file is not a regular file (" + conf + ")\n");
  }
  EXPECT_TRUE(std::filesystem::is_fifo(conf));
}

TEST_F(PatchloomRunOddInput, UnparsableSettingsAreSetAsideAndTheUserToldOnce) {
  const std::string garbage("\0\0garbage", 9);
  const std::string conf = program_.configHome().Write("Patchloom/Patchloom.conf", garbage);
  const std::string cmd = dir_.Write(
      "main.tbt", "Proc Demo\r\nEdit(\"T\", \"#A#\")\r\nEdit(\"T\", \"#B#\")\r\nEnd Proc\r\n");
  const ProgramResult r = Run({"--set", "#A#=a", cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 0);
  std::string kept;
  const std::filesystem::path settingsFolder = program_.configHome().path() / "Patchloom";
  for (const auto& item : std::filesystem::directory_iterator(settingsFolder)) {
    if (item.path().string() != conf) kept = item.path().string();
  }
  const std::string notice = "patchloom-run: The settings file " + conf +
                             " could not be read. It was kept as " + kept +
                             " and the settings start afresh.\n";
  EXPECT_EQ(r.err.substr(0, notice.size()), notice);
  EXPECT_EQ(r.err.find("settings file", notice.size()), std::string::npos);
  EXPECT_EQ(ReadFileBytes(kept), garbage);
  // The fresh store holds what the run confirmed.
  const ProgramResult next = Run({"--use-remembered", cmd, dir_.str()});
  EXPECT_EQ(next.exitCode, 0);
  EXPECT_EQ(next.err.find("settings file"), std::string::npos);
  EXPECT_NE(next.err.find("#A# = \"a\" (remembered)"), std::string::npos);
}

}  // namespace
