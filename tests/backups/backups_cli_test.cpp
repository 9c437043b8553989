// patchloom-run and the backups as a user meets them: the built program on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <thread>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a process of its own for each command, so what one command knows of
// another is what it finds on disk. The tests judge it by exit code, output and the files' texts.
class BackupsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("project/a.php", "a\r\n");
    dir_.Write("project/inc/b.php", "b\r\n");
    dir_.Write("project/c.php", "c\r\n");
    // The order of the three targets matters: the commit renames a.php first, then inc/b.php, then
    // c.php, and the tests that kill the program count on it.
    cmd_ = dir_.Write("cmd.tbt",
                      "Proc Menu\r\n"
                      "Insert(Above, EOF, \"a.php\", \"//END\")\r\nx\r\n//END\r\n"
                      "Insert(Above, EOF, \"inc\\b.php\", \"//END\")\r\nx\r\n//END\r\n"
                      "Insert(Above, EOF, \"c.php\", \"//END\")\r\nx\r\n//END\r\n"
                      "End Proc\r\n");
  }

  ProgramResult Run(const std::vector<std::string>& args) { return program_.Run(args); }
  // The program under strace, which kills it at the `when`th rename of the commit.
  // Killed at the rename of the commit's `when`-th target file (the manifest's own comes first).
  ProgramResult RunKilledAtRename(int when) {
    // For 2 the kill comes at the third rename: the manifest's is the first, that of a.php the
    // second and that of inc/b.php the third. So a.php is new and inc/b.php is still old.
    ++when;
    return program_.RunUnder("/usr/bin/strace",
                             {"-f", "-qq", "-o", "/dev/null", "-e",
                              "inject=rename,renameat,renameat2:signal=KILL:when=" +
                                  std::to_string(when)},
                             {cmd_, root()});
  }
  ProgramResult RunCmd() { return Run({cmd_, root()}); }

  std::string root() const { return dir_.str() + "/project"; }
  std::vector<std::string> Texts() const {
    // In the order of kOld and kNew, which is the command file's and not the alphabet's.
    return {dir_.Read("project/a.php"), dir_.Read("project/inc/b.php"), dir_.Read("project/c.php")};
  }
  // Every name in the project, temporaries included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(root())) {
      names.push_back(fs::relative(item.path(), root()).string());
    }
    // A directory iterator gives no fixed order; sorted, the names can be compared with kNames,
    // which lists the folder "inc" as well.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The backup names, newest first, from --list-backups.
  std::vector<std::string> Backups() {
    std::vector<std::string> names;
    const ProgramResult r = Run({"--list-backups"});
    std::size_t start = 0;
    while (start < r.out.size()) {
      const std::size_t end = r.out.find('\n', start);
      // A line is the name, two blanks and the rest, so the name ends at the first pair of blanks.
      // With no output the list is empty.
      names.push_back(r.out.substr(start, r.out.find("  ", start) - start));
      start = end + 1;
    }
    return names;
  }

  const std::vector<std::string> kOld = {"a\r\n", "b\r\n", "c\r\n"};
  const std::vector<std::string> kNew = {"a\r\nx\r\n", "b\r\nx\r\n", "c\r\nx\r\n"};
  const std::vector<std::string> kNames = {"a.php", "c.php", "inc", "inc/b.php"};
  TempDir dir_;
  PatchloomRunProgram program_;
  std::string cmd_;
};

// A backup that goes costs the run one rename into the store's trash; its files are deleted by a
// process of its own after the run, or at the latest by the next start, before that run makes
// its own backup. What a crash left in the trash never counts as a backup.
TEST_F(BackupsCli, TheBackupsThatGoAreDeletedAfterTheRunOrAtTheNextStart) {
  program_.configHome().Write("Patchloom/Patchloom.conf", "[Backups]\nKeep=1\n");
  const fs::path store = program_.configHome().path() / "Patchloom" / "Backups";
  const fs::path trash = store / "trash";
  const auto runAgain = [&] { return Run({"--on-duplicate=proceed", cmd_, root()}).exitCode; };
  ASSERT_EQ(runAgain(), 0);
  const std::vector<std::string> first = Backups();
  ASSERT_EQ(first.size(), 1u);

  // The next run puts the first backup into the trash, whose files go without it, with no
  // other start of the program (a listing would empty the trash too).
  ASSERT_EQ(runAgain(), 0);
  EXPECT_FALSE(fs::exists(store / first[0]));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::exists(trash / first[0]) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(fs::exists(trash / first[0]));
  const std::vector<std::string> second = Backups();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second, first);

  // Half of a backup, as a crash in the middle of deleting it leaves it, is listed nowhere and
  // goes at the next start, though that run removes no backup of its own.
  fs::create_directories(trash / "2027-01-03_10-00-00" / "files" / "inc");
  std::ofstream(trash / "2027-01-03_10-00-00" / "files" / "inc" / "b.php") << "b\r\n";
  std::ofstream(trash / "stray") << "x";
  EXPECT_EQ(Backups(), second);
  program_.configHome().Write("Patchloom/Patchloom.conf", "[Backups]\nKeep=5\n");
  ASSERT_EQ(runAgain(), 0);
  EXPECT_TRUE(fs::is_empty(trash));
  EXPECT_EQ(Backups().size(), 2u);
}

