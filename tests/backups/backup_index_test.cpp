// The store's index beside programs that write it at once, and what a killed writer leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "BackupTestSupport.h"
#include "backups/BackupIndex.h"
#include "backups/BackupRetention.h"
#include "backups/DiskFolderOps.h"
#include "support/SteppedFolderOps.h"

namespace {

namespace fs = std::filesystem;

std::string AddToA(const std::string& line) {
  return Proc({"Insert(Above, EOF, \"a.php\", \"//END\")", line, "//END"});
}

// The real folder operations with a moment to act just before the index is written beside its
// place, as another program could.
class BeforeIndexWrite : public SteppedFolderOps {
 public:
  std::function<void()> hook;

 protected:
  void Step(const std::string& operation, const std::string& name, StepKind) override {
    if (operation == "CreateFileAt" && name.starts_with(".index-") && hook) {
      std::exchange(hook, nullptr)();
    }
  }
};

TEST(BackupIndex, AnEntryThatAnotherProgramWritesMeanwhileIsNeverLost) {
  RunHarness h;
  h.Write("a.php", "a\r\n");
  ASSERT_EQ(h.RunCmd(AddToA("x")), RunOutcome::kSuccess);
  // The index must be written again: it lacks the first backup.
  fs::remove(fs::path(h.backups.folder()) / "index");

  // Between this program's read of the store and its write of the index, another commits and
  // writes the index with its own backup.
  std::string second;
  std::thread other;
  BeforeIndexWrite ops;
  ops.hook = [&] {
    const std::string cmd = h.dir.Write("second.tbt", AddToA("y"));
    ASSERT_EQ(ProcessCmdFile(h.run, cmd, h.root()), RunOutcome::kSuccess);
    second = h.run.lastBackupName;
    other = std::thread([&] {
      DiskFolderOps disk;
      KeepBackupsWithinLimits(disk, h.backups, h.settings);
    });
    // Long enough for the other to be done, unless it waits for this one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  KeepBackupsWithinLimits(ops, h.backups, h.settings);
  other.join();
  ASSERT_FALSE(second.empty());
  DiskFolderOps disk;
  EXPECT_TRUE(ReadBackupIndex(disk, h.backups).contains(second));
}

TEST(BackupIndex, WhatAKilledWriterLeftGoesAtTheNextStartButNotWhileOneWrites) {
  RunHarness h;
  h.Write("a.php", "a\r\n");
  ASSERT_EQ(h.RunCmd(AddToA("x")), RunOutcome::kSuccess);
  const fs::path left = fs::path(h.backups.folder()) / ".index-1a2b3c4d";
  std::ofstream(left) << "Patchloom backup index 1\n";

  DiskFolderOps disk;
  const int writing = LockBackupIndex(disk, h.backups, false);
  ASSERT_GE(writing, 0);
  RecoverAsNextStart(h.backups);
  EXPECT_TRUE(fs::exists(left));  // perhaps the one being written now
  disk.UnlockFile(writing);

  RecoverAsNextStart(h.backups);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(fs::path(h.backups.folder()) / "index"));
}

}  // namespace
