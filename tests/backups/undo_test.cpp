// Taking a run back out of files edited since: real runs, real backups, real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "backups/Restore.h"
#include "backups/RunChanges.h"
#include "backups/Undo.h"
#include "interpreter/ScriptError.h"

namespace {

namespace fs = std::filesystem;

// The CR LF ends count: the tests compare whole texts, so a line end altered by a run, an undo or
// a restore fails them. Both marker lines are indented by two spaces, while the closing ul tag is
// not.
constexpr const char* kMenu = "<ul>\r\n  <li>Home</li>\r\n  <!-- menu -->\r\n</ul>\r\n";
constexpr const char* kFooter = "<footer>\r\n  <!-- end -->\r\n</footer>\r\n";

// A run of three Inserts into two files, and the project as it left it.
class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Write("menu.php", kMenu);
    h.Write("inc/footer.php", kFooter);
    ASSERT_EQ(h.RunCmd(Proc({"Insert(Above, \"<!-- menu -->\", \"menu.php\", \"//END\")",
                             "<li>Shop</li>", "//END",
                             "Insert(Above, \"</ul>\", \"menu.php\", \"//END\")",
                             "<li>Cart</li>", "//END",
                             "Insert(Above, \"<!-- end -->\", \"inc\\footer.php\", \"//END\")",
                             "<p>Shop</p>", "//END"})),
              RunOutcome::kSuccess);
    run = h.run.lastBackupName;
    // Shop takes the indent of the marker line it was put above; Cart gets none, as the closing
    // tag has none. One unchanged line lies between the two blocks, fewer than the six that still
    // let changes share a hunk, so menu.php has a single hunk holding both.
    ASSERT_EQ(h.Read("menu.php"),
              "<ul>\r\n  <li>Home</li>\r\n  <li>Shop</li>\r\n  <!-- menu -->\r\n<li>Cart</li>\r\n"
              "</ul>\r\n");
  }

  // Edits that stand in the way come back as conflicts in the outcome, while a backup that can't
  // be used at all ends in a RunFailure, so callers must expect both.
  UndoOutcome TakeBack(const std::string& name) { return UndoRun(disk, h.backups, h.journal, name); }

  RunHarness h;
  DiskFolderOps disk;
  // Backup name of the run made in SetUp. It stays the same when a test runs another script,
  // whereas h.run.lastBackupName is read again for that one.
  std::string run;
};

TEST_F(Undo, TakesTheBlocksOutAndKeepsTheEditsMadeSinceAndCanBeUndoneInTurn) {
  // Edited by hand since: a line at the top, one between the blocks' places, one at the end.
  const std::string edited =
      "<?php // top ?>\r\n<ul>\r\n  <li>Home</li>\r\n  <li>Shop</li>\r\n  <!-- menu -->\r\n"
      "<li>Cart</li>\r\n</ul>\r\n<!-- mine -->\r\n";
  h.Write("menu.php", edited);
  const UndoOutcome undone = TakeBack(run);
  EXPECT_EQ(undone.conflicts, std::vector<UndoConflict>{});
  // The files come in the order the script touched them, not sorted, and with forward slashes
  // although the script wrote a backslash.
  EXPECT_EQ(undone.files, (std::vector<std::string>{"menu.php", "inc/footer.php"}));
  EXPECT_EQ(h.Read("menu.php"),
            "<?php // top ?>\r\n<ul>\r\n  <li>Home</li>\r\n  <!-- menu -->\r\n</ul>\r\n"
            "<!-- mine -->\r\n");
  EXPECT_EQ(h.Read("inc/footer.php"), kFooter);
  // An undo makes a backup of its own in the same store, with a record of its changes, which is
  // why its name can be handed to TakeBack like that of any run.
  const BackupManifest m = h.backups.ReadManifest(disk, undone.backupName);
  EXPECT_EQ(m.procName, "Undo of " + run);
  // The undo's own backup puts the blocks back, around the edits again.
  const UndoOutcome redone = TakeBack(undone.backupName);
  EXPECT_EQ(redone.conflicts, std::vector<UndoConflict>{});
  EXPECT_EQ(h.Read("menu.php"), edited);
}

