// A kind of change that the backups do not have, defined here alone: a file deleted, its backup
// the file itself. The commit keeps it in the manifest by its word, and the recovery after a
// crash and the undo take it back, with nothing else told about it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/KindsOfChange.h"
#include "backups/OpenFolders.h"
#include "backups/Undo.h"

namespace {

namespace fs = std::filesystem;

constexpr BackupKind kDeleted = static_cast<BackupKind>(100);

// kind, word, hasOriginal, leavesFile, keptAsTheFile, inPlace
const bool kDeletedAdded = (AddKindOfChange({kDeleted, "deleted", true, false, true, false}), true);

constexpr const char* kText = "<?php // old ?>\r\n";

// Deletes a.php of the harness's project, asking for the new kind.
struct Deletion {
  explicit Deletion(RunHarness& h) {
    h.Write("a.php", kText);
    request.realRoot = fs::canonical(h.root()).string();
    request.rootPath = h.root();
    request.procName = "Delete";
    DiskFolderOps disk;
    OpenFolders project(disk, request.realRoot);
    FileChange f;
    f.path = h.root() + "\\a.php";
    f.fileName = "a.php";
    f.readStamp = disk.StampAt(project.Get(""), "a.php").value();
    f.oldContent = kText;
    f.kind = ChangeKind::kRemove;
    f.effect = "deleted";
    request.files.push_back(f);
  }
  CommitRequest request;
};

std::string ManifestText(const RunHarness& h, const std::string& backup) {
  std::ostringstream text;
  text << std::ifstream(fs::path(h.backups.folder()) / backup / "manifest").rdbuf();
  return text.str();
}

TEST(NewKindOfChange, ADeletionIsCommittedUnderItsWordAndTakenBack) {
  ASSERT_TRUE(kDeletedAdded);
  RunHarness h;
  const Deletion deletion(h);
  const std::string backup = h.journal.CommitFiles(deletion.request);
  EXPECT_FALSE(fs::exists(fs::path(h.root()) / "a.php"));
  EXPECT_NE(ManifestText(h, backup).find(" - deleted a.php\n"), std::string::npos);
  DiskFolderOps disk;
  const BackupManifest m = h.backups.ReadManifest(disk, backup);
  ASSERT_EQ(m.files.size(), 1u);
  EXPECT_EQ(m.files[0].kind, kDeleted);

  const UndoOutcome undone = UndoRun(disk, h.backups, h.journal, backup);
  EXPECT_TRUE(undone.conflicts.empty());
  EXPECT_EQ(undone.files, std::vector<std::string>{"a.php"});
  EXPECT_EQ(h.Read("a.php"), kText);
}

TEST(NewKindOfChange, ADeletionCutOffByACrashIsUndoneAtTheNextStart) {
  RunHarness clean;
  const Deletion cleanDeletion(clean);
  clean.journal.CommitFiles(cleanDeletion.request);
  const int removal = StepOf(clean.fs.log, "RemoveAt a.php");
  ASSERT_GT(removal, 0);

  RunHarness h;
  const Deletion deletion(h);
  h.fs.crashAt = removal + 1;  // a.php is gone, the backup not yet done
  EXPECT_ANY_THROW(h.journal.CommitFiles(deletion.request));
  ASSERT_TRUE(h.fs.crashed);
  ASSERT_FALSE(fs::exists(fs::path(h.root()) / "a.php"));

  const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_FALSE(RecoveryFailed(recovered[0])) << DescribeRecovery(recovered[0]);
  EXPECT_EQ(recovered[0].restored, std::vector<std::string>{"a.php"});
  EXPECT_EQ(h.Read("a.php"), kText);
}

}  // namespace
