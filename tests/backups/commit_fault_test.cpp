// The commit, the restore and the recovery under a file system that fails or "crashes" at each
// of its steps in turn.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "backups/Restore.h"
#include "interpreter/ScriptError.h"

namespace {

// The log of a run that nothing disturbs.
std::vector<std::string> CleanCommitLog() {
  RunHarness h;
  const ThreeFileProject p(h);
  EXPECT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
  return h.fs.log;
}

// Whether the report is one of the commit's failures, naming a file of the run or the backup
// folder, with the system's text for `err`, and saying that nothing changed.
void ExpectCommitFailureReport(const RunHarness& h, int err, const std::string& where) {
  const std::string text = h.LastBoxText();
  const std::string tail = std::string(": ") + std::strerror(err) +
                           " No file was changed.\r\n\r\n>>> End Proc\r\n\r\n" + h.cmdPath +
                           ", line 11";
  ASSERT_GE(text.size(), tail.size()) << where;
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << where << "\n" << text;
  const std::string named = text.substr(0, text.size() - tail.size());
  bool namesWhatFailed = false;
  for (const char* action : {"Opening", "Writing", "Backing up", "Replacing"}) {
    for (const std::string& path :
         {h.root() + "/1.php", h.root() + "/sub/2.php", h.root() + "/3.php", h.root(),
          h.root() + "/sub", h.root() + "/" + kProjectMarkName}) {
      namesWhatFailed = namesWhatFailed || named == std::string(action) + " failed (" + path + ")";
    }
    const std::string store = std::string(action) + " failed (" + h.backups.folder();
    namesWhatFailed = namesWhatFailed || named.compare(0, store.size(), store) == 0;
  }
  EXPECT_TRUE(namesWhatFailed) << where << "\n" << text;
}

// Whether the report is that of the recovery that the root's new holder owes to an earlier
// one, failed with the system's text for `err`: the run goes no further.
bool IsRecoveryAtLockReport(const RunHarness& h, int err) {
  const std::string text = h.LastBoxText();
  return (text.rfind("Runs that did not finish could not be undone", 0) == 0 ||
          text.rfind("A run that did not finish could not be undone", 0) == 0) &&
         text.find(std::strerror(err)) != std::string::npos;
}

TEST(CommitFaults, AFailedStepLeavesEveryFileAsItWasAndNamesIt) {
  const std::vector<std::string> clean = CleanCommitLog();
  // From the root's lock to the look for a project's mark, the new holder looks for what an
  // earlier one left unfinished.
  const int lockStep = StepOf(clean, "LockFileAt ");
  const int markStep = StepOf(clean, std::string("ReadAt ") + kProjectMarkName);
  ASSERT_TRUE(lockStep > 0 && markStep > lockStep);
  // The run has happened once its mark is on the disk.
  const int doneStep = StepOf(clean, "CreateFileAt done") + 1;
  ASSERT_EQ(clean[doneStep - 1], "SyncFolder ");
  for (const int err : {ENOSPC, EIO, EACCES}) {
    for (int n = 1; n <= static_cast<int>(clean.size()); ++n) {
      const std::string where =
          "step " + std::to_string(n) + " (" + clean[n - 1] + "), " + std::strerror(err);
      RunHarness h;
      const ThreeFileProject p(h);
      h.fs.failAt = n;
      h.fs.failErrno = err;
      const RunOutcome outcome = h.RunCmd(p.cmd);
      if (n > doneStep) {
        // Past the mark the run has happened; removing old backups or the project's mark may
        // fail quietly, and the next start removes the mark.
        EXPECT_EQ(outcome, RunOutcome::kSuccess) << where;
        RecoverAsNextStart(h.backups);
        EXPECT_EQ(h.SnapshotProject(), p.after) << where;
        continue;
      }
      EXPECT_EQ(outcome, RunOutcome::kFailed) << where;
      EXPECT_EQ(h.SnapshotProject(), p.before) << where;  // temporaries would show here
      if (n > lockStep && n <= markStep) {
        EXPECT_TRUE(IsRecoveryAtLockReport(h, err)) << where << "\n" << h.LastBoxText();
        continue;
      }
      ExpectCommitFailureReport(h, err, where);
      // Whatever cleanup the failure left undone, the next start finishes it silently.
      RecoverAsNextStart(h.backups);
      EXPECT_EQ(h.SnapshotProject(), p.before) << where;
      DiskFolderOps disk;
      EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{}) << where;
    }
  }
}

