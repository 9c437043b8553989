// patchloom-run with hostile input and broken output: control bytes from a command file, a
// report that cannot be written, a settings file that is no file or cannot be parsed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

class PatchloomRunOddInput : public ::testing::Test {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(PATCHLOOM_RUN, args, "", {{"XDG_CONFIG_HOME", config_.str()}});
  }

  // Runs the program with standard output on `outFd`; standard error is collected.
  ProgramResult RunWithOutput(int outFd, const std::vector<std::string>& args) {
    const std::string errPath = (config_.path() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> texts = {PATCHLOOM_RUN};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    std::string xdg = "XDG_CONFIG_HOME=" + config_.str();
    std::vector<char*> envp = {xdg.data()};
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    envp.push_back(nullptr);

    pid_t pid = 0;
    ProgramResult result;
    if (::posix_spawn(&pid, PATCHLOOM_RUN, &actions, nullptr, argv.data(), envp.data()) != 0) {
      return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.err = ReadFileBytes(errPath);
    return result;
  }

  std::string SuccessfulCmd() { return dir_.Write("ok.tbt", "Proc Demo\r\nEnd Proc\r\n"); }

  TempDir dir_;
  TempDir config_;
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
  EXPECT_EQ(r.err, "File does not exist (" + dir_.str() + "\\x\\x1b[2J\\x07.php)\n\n"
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
            "patchloom-run: the file ( \"a\\x1b.php\" ) already contains the code to insert; "
            "quitting (--on-duplicate=quit)\nCanceled By User\n");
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
  std::filesystem::create_directories(config_.path() / "Patchloom");
  const std::string conf = (config_.path() / "Patchloom" / "Patchloom.conf").string();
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
  const std::string conf = config_.Write("Patchloom/Patchloom.conf", garbage);
  const std::string cmd = dir_.Write(
      "main.tbt", "Proc Demo\r\nEdit(\"T\", \"#A#\")\r\nEdit(\"T\", \"#B#\")\r\nEnd Proc\r\n");
  const ProgramResult r = Run({"--set", "#A#=a", cmd, dir_.str()});
  EXPECT_EQ(r.exitCode, 0);
  std::string kept;
  for (const auto& item : std::filesystem::directory_iterator(config_.path() / "Patchloom")) {
    if (item.path().string() != conf) kept = item.path().string();
  }
  const std::string notice = "patchloom-run: The settings file " + conf +
                             " could not be read. It was kept as " + kept +
                             " and the settings start afresh.\n";
  EXPECT_EQ(r.err.substr(0, notice.size()), notice);
  EXPECT_EQ(r.err.find("settings file", notice.size()), std::string::npos);
  EXPECT_EQ(ReadFileBytes(kept), garbage);
  // The fresh store holds what the run confirmed.
  const ProgramResult next = Run({cmd, dir_.str()});
  EXPECT_EQ(next.exitCode, 0);
  EXPECT_EQ(next.err.find("settings file"), std::string::npos);
  EXPECT_NE(next.err.find("#A# = \"a\" (remembered)"), std::string::npos);
}

}  // namespace
