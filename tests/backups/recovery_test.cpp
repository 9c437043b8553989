// The recovery at the next start after a commit that was cut off, for the cases the step loops
// do not reach: a file changed meanwhile and a file with other hard links.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/Restore.h"

namespace {

namespace fs = std::filesystem;

// The log of a commit of the project's command file that nothing disturbs.
std::vector<std::string> CleanLog(const std::function<void(RunHarness&)>& setUp,
                                  const std::string& cmd) {
  RunHarness h;
  setUp(h);
  EXPECT_EQ(h.RunCmd(cmd), RunOutcome::kSuccess);
  return h.fs.log;
}

TEST(Recovery, AFileChangedSinceTheCrashIsLeftAndNamedAndItsOriginalKept) {
  RunHarness h;
  const ThreeFileProject p(h);
  const std::vector<std::string> clean =
      CleanLog([](RunHarness& c) { ThreeFileProject{c}; }, p.cmd);
  h.fs.crashAt = StepOf(clean, "RenameAt 3.php");
  ASSERT_GT(h.fs.crashAt, 0);
  h.RunCmd(p.cmd);
  ASSERT_TRUE(h.fs.crashed);
  h.Write("1.php", T("mine¶"));  // the user went on working before the next start

  const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
  ASSERT_EQ(recovered.size(), 1u);
  const RecoveredCommit& r = recovered[0];
  EXPECT_EQ(DescribeRecovery(r),
            "The run of 'P' (" + h.cmdPath + ") on " + h.root() + " at " + r.manifest.time +
                " did not finish and has been undone.\r\nRestored: sub/2.php\r\nChanged since, "
                "left as found (the original stays in backup " +
                r.backupName + "): 1.php");
  EXPECT_EQ(h.SnapshotProject(),
            (std::map<std::string, std::string>{
                {"1.php", T("mine¶")}, {"sub/2.php", T("2¶")}, {"3.php", T("3¶")}}));

  // The backup stays, marked, and is not recovered again; a forced restore takes 1.php back.
  DiskFolderOps disk;
  const std::vector<BackupSummary> list = h.backups.List(disk);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].state, BackupState::kRolledBack);
  EXPECT_TRUE(RecoverAsNextStart(h.backups).empty());
  JournalledCommit commit(h.backups, h.settings, disk);  // the crashed one's file system is gone
  RestoreBackup(disk, h.backups, commit, r.backupName, true);
  EXPECT_EQ(h.SnapshotProject(), p.before);
}

TEST(Recovery, AHardLinkedFileCutOffAfterItsRewriteGetsItsOriginalBackInPlace) {
  const auto setUp = [](RunHarness& c) {
    c.settings.Write("Commit", "HardLinks", "keep");
    c.Write("a.php", T("a¶"));
    c.Write("b.php", T("b¶"));
    fs::create_hard_link(c.dir.path() / "project/a.php", c.dir.path() / "other.php");
  };
  std::vector<std::string> body;
  for (const char* name : {"a.php", "b.php"}) {
    body.insert(body.end(),
                {"Insert(Above, EOF, \"" + std::string(name) + "\", \"//END\")", "x", "//END"});
  }
  const std::string cmd = Proc(body);
  const std::vector<std::string> clean = CleanLog(setUp, cmd);
  RunHarness h;
  setUp(h);
  h.fs.crashAt = StepOf(clean, "OverwriteAt a.php") + 1;  // a.php and its other name are new
  ASSERT_GT(h.fs.crashAt, 1);
  h.RunCmd(cmd);
  ASSERT_TRUE(h.fs.crashed);
  ASSERT_EQ(h.dir.Read("other.php"), T("a¶x¶"));

  const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].restored, std::vector<std::string>{"a.php"});
  EXPECT_EQ(h.dir.Read("other.php"), T("a¶"));
  EXPECT_EQ(fs::hard_link_count(h.dir.path() / "other.php"), 2u);
  EXPECT_EQ(h.SnapshotProject(),
            (std::map<std::string, std::string>{{"a.php", T("a¶")}, {"b.php", T("b¶")}}));
}

TEST(Recovery, TheWindowShowsOneBoxForEachRunUndone) {
  RunHarness h;
  const ThreeFileProject p(h);
  const std::vector<std::string> clean =
      CleanLog([](RunHarness& c) { ThreeFileProject{c}; }, p.cmd);
  h.fs.crashAt = StepOf(clean, "RenameAt 3.php");
  h.RunCmd(p.cmd);
  ASSERT_TRUE(h.fs.crashed);
  DiskFolderOps disk;
  const BackupManifest m = h.backups.ReadManifest(disk, h.backups.Names(disk).at(0));

  ScriptedInteraction ui;
  RecoverAndShow(ui, disk, h.backups);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "The run of 'P' (" + h.cmdPath + ") on " + h.root() + " at " +
                                  m.time +
                                  " did not finish and has been undone.\r\nRestored: 1.php, "
                                  "sub/2.php");
  EXPECT_EQ(ui.boxes[0].title, "Recovery");
  EXPECT_EQ(ui.boxes[0].style, kMsgInformation);
  EXPECT_EQ(h.SnapshotProject(), p.before);
  // Nothing to say at the start after.
  RecoverAndShow(ui, disk, h.backups);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

}  // namespace