TEST(CommitFaults, ACrashAtAnyStepIsUndoneAtTheNextStart) {
  const std::vector<std::string> clean = CleanCommitLog();
  const int manifestStep = StepOf(clean, "CreateFileAt manifest.part");
  const int doneStep = StepOf(clean, "CreateFileAt done");
  const std::pair<const char*, int> renames[] = {{"1.php", StepOf(clean, "RenameAt 1.php")},
                                                 {"sub/2.php", StepOf(clean, "RenameAt 2.php")},
                                                 {"3.php", StepOf(clean, "RenameAt 3.php")}};
  ASSERT_TRUE(manifestStep > 0 && doneStep > manifestStep);
  for (int n = 1; n <= static_cast<int>(clean.size()); ++n) {
    const std::string where = "crash at step " + std::to_string(n) + " (" + clean[n - 1] + ")";
    RunHarness h;
    const ThreeFileProject p(h);
    h.fs.crashAt = n;
    h.RunCmd(p.cmd);
    ASSERT_TRUE(h.fs.crashed) << where;

    const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
    DiskFolderOps disk;
    EXPECT_EQ(UnfinishedBackups(h.backups), std::vector<std::string>{}) << where;
    if (n > doneStep) {
      EXPECT_EQ(h.SnapshotProject(), p.after) << where;
      EXPECT_TRUE(recovered.empty()) << where;
      EXPECT_EQ(h.backups.Names(disk).size(), 1u) << where;
      continue;
    }
    EXPECT_EQ(h.SnapshotProject(), p.before) << where;  // no temporary either
    EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{}) << where;
    if (n <= manifestStep) {
      // Nothing in the project was touched before the manifest existed.
      EXPECT_TRUE(recovered.empty()) << where;
      continue;
    }
    ASSERT_EQ(recovered.size(), 1u) << where;
    std::string restored;
    for (const auto& [name, step] : renames) {
      if (step < n) restored += (restored.empty() ? "" : ", ") + std::string(name);
    }
    const RecoveredCommit& r = recovered[0];
    EXPECT_EQ(DescribeRecovery(r),
              "The run of 'P' (" + h.cmdPath + ") on " + h.root() + " at " + r.manifest.time +
                  " did not finish and has been undone.\r\n" +
                  (restored.empty() ? "No file had been replaced yet." : "Restored: " + restored))
        << where;
  }
}

// A finished run of the three files, then its restore disturbed at each step.
class RestoreFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
    backup = h.run.lastBackupName;
    ASSERT_FALSE(backup.empty());
    h.fs.log.clear();
    h.fs.steps = 0;
  }

  RunHarness h;
  const ThreeFileProject p{h};
  std::string backup;
};

TEST_F(RestoreFaults, AFailedStepRestoresNothingAndACrashIsUndone) {
  RestoreBackup(h.fs, h.backups, h.journal, backup, false);
  const std::vector<std::string> clean = h.fs.log;
  const int doneStep = StepOf(clean, "CreateFileAt done");
  ASSERT_GT(doneStep, 0);
  ASSERT_EQ(h.SnapshotProject(), p.before);

  // Each error, then a crash (0).
  for (const int err : {ENOSPC, EIO, EACCES, 0}) {
    const bool crash = err == 0;
    for (int n = 1; n <= static_cast<int>(clean.size()); ++n) {
      const std::string where = std::string(crash ? "crash" : std::strerror(err)) + " at step " +
                                std::to_string(n) + " (" + clean[n - 1] + ")";
      RunHarness r;
      const ThreeFileProject q(r);
      ASSERT_EQ(r.RunCmd(q.cmd), RunOutcome::kSuccess);
      (crash ? r.fs.crashAt : r.fs.failAt) = r.fs.steps + n;
      r.fs.failErrno = err;
      bool failed = false;
      try {
        RestoreBackup(r.fs, r.backups, r.journal, r.run.lastBackupName, false);
      } catch (const RunFailure& failure) {
        failed = true;
        EXPECT_NE(failure.description().find(std::string(": ") + std::strerror(err) +
                                             " No file was changed."),
                  std::string::npos)
            << where << "\n"
            << failure.description();
      } catch (const SimulatedCrash&) {
        failed = true;
      }
      RecoverAsNextStart(r.backups);
      // All of the restore or none of it; nothing half done and nothing left over.
      // A crash after the mark is created leaves it; a failure counts only once it is flushed.
      const bool happened = n > (crash ? doneStep : doneStep + 1);
      if (!crash) {
        EXPECT_EQ(happened, !failed) << where;
      }
      EXPECT_EQ(r.SnapshotProject(), happened ? q.before : q.after) << where;
      EXPECT_EQ(UnfinishedBackups(r.backups), std::vector<std::string>{}) << where;
    }
  }
}

}  // namespace