TEST_F(BackupsCli, ListRestoreAndTheRestoreUndone) {
  ASSERT_EQ(RunCmd().exitCode, 0);
  ASSERT_EQ(Texts(), kNew);
  const ProgramResult list = Run({"--list-backups"});
  EXPECT_EQ(list.exitCode, 0);
  const std::vector<std::string> first = Backups();
  ASSERT_EQ(first.size(), 1u);
  // name  time  procedure  root  files
  const std::string line = list.out.substr(first[0].size() + 2);
  // The first 19 characters are the time, which the test cannot know; all that follows is compared
  // in full.
  EXPECT_EQ(line.substr(19), "  Menu  " + root() + "  3 files\n") << list.out;

  const ProgramResult restored = Run({"--restore", first[0]});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(Texts(), kOld);
  const std::vector<std::string> both = Backups();
  ASSERT_EQ(both.size(), 2u);
  // Newest first: the restore's own backup now stands before the run's. The message names it as
  // the way back.
  EXPECT_EQ(both[1], first[0]);
  EXPECT_EQ(restored.out, "The files of backup " + first[0] + " have been restored; --restore " +
                              both[0] + " undoes that.\n");
  EXPECT_EQ(restored.err, "");
  ASSERT_EQ(Run({"--restore", both[0]}).exitCode, 0);
  EXPECT_EQ(Texts(), kNew);
}

TEST_F(BackupsCli, AConflictRestoresNothingUnlessForced) {
  ASSERT_EQ(RunCmd().exitCode, 0);
  const std::string name = Backups().at(0);
  // Written after the run, so c.php no longer has the content the run gave it. That alone makes
  // the restore refuse all three files.
  dir_.Write("project/c.php", "mine\r\n");
  const ProgramResult refused = Run({"--restore", name});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  // A refusal is reported as an error, with exit code 1 and nothing on the standard output. The
  // hint about --force is the program's own addition to the list of conflicts.
  EXPECT_EQ(refused.err, "Nothing was restored: these files were changed after the run of backup " +
                             name + ":\n  c.php\n--force restores them anyway.\n");
  EXPECT_EQ(Texts(), (std::vector<std::string>{kNew[0], kNew[1], "mine\r\n"}));

  EXPECT_EQ(Run({"--restore", name, "--force"}).exitCode, 0);
  EXPECT_EQ(Texts(), kOld);
  const ProgramResult missing = Run({"--restore", "1999-01-01_00-00-00"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "patchloom-run: There is no backup 1999-01-01_00-00-00\n");
}

TEST_F(BackupsCli, UndoTakesTheRunBackOutKeepingLaterEditsAndCanBeUndoneInTurn) {
  ASSERT_EQ(RunCmd().exitCode, 0);
  const std::string name = Backups().at(0);
  dir_.Write("project/a.php", "mine\r\na\r\nx\r\n");
  const ProgramResult undone = Run({"--undo", name});
  EXPECT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_EQ(undone.err, "");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"mine\r\na\r\n", kOld[1], kOld[2]}));
  const std::string undo = Backups().at(0);
  EXPECT_EQ(undone.out, "The changes of backup " + name + " have been taken back; --undo " + undo +
                            " undoes that.\n");
  const ProgramResult redone = Run({"--undo", undo, "--report=json"});
  EXPECT_EQ(redone.exitCode, 0) << redone.err;
  EXPECT_EQ(Texts(), (std::vector<std::string>{"mine\r\na\r\nx\r\n", kNew[1], kNew[2]}));
  const std::string redo = Backups().at(0);
  EXPECT_EQ(redone.out, "{\"action\":\"undo\",\"backup\":\"" + redo +
                            "\",\"columnsLeft\":[],\"conflicts\":[],\"error\":null,\"exitStatus\":0,"
                            "\"files\":[\"a.php\",\"inc/b.php\",\"c.php\"],\"kept\":[],\"status\":\"success\","
                            "\"takenBackBy\":null,\"undone\":\"" + undo + "\"}\n");
}