TEST_F(Undo, AChangeWhoseLinesWereEditedIsAConflictAndNothingIsWritten) {
  // The footer's block is intact; the line right above menu.php's second block was edited.
  const std::string edited =
      "<ul>\r\n  <li>Home</li>\r\n  <li>Shop</li>\r\n  <!-- menu: shop -->\r\n<li>Cart</li>\r\n"
      "</ul>\r\n";
  h.Write("menu.php", edited);
  const auto before = h.SnapshotProject();
  const UndoOutcome refused = TakeBack(run);
  EXPECT_EQ(refused.conflicts, (std::vector<UndoConflict>{{"menu.php", 3}}));
  EXPECT_EQ(refused.backupName, "");
  EXPECT_EQ(refused.files, std::vector<std::string>{});
  EXPECT_EQ(h.SnapshotProject(), before);
  // The one backup is that of the run in SetUp: a refused undo leaves none behind, just as its
  // backupName is empty.
  EXPECT_EQ(h.backups.Names(disk).size(), 1u);
  EXPECT_EQ(DescribeUndoConflicts(run, refused.conflicts),
            "Nothing was taken back: these changes of the run of backup " + run +
                " were edited since, or the lines around them were:\r\n  menu.php, line 3");

  // The first conflict is still in place, so this also shows that the undo goes on to the other
  // files and gathers what it finds, rather than stopping at menu.php. A file that is gone has no
  // line to name and gets 0.
  fs::remove(h.dir.path() / "project/inc/footer.php");
  const UndoOutcome gone = TakeBack(run);
  EXPECT_EQ(gone.conflicts, (std::vector<UndoConflict>{{"menu.php", 3}, {"inc/footer.php", 0}}));
  EXPECT_NE(DescribeUndoConflicts(run, gone.conflicts).find("inc/footer.php (the file is gone)"),
            std::string::npos);
}

TEST_F(Undo, TheUndoIsTheRunsInverseWhereNothingChangedSinceAndARestoreCanFollow) {
  const UndoOutcome undone = TakeBack(run);
  ASSERT_EQ(undone.conflicts, std::vector<UndoConflict>{});
  EXPECT_EQ(h.Read("menu.php"), kMenu);
  EXPECT_EQ(h.Read("inc/footer.php"), kFooter);
  // Taken back twice: the blocks are no longer there to be found.
  const UndoOutcome again = TakeBack(run);
  // One conflict for each file: the hunk shared by Shop and Cart, and the footer's.
  EXPECT_EQ(again.conflicts.size(), 2u);
  // A restore of the undo's backup is the run's text again, whole files.
  RestoreBackup(disk, h.backups, h.journal, undone.backupName, false);
  EXPECT_EQ(h.Read("inc/footer.php"), "<footer>\r\n  <p>Shop</p>\r\n  <!-- end -->\r\n</footer>\r\n");
}

TEST_F(Undo, ABackupWithoutARecordOfItsChangesIsRefusedWithWhatToDoInstead) {
  const fs::path changes = fs::path(h.backups.folder()) / run / kChangesName;
  ASSERT_TRUE(fs::exists(changes));
  // Kept in memory because each case below deletes the record and writes its own variant, or none.
  const std::string kept = ReadFileBytes(changes);
  struct Case {
    const char* name;
    std::string text;  // "" for no file
    std::string message;
  } cases[] = {
      {"made before undo", "",
       "The backup " + run + " was made before undo was possible: restore it instead"},
      {"one byte changed", std::string(kept).replace(kept.find("Cart"), 1, "K"),
       "The backup " + run + " has no readable record of its changes"},
      {"cut off", kept.substr(0, kept.size() / 2),
       "The backup " + run + " has no readable record of its changes"},
  };
  const auto project = h.SnapshotProject();
  for (const Case& c : cases) {
    fs::remove(changes);
    // The temporary stream is closed at the end of this statement, so the undo reads the complete
    // variant. Binary mode writes the bytes as they are.
    if (!c.text.empty()) std::ofstream(changes, std::ios::binary) << c.text;
    try {
      TakeBack(run);
      ADD_FAILURE() << c.name;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.description(), c.message) << c.name;
    }
    EXPECT_EQ(h.SnapshotProject(), project) << c.name;
  }
  for (const char* name : {"2001-01-01_00-00-00", "../x"}) {
    try {
      TakeBack(name);
      ADD_FAILURE() << name;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.description(), std::string("There is no backup ") + name);
    }
  }
}

