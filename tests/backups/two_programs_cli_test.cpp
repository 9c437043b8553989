// Two programs on one project at once: runs, restores and the lock that keeps them apart, with
// the built patchloom-run in real processes.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "backups/BackupStore.h"
#include "backups/DiskFolderOps.h"
#include "backups/RootLock.h"
#include "interpreter/DiskFileSystem.h"
#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class TwoPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("project/a.php", "start\r\n");
    // Each run inserts its line again, even where an earlier round put it already.
    one_ = dir_.Write("one.tbt", Inserting("one"));
    two_ = dir_.Write("two.tbt", Inserting("two"));
  }

  static std::string Inserting(const std::string& line) {
    return "Proc P\r\nInsert(Above, EOF, \"a.php\", \"//END\")\r\n" + line +
           "\r\n//END\r\nEnd Proc\r\n";
  }
  std::string root() const { return fs::canonical(dir_.path() / "project").string(); }
  std::string Text() const { return dir_.Read("project/a.php"); }
  static int Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      ++n;
    }
    return n;
  }
  BackupStore Store() const {
    return BackupStore((program_.configHome().path() / "Patchloom" / "Backups").string());
  }
  // Both at once; each result lands in its own slot.
  std::pair<ProgramResult, ProgramResult> Together(const std::vector<std::string>& a,
                                                   const std::vector<std::string>& b) {
    ProgramResult ra;
    ProgramResult rb;
    std::thread first([&] { ra = program_.Run(a); });
    std::thread second([&] { rb = program_.Run(b); });
    first.join();
    second.join();
    return {ra, rb};
  }

  TempDir dir_;
  PatchloomRunProgram program_;
  std::string one_;
  std::string two_;
};

TEST_F(TwoPrograms, TwoRunsAtOnceBothLand) {
  for (int round = 1; round <= 40; ++round) {
    const auto [a, b] = Together({"--on-duplicate=proceed", one_, root()},
                                   {"--on-duplicate=proceed", two_, root()});
    ASSERT_EQ(a.exitCode, 0) << "round " << round << ": " << a.err;
    ASSERT_EQ(b.exitCode, 0) << "round " << round << ": " << b.err;
    const std::string text = Text();
    ASSERT_EQ(Count(text, "one\r\n"), round) << "round " << round << "\n" << text;
    ASSERT_EQ(Count(text, "two\r\n"), round) << "round " << round << "\n" << text;
  }
}

TEST_F(TwoPrograms, TwoRunsWithStoresOfTheirOwnAtOnceBothLand) {
  // Two users, or a service and a person: each program its own settings and backups.
  const PatchloomRunProgram other;
  for (int round = 1; round <= 30; ++round) {
    ProgramResult a;
    ProgramResult b;
    std::thread first([&] { a = program_.Run({"--on-duplicate=proceed", one_, root()}); });
    std::thread second([&] { b = other.Run({"--on-duplicate=proceed", two_, root()}); });
    first.join();
    second.join();
    ASSERT_EQ(a.exitCode, 0) << "round " << round << ": " << a.err;
    ASSERT_EQ(b.exitCode, 0) << "round " << round << ": " << b.err;
    const std::string text = Text();
    ASSERT_EQ(Count(text, "one\r\n"), round) << "round " << round << "\n" << text;
    ASSERT_EQ(Count(text, "two\r\n"), round) << "round " << round << "\n" << text;
  }
}