TEST_F(BackupsCli, AnUndoWithAConflictWritesNothingAndSaysWhereAsTextAndAsJson) {
  ASSERT_EQ(RunCmd().exitCode, 0);
  const std::string name = Backups().at(0);
  dir_.Write("project/c.php", "c\r\nX\r\n");
  const ProgramResult refused = Run({"--undo", name});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "Nothing was taken back: these changes of the run of backup " + name +
                             " were edited since, or the lines around them were:\n  c.php, line 2\n"
                             "--restore " + name +
                             " puts the whole files back instead, losing those changes.\n");
  EXPECT_EQ(Texts(), (std::vector<std::string>{kNew[0], kNew[1], "c\r\nX\r\n"}));
  const ProgramResult json = Run({"--report=json", "--undo", name});
  EXPECT_EQ(json.exitCode, 1);
  EXPECT_EQ(json.out, "{\"action\":\"undo\",\"backup\":null,\"columnsLeft\":[],\"conflicts\":[{\"file\":\"c.php\","
                      "\"line\":2}],\"error\":null,\"exitStatus\":1,\"files\":[],\"kept\":[],\"status\":"
                      "\"conflict\",\"takenBackBy\":null,\"undone\":\"" + name + "\"}\n");
  EXPECT_EQ(Backups().size(), 1u);
  const ProgramResult missing = Run({"--report=json", "--undo", "1999-01-01_00-00-00"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("\"error\":{\"description\":\"There is no backup 1999-01-01_00-00-00\","
                             "\"source\":\"Backup\"}"),
            std::string::npos)
      << missing.out;
  EXPECT_NE(missing.out.find("\"status\":\"failed\""), std::string::npos) << missing.out;
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--undo="}, {"--undo", name, "--force"},
        {"--undo", name, "--restore", name}, {"--undo", name, cmd_, root()},
        {"--undo", name, "--report=xml"}}) {
    EXPECT_EQ(Run(bad).exitCode, 2) << bad[0] << " " << bad.back();
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{kNew[0], kNew[1], "c\r\nX\r\n"}));
}

TEST_F(BackupsCli, AKillInTheMiddleOfTheRenamesIsUndoneByTheNextStart) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  // The second target's rename kills the program, as a crash or a power cut would.
  const ProgramResult killed = RunKilledAtRename(2);
  // Where tracing is forbidden, as in some containers, strace itself gives up and the program does
  // not run to its kill. That says nothing about the backups, so the test is skipped.
  if (killed.err.find("PTRACE") != std::string::npos || killed.exitCode == 1) {
    GTEST_SKIP() << "tracing is not allowed here: " << killed.err;
  }
  ASSERT_NE(killed.exitCode, 0);
  // Killed between two targets: a.php has its new text, the other two their old one.
  ASSERT_EQ(Texts(), (std::vector<std::string>{kNew[0], kOld[1], kOld[2]}));
  ASSERT_NE(Names(), kNames);  // the temporaries of the two files left

  const ProgramResult next = Run({"--recover"});
  EXPECT_EQ(next.exitCode, 0);
  EXPECT_EQ(next.out, "");
  const std::string head = "patchloom-run: The run of 'Menu' (" + cmd_ + ") on " + root() + " at ";
  const std::string tail = " did not finish and has been undone.\nRestored: a.php\n";
  // Between head and tail stand the 19 characters of the time. The length is checked first,
  // because substr throws when it is asked to start beyond the end.
  ASSERT_EQ(next.err.size(), head.size() + 19 + tail.size()) << next.err;
  EXPECT_EQ(next.err.substr(0, head.size()), head);
  // Just a.php is named, as the other two had not been replaced yet and there was nothing to put
  // back.
  EXPECT_EQ(next.err.substr(head.size() + 19), tail);
  EXPECT_EQ(Texts(), kOld);
  EXPECT_EQ(Names(), kNames);
  // A recovery that went well leaves no backup behind, which is also why the second --recover has
  // nothing to say.
  EXPECT_EQ(Backups(), std::vector<std::string>{});
  // Once is enough.
  EXPECT_EQ(Run({"--recover"}).err, "");
}

