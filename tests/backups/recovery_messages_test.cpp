// What the user is told when a commit or its recovery meets a file system that may not be
// written, or a backup store that is busy or cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "BackupTestSupport.h"

namespace {

// The real file system on a disk mounted read-only, as far as the commit's checks can tell.
class ReadOnlyMount : public FaultyFileSystem {
 public:
  int WriteRefusalAt(FolderHandle, const std::string&) override { return EROFS; }
};

TEST(RecoveryMessages, AReadOnlyFileSystemIsCalledSoNotAPermissionProblem) {
  RunHarness h;
  const ThreeFileProject p(h);
  ReadOnlyMount readOnly;
  ScriptedInteraction ui;
  UnavailableDbConnector db;
  JournalledCommit commit(h.backups, h.settings, readOnly);
  ::Run run(RunServices{ui, readOnly, h.settings, commit, StandardCommands()});
  run.Provide<DbConnector>(db);
  h.cmdPath = h.dir.Write("cmd.tbt", p.cmd);
  EXPECT_EQ(ProcessCmdFile(run, h.cmdPath, h.root()), RunOutcome::kFailed);
  const std::string text = ui.boxes.back().text;
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "Writing failed (" + h.root() + "/1.php): Read-only file system No file was changed.");
  EXPECT_EQ(h.SnapshotProject(), p.before);
}

// A run cut off in the middle of its renames, for the recovery to find.
void CutOff(RunHarness& h, const ThreeFileProject& p) {
  RunHarness c;
  const ThreeFileProject q(c);
  c.RunCmd(q.cmd);
  h.fs.crashAt = StepOf(c.fs.log, "RenameAt 3.php");
  h.RunCmd(p.cmd);
  ASSERT_TRUE(h.fs.crashed);
}

// The steps of the recovery of a run cut off as CutOff does, that nothing disturbs.
std::vector<std::string> CleanRecoveryLog() {
  RunHarness c;
  const ThreeFileProject q(c);
  CutOff(c, q);
  FaultyFileSystem probe;
  RecoverUnfinishedCommits(probe, c.backups);
  return probe.log;
}

int StepStartingWith(const std::vector<std::string>& log, const std::string& start) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind(start, 0) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

TEST(RecoveryMessages, AStoreThatCannotBeWrittenIsSaidAndTheRunStaysForLater) {
  RunHarness h;
  const ThreeFileProject p(h);
  CutOff(h, p);
  FaultyFileSystem disk;
  disk.failAt = StepOf(CleanRecoveryLog(), "LockFileAt .lock");
  disk.failErrno = EROFS;
  ASSERT_GT(disk.failAt, 0);
  const std::vector<RecoveredCommit> recovered = RecoverUnfinishedCommits(disk, h.backups);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_TRUE(RecoveryFailed(recovered[0]));
  EXPECT_NE(DescribeRecovery(recovered[0]).find("cannot be written"), std::string::npos)
      << DescribeRecovery(recovered[0]);
  // Nothing lost: the next start that can write undoes it.
  const std::vector<RecoveredCommit> later = RecoverAsNextStart(h.backups);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_FALSE(RecoveryFailed(later[0]));
  EXPECT_EQ(h.SnapshotProject(), p.before);
}

TEST(RecoveryMessages, FilesThatWereNeverChangedAreNotCalledUnrestored) {
  RunHarness h;
  const ThreeFileProject p(h);
  CutOff(h, p);  // 1.php and 2.php replaced, 3.php not
  // The temporary of 3.php cannot be removed: that is no file that failed to come back.
  FaultyFileSystem disk;
  disk.failAt = StepStartingWith(CleanRecoveryLog(), "RemoveAt .3.php.patchloom-");
  disk.failErrno = EROFS;
  ASSERT_GT(disk.failAt, 0);
  const std::vector<RecoveredCommit> recovered = RecoverUnfinishedCommits(disk, h.backups);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].notYet, std::vector<std::string>{});
  EXPECT_EQ(recovered[0].restored, (std::vector<std::string>{"1.php", "sub/2.php"}));
  EXPECT_TRUE(recovered[0].tempsLeft);
  EXPECT_EQ(DescribeRecovery(recovered[0]).find("Could not be restored"), std::string::npos);
  // Still a failure the user hears of, with what failed: the backup stays for the next start.
  EXPECT_TRUE(RecoveryFailed(recovered[0]));
  EXPECT_NE(DescribeRecovery(recovered[0]).find("Read-only file system"), std::string::npos)
      << DescribeRecovery(recovered[0]);
  // The temporary goes at the next start.
  RecoverAsNextStart(h.backups);
  EXPECT_EQ(h.SnapshotProject(), p.before);
  EXPECT_EQ(UnfinishedBackups(h.backups), std::vector<std::string>{});
}

}  // namespace