TEST_F(Undo, AnUndoOfARemovePutsTheBlockBackKeepingEditsMadeSince) {
  ASSERT_EQ(h.RunCmd(Proc({"Remove(\"menu.php\", \"//END\")", "<li>Shop</li>", "//END"})),
            RunOutcome::kSuccess);
  const std::string removal = h.run.lastBackupName;
  ASSERT_EQ(h.Read("menu.php"),
            "<ul>\r\n  <li>Home</li>\r\n  <!-- menu -->\r\n<li>Cart</li>\r\n</ul>\r\n");
  h.Write("menu.php", "<!-- top -->\r\n" + h.Read("menu.php"));
  const UndoOutcome undone = TakeBack(removal);
  EXPECT_EQ(undone.conflicts, std::vector<UndoConflict>{});
  EXPECT_EQ(h.Read("menu.php"),
            "<!-- top -->\r\n<ul>\r\n  <li>Home</li>\r\n  <li>Shop</li>\r\n  <!-- menu -->\r\n"
            "<li>Cart</li>\r\n</ul>\r\n");
}

// Restore and undo open a backup alike: both refuse a run that did not finish, and both name
// the file that a failed read was reading, with nothing written.
TEST_F(Undo, RestoreAndUndoRefuseAnUnfinishedRunAndNameTheFileAFailedReadWasReading) {
  const fs::path done = fs::path(h.backups.folder()) / run / kDoneMark;
  const fs::path menu = fs::path(h.root()) / "menu.php";
  const std::string menuText = h.Read("menu.php");
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::function<void()> mend;
    std::string message;
  } cases[] = {
      {"unfinished", [&] { fs::remove(done); }, [&] { std::ofstream(done).flush(); },
       "The run of backup " + run + " has not finished"},
      {"a folder in the place of a file",
       [&] {
         // Reading a folder as a file fails whatever rights the user running the tests has, which
         // taking away read permission would not ensure for root.
         fs::remove(menu);
         fs::create_directory(menu);
       },
       [&] {
         fs::remove(menu);
         h.Write("menu.php", menuText);
       },
       "Reading failed (" + menu.string() + "): Is a directory No file was changed."},
  };
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"restore", [&] { RestoreBackup(disk, h.backups, h.journal, run, true); }},
      {"undo", [&] { TakeBack(run); }},
  };
  for (const Case& c : cases) {
    for (const auto& [operation, call] : operations) {
      c.spoil();
      // Both snapshots are taken after the spoiling, so that the damage done by the test is not
      // counted as a change made by the operation.
      const auto project = h.SnapshotProject();
      const auto backups = Snapshot(h.backups.folder());
      try {
        call();
        ADD_FAILURE() << operation << ", " << c.name;
      } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.description(), c.message) << operation << ", " << c.name;
      }
      EXPECT_EQ(h.SnapshotProject(), project) << operation << ", " << c.name;
      EXPECT_EQ(Snapshot(h.backups.folder()), backups) << operation << ", " << c.name;
      // Mended inside the inner loop, so that the undo meets the same single fault as the restore
      // before it.
      c.mend();
    }
  }
  // Mended, the undo goes ahead.
  EXPECT_EQ(TakeBack(run).conflicts, std::vector<UndoConflict>{});
  EXPECT_EQ(h.Read("menu.php"), kMenu);
}

TEST(RunChangesRecord, EveryByteOfEveryHunkComesBackAndDamageIsRefused) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  RunChanges changes;
  // The 256 bytes are in the old text only, so they land in removed lines. Byte 10 is a line feed
  // and splits them: bytes 0 to 10 form one line, 11 to 255 a last line without an end. The path
  // has a space and a backslash, which the format must carry as well.
  changes.files.push_back(FileHunks{"a b/\\c.php", MakeHunks("x\r\ny\n" + all, "x\r\nnew\r\ny\n")});
  // A file without hunks must keep its entry when read back.
  changes.files.push_back(FileHunks{"empty.php", {}});
  changes.columnDrops = {"ALTER TABLE \"T\" DROP COLUMN c"};
  const std::string text = FormatRunChanges(changes);
  const std::optional<RunChanges> read = ParseRunChanges(text);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->files.size(), 2u);
  EXPECT_EQ(read->files[0].relative, changes.files[0].relative);
  EXPECT_EQ(read->files[0].hunks, changes.files[0].hunks);
  EXPECT_EQ(read->files[1].relative, "empty.php");
  EXPECT_EQ(read->columnDrops, changes.columnDrops);
  // In turn: nothing at all, the last byte missing, a line too many, and another first line above
  // an otherwise unchanged record.
  for (const std::string& damaged :
       {std::string(), text.substr(0, text.size() - 1), text + "x\n",
        "Patchloom changes 2" + text.substr(text.find('\n'))}) {
    EXPECT_FALSE(ParseRunChanges(damaged)) << damaged;
  }
}

}  // namespace