TEST_F(BackupsCli, AHalfCommitIsUndoneByTheNextRunWhateverItsStoreBeforeItWrites) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  // Another user's program, with a store of its own that knows nothing of the first, waits
  // for the first while that is killed in the middle of its renames.
  const PatchloomRunProgram other;
  const std::string cmd = dir_.Write("y.tbt",
                                     "Proc Y\r\nInsert(Above, EOF, \"a.php\", \"//END\")\r\n"
                                     "y\r\n//END\r\nEnd Proc\r\n");
  ProgramResult next;
  std::thread waiting([&] {
    // While the first holds the root: it stays two seconds in the call that took it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    next = other.Run({cmd, root()});
  });
  const ProgramResult killed = program_.RunUnder(
      "/usr/bin/strace",
      {"-f", "-qq", "-o", "/dev/null", "-e", "inject=flock:delay_exit=2000000:when=1", "-e",
       "inject=rename,renameat,renameat2:signal=KILL:when=3"},
      {cmd_, root()});
  waiting.join();
  if (killed.exitCode == 1) GTEST_SKIP() << "tracing is not allowed here: " << killed.err;
  ASSERT_NE(killed.exitCode, 0);
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_NE(next.err.find("Waiting for another run on " + root()), std::string::npos) << next.err;
  EXPECT_NE(next.err.find("did not finish and has been undone.\nRestored: a.php"),
            std::string::npos)
      << next.err;
  // The first run's block is gone with it; only the second's is new.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a\r\ny\r\n", kOld[1], kOld[2]}));
  EXPECT_EQ(Names(), kNames);
  EXPECT_EQ(Backups(), std::vector<std::string>{});
}

TEST_F(BackupsCli, ABackupWhoseManifestIsGoneIsCheckedAgainstItsOriginalsAndSaid) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const ProgramResult killed = RunKilledAtRename(2);
  if (killed.exitCode == 1) GTEST_SKIP() << "tracing is not allowed here: " << killed.err;
  ASSERT_EQ(Texts(), (std::vector<std::string>{kNew[0], kOld[1], kOld[2]}));
  // Only the first manifest is left, the one without hashes.
  std::string backup;
  for (const auto& entry : fs::recursive_directory_iterator(program_.configHome().path())) {
    if (entry.path().filename() == "manifest") backup = entry.path().parent_path().string();
  }
  ASSERT_FALSE(backup.empty());
  fs::remove(fs::path(backup) / "manifest");
  ASSERT_TRUE(fs::exists(fs::path(backup) / "manifest.early"));

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--recover"}, std::vector<std::string>{cmd_, root()}}) {
    const ProgramResult next = Run(args);
    EXPECT_EQ(next.exitCode, 1) << args[0];
    EXPECT_NE(next.err.find("its manifest is gone, and these files are not the originals it "
                            "keeps: a.php."),
              std::string::npos)
        << next.err;
    EXPECT_EQ(Texts(), (std::vector<std::string>{kNew[0], kOld[1], kOld[2]})) << args[0];
  }
  // Once the user has put the file back and removed the backup, runs go on.
  dir_.Write("project/a.php", kOld[0]);
  fs::remove_all(backup);
  EXPECT_EQ(RunCmd().exitCode, 0);
  EXPECT_EQ(Texts(), kNew);
}

// A recovery whose calls fail in the way the tracer injects: said with the backup, exit 1, and
// a run on the root goes no further.
TEST_F(BackupsCli, EveryFailureOfTheRecoveryIsSaidAndStopsTheRun) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  struct Case {
    const char* inject;
    const char* said;
  };
  const Case cases[] = {
      {"inject=unlinkat:error=EIO", "Input/output error"},
      {"inject=getdents64:error=EIO", "cannot be searched for runs that did not finish"},
      {"inject=renameat,renameat2,rename:error=ENOSPC", "Could not be restored yet"},
  };
  for (const Case& c : cases) {
    SetUp();
    const ProgramResult killed = RunKilledAtRename(2);
    if (killed.exitCode == 1) GTEST_SKIP() << "tracing is not allowed here: " << killed.err;
    ASSERT_EQ(Texts(), (std::vector<std::string>{kNew[0], kOld[1], kOld[2]})) << c.inject;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--recover"}, std::vector<std::string>{cmd_, root()}}) {
      const ProgramResult failed = program_.RunUnder(
          "/usr/bin/strace", {"-f", "-qq", "-o", "/dev/null", "-e", c.inject}, args);
      EXPECT_EQ(failed.exitCode, 1) << c.inject << " " << args[0] << "\n" << failed.err;
      EXPECT_NE(failed.err.find(c.said), std::string::npos) << c.inject << "\n" << failed.err;
      EXPECT_NE(failed.err.find("did not finish"), std::string::npos) << c.inject;
      // No block of the run over what is left.
      EXPECT_NE(Texts()[1], kNew[1]) << c.inject << " " << args[0];
    }
    // Undisturbed, the next start finishes it.
    EXPECT_EQ(Run({"--recover"}).exitCode, 0) << c.inject;
    EXPECT_EQ(Texts(), kOld) << c.inject;
    EXPECT_EQ(Names(), kNames) << c.inject;
  }
}