TEST_F(TwoPrograms, RootAndAnotherUserAtOnceBothLand) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to start a program as nobody";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  const PatchloomRunProgram other;  // nobody's settings and backups
  for (const fs::path& open : {dir_.path(), other.configHome().path()}) {
    fs::permissions(open, fs::perms(0777));
  }
  for (const auto& item : fs::recursive_directory_iterator(dir_.path())) {
    fs::permissions(item.path(), item.is_directory() ? fs::perms(0777) : fs::perms(0666));
  }
  const std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  const ProgramResult probe = other.RunUnder("/usr/bin/setpriv", asNobody, {"--version"});
  if (probe.exitCode != 0) GTEST_SKIP() << "cannot start a program as nobody: " << probe.err;
  for (int round = 1; round <= 15; ++round) {
    ProgramResult a;
    ProgramResult b;
    std::thread first([&] { a = program_.Run({"--on-duplicate=proceed", one_, root()}); });
    std::thread second([&] {
      b = other.RunUnder("/usr/bin/setpriv", asNobody, {"--on-duplicate=proceed", two_, root()});
    });
    first.join();
    second.join();
    ASSERT_EQ(a.exitCode, 0) << "round " << round << ": " << a.err;
    ASSERT_EQ(b.exitCode, 0) << "round " << round << ": " << b.err;
    const std::string text = Text();
    ASSERT_EQ(Count(text, "one\r\n"), round) << "round " << round << "\n" << text;
    ASSERT_EQ(Count(text, "two\r\n"), round) << "round " << round << "\n" << text;
  }
  // Root's file stayed root's, written in place by nobody.
  struct stat st {};
  ASSERT_EQ(::stat((dir_.path() / "project/a.php").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
}

TEST_F(TwoPrograms, ARunWaitsForTheHolderOfTheRootAndGivesUpWritingNothing) {
  DiskFolderOps disk;
  const BackupStore store = Store();
  // The holder keeps its backups elsewhere: the root itself is what is locked.
  const BackupStore elsewhere((dir_.path() / "elsewhere").string());
  RootLock held(elsewhere);
  held.Take(disk, root(), RootWaiting{});

  // Given up: nothing written, not even a backup, and the holder named.
  const ProgramResult gaveUp = program_.Run({"--wait=0.3", one_, root()});
  EXPECT_EQ(gaveUp.exitCode, 1);
  const std::string waiting = "patchloom-run: Waiting for another run on " + root() +
                              " (process " + std::to_string(::getpid()) + " of user " +
                              ::getpwuid(::geteuid())->pw_name + ")\n";
  EXPECT_EQ(gaveUp.err.substr(0, waiting.size()), waiting) << gaveUp.err;
  EXPECT_NE(gaveUp.err.find("Gave up waiting for another run on " + root()), std::string::npos)
      << gaveUp.err;
  EXPECT_EQ(Text(), "start\r\n");
  EXPECT_EQ(store.Names(disk), std::vector<std::string>{});

  // A restore waits as well, and so does a run without --wait once the holder lets go.
  ProgramResult waited;
  std::thread run([&] { waited = program_.Run({one_, root()}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Text(), "start\r\n");
  held.Release(disk);
  run.join();
  EXPECT_EQ(waited.exitCode, 0) << waited.err;
  EXPECT_EQ(waited.err, waiting);  // said once
  EXPECT_EQ(Text(), "start\r\none\r\n");

  held.Take(disk, root(), RootWaiting{});
  const ProgramResult restore =
      program_.Run({"--wait=0.2", "--restore", store.Names(disk).at(0)});
  EXPECT_EQ(restore.exitCode, 1);
  EXPECT_NE(restore.err.find("Gave up waiting"), std::string::npos) << restore.err;
  EXPECT_EQ(Text(), "start\r\none\r\n");
  held.Release(disk);
}

TEST_F(TwoPrograms, ARestoreRacingARunIsNeverReportedAndThenUndone) {
  for (int round = 1; round <= 15; ++round) {
    dir_.Write("project/a.php", "start\r\n");
    ASSERT_EQ(program_.Run({one_, root()}).exitCode, 0);
    DiskFolderOps disk;
    const std::string backup = Store().Names(disk).at(0);
    const auto [restore, run] = Together({"--restore", backup}, {two_, root()});
    const std::string text = Text();
    ASSERT_EQ(run.exitCode, 0) << "round " << round << ": " << run.err;
    if (restore.exitCode == 0) {
      // The restore came first, and the run then worked on the restored file.
      EXPECT_EQ(text, "start\r\ntwo\r\n") << "round " << round;
    } else {
      // The run came first; the restore found a file that run had not left and refused.
      EXPECT_EQ(text, "start\r\none\r\ntwo\r\n") << "round " << round;
      EXPECT_NE(restore.err.find("Nothing was restored"), std::string::npos) << restore.err;
    }
  }
}

}  // namespace
