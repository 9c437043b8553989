// Backups written by the version before the manifest's end line: a store may hold them for
// years, and they restore, take back and recover as the ones written today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/Restore.h"
#include "backups/Undo.h"

namespace {

namespace fs = std::filesystem;

// Writes the backup's manifest again as that version did: its own header, no end line.
void WriteManifestTheOldWay(const fs::path& manifest) {
  std::ostringstream read;
  read << std::ifstream(manifest, std::ios::binary).rdbuf();
  std::string text = read.str();
  // The search starts at the line break before the end line, and the erase begins one past it, so
  // the last line that stays keeps its own line break.
  const std::size_t end = text.find("\nend: ");
  ASSERT_NE(end, std::string::npos);
  text.erase(end + 1);
  // Both headers are 18 characters long, so the digit changes and nothing after it moves; a
  // manifest with another header stops here before anything is written.
  ASSERT_EQ(text.compare(0, 18, "Patchloom backup 2"), 0);
  text.replace(0, 18, "Patchloom backup 1");
  std::ofstream(manifest, std::ios::binary | std::ios::trunc) << text;
}

fs::path ManifestOf(const RunHarness& h, const std::string& backup) {
  return fs::path(h.backups.folder()) / backup / "manifest";
}

TEST(OldManifest, ABackupOfTheVersionBeforeRestoresAndIsTakenBack) {
  const struct {
    const char* name;
    std::function<void(RunHarness&, const std::string&)> goBack;
  } cases[] = {
      {"restore",
       [](RunHarness& h, const std::string& backup) {
         DiskFolderOps disk;
         // Going back is itself a commit through the journal, so it must name a backup of its own.
         EXPECT_FALSE(RestoreBackup(disk, h.backups, h.journal, backup, false).backupName.empty());
       }},
      {"undo",
       [](RunHarness& h, const std::string& backup) {
         DiskFolderOps disk;
         const UndoOutcome undone = UndoRun(disk, h.backups, h.journal, backup);
         EXPECT_TRUE(undone.conflicts.empty());
         EXPECT_FALSE(undone.backupName.empty());
       }},
  };
  for (const auto& c : cases) {
    RunHarness h;
    const ThreeFileProject p(h);
    ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess) << c.name;
    // Without this check, a run that changed nothing would pass the comparison with the state
    // before at the end.
    ASSERT_EQ(h.SnapshotProject(), p.after) << c.name;
    WriteManifestTheOldWay(ManifestOf(h, h.run.lastBackupName));
    c.goBack(h, h.run.lastBackupName);
    EXPECT_EQ(h.SnapshotProject(), p.before) << c.name;
  }
}

TEST(OldManifest, AnUnfinishedCommitOfTheVersionBeforeIsUndoneAtTheNextStart) {
  RunHarness c;
  const ThreeFileProject clean(c);
  ASSERT_EQ(c.RunCmd(clean.cmd), RunOutcome::kSuccess);
  RunHarness h;
  const ThreeFileProject p(h);
  // The step number comes from the log of an undisturbed run of the same project, as both runs
  // take the same steps up to the crash.
  h.fs.crashAt = StepOf(c.fs.log, "RenameAt 3.php");  // 1.php and sub/2.php are new already
  ASSERT_GT(h.fs.crashAt, 0);
  h.RunCmd(p.cmd);
  ASSERT_TRUE(h.fs.crashed);
  // The run was cut off, so the store is asked for the backup's name.
  const std::vector<std::string> unfinished = UnfinishedBackups(h.backups);
  ASSERT_EQ(unfinished.size(), 1u);
  // The rewrite must come before the recovery, which reads this manifest. It also needs the end
  // line to be there already, though the commit stopped among its renames.
  WriteManifestTheOldWay(ManifestOf(h, unfinished[0]));

  const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_FALSE(RecoveryFailed(recovered[0])) << DescribeRecovery(recovered[0]);
  EXPECT_EQ(h.SnapshotProject(), p.before);
}

}  // namespace