TEST_F(BackupsCli, ARecoveryThatCannotPutAFileBackExitsWithOne) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const ProgramResult killed = RunKilledAtRename(2);
  if (killed.exitCode == 1) GTEST_SKIP() << "tracing is not allowed here: " << killed.err;
  ASSERT_EQ(Texts(), (std::vector<std::string>{kNew[0], kOld[1], kOld[2]}));
  // Someone changed the original in the backup meanwhile.
  for (const auto& entry : fs::recursive_directory_iterator(program_.configHome().path())) {
    if (entry.path().filename() == "a.php") {
      fs::remove(entry.path());
      std::ofstream(entry.path(), std::ios::binary) << "not the original\r\n";
    }
  }
  const ProgramResult next = Run({"--recover"});
  EXPECT_EQ(next.exitCode, 1) << next.err;
  EXPECT_NE(next.err.find("has been undone only in part"), std::string::npos) << next.err;
  EXPECT_NE(next.err.find("does not match the original's hash (the backup has been changed): "
                          "a.php"),
            std::string::npos)
      << next.err;
  // The recovery compares the kept copy with the hash in the manifest before using it. It does not
  // match, so a.php keeps the run's text and does not get the changed one.
  EXPECT_EQ(Texts(), (std::vector<std::string>{kNew[0], kOld[1], kOld[2]}));
}

TEST_F(BackupsCli, ARunAfterACrashFirstUndoesItAndSaysSo) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  // The kill comes at the rename of c.php, with a.php and inc/b.php already replaced.
  const ProgramResult killed = RunKilledAtRename(3);
  if (killed.exitCode == 1) GTEST_SKIP() << "tracing is not allowed here: " << killed.err;
  ASSERT_EQ(Texts(), (std::vector<std::string>{kNew[0], kNew[1], kOld[2]}));
  const ProgramResult again = RunCmd();
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.err.find("did not finish and has been undone.\nRestored: a.php, inc/b.php\n"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(again.out, "'Menu' has been processed successfully.\n");
  // One "x" in each file proves the order: had the new run started before the recovery, a.php and
  // inc/b.php would have two.
  EXPECT_EQ(Texts(), kNew);
  EXPECT_EQ(Names(), kNames);
}

TEST_F(BackupsCli, BackupCommandsStandAlone) {
  const ProgramResult r = Run({"--list-backups", cmd_, root()});
  EXPECT_EQ(r.exitCode, 2);
  // Just the first line is compared; more text may follow it.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "patchloom-run: --recover, --list-backups, --restore and --undo each stand alone");
  // --force belongs to --restore and is refused with a command file.
  EXPECT_EQ(Run({"--force", cmd_, root()}).exitCode, 2);
  const ProgramResult none = Run({"--list-backups"});
  // An empty store is no error: the list is empty and so is the output.
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "");
  // A dry run keeps no backup.
  EXPECT_EQ(Run({"--dry-run", cmd_, root()}).exitCode, 0);
  EXPECT_EQ(Backups(), std::vector<std::string>{});
}

// A backup command has no dry run: asked for one, it writes nothing rather than everything.
TEST_F(BackupsCli, ADryRunOrAReviewOfABackupCommandIsRefusedAndWritesNothing) {
  ASSERT_EQ(RunCmd().exitCode, 0);
  const std::string name = Backups().at(0);
  for (const char* option : {"--dry-run", "--review"}) {
    for (const char* command : {"--restore", "--undo"}) {
      const ProgramResult refused = Run({option, command, name});
      // Refused as a wrong command line, before the backup is looked at.
      EXPECT_EQ(refused.exitCode, 2) << option << " " << command;
      EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')),
                "patchloom-run: --dry-run and --review go with COMMAND_FILE and ROOT_PATH");
    }
  }
  // The backup exists and could have been restored, so unchanged texts and a single backup show
  // that the refused commands did not go ahead.
  EXPECT_EQ(Texts(), kNew);
  EXPECT_EQ(Backups(), std::vector<std::string>{name});
}

}  // namespace
