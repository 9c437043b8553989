// The commit's folder operations on Windows: replacing a file, refusing to write one that
// another program has open, links or their absence, and the lock that programs take turns on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "backups/DiskFolderOps.h"
#include "backups/OpenFolders.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Win32Files.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own temporary folder, the resolved path of that folder and the operations
// under test. Tests reach files by a folder handle from OpenFolders plus a name relative to it,
// and check the result through dir_ or through the operations themselves.
class Win32FolderOpsTest : public ::testing::Test {
 protected:
  Win32FolderOpsTest() : root_(DiskFileSystem().RealPath(dir_.str())) {}

  TempDir dir_;
  // Computed from dir_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  std::string root_;
  DiskFolderOps ops_;
};

TEST_F(Win32FolderOpsTest, ANewTextReplacesTheOldInOneMoveAndANewFileNeverReplacesOne) {
  dir_.Write("inc/footer.php", "old\r\n");
  OpenFolders folders(ops_, root_);
  const FolderHandle inc = folders.Get("inc");
  // The new text is first written in full under a spare name, so the old file stays whole until
  // the rename swaps it.
  ops_.CreateFileAt(inc, "footer.php.new", "new\r\n", FileStamp{});
  // Creating refuses a name that is taken; only the rename and the overwrite may replace existing
  // content.
  EXPECT_THROW(ops_.CreateFileAt(inc, "footer.php", "lost", FileStamp{}), PlatformError);
  ops_.RenameAt(inc, "footer.php.new", inc, "footer.php");
  EXPECT_EQ(dir_.Read("inc/footer.php"), "new\r\n");
  EXPECT_EQ(ops_.StampAt(inc, "footer.php.new"), std::nullopt);
  ops_.OverwriteAt(inc, "footer.php", "in place");
  EXPECT_EQ(ops_.ReadAt(inc, "footer.php"), "in place");
}

TEST_F(Win32FolderOpsTest, AFileOpenInAnotherProgramIsNamedAndLeftWhole) {
  dir_.Write("index.php", "kept\r\n");
  OpenFolders folders(ops_, root_);
  const FolderHandle top = folders.Get("");
  {
    // What an editor does that holds the file open without sharing it.
    const ScopedHandle editor(::CreateFileW(LongWidePath(root_ + "/index.php").c_str(),
                                            GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // The share mode 0 in the call above makes Windows refuse other opens for reading or writing
    // until this handle is closed. Without a valid handle the checks below would prove nothing.
    ASSERT_TRUE(editor.valid());
    try {
      ops_.OverwriteAt(top, "index.php", "half written");
      FAIL() << "the file was written while another program had it open";
    } catch (const PlatformError& failure) {
      EXPECT_NE(failure.description().find("open in another program"), std::string::npos)
          << failure.description();
      EXPECT_NE(failure.description().find("index.php"), std::string::npos);
    }
    // Asks for the obstacle without writing: a nonzero code while the editor holds the file, 0
    // after the scope has closed its handle.
    EXPECT_NE(ops_.WriteRefusalAt(top, "index.php"), 0);
  }
  // The failed overwrite must not have shortened the file or written part of it.
  EXPECT_EQ(dir_.Read("index.php"), "kept\r\n");
  EXPECT_EQ(ops_.WriteRefusalAt(top, "index.php"), 0);
}

TEST_F(Win32FolderOpsTest, ASecondNameIsAHardLinkOrTheCallerIsToldToCopy) {
  dir_.Write("a.txt", "same");
  OpenFolders folders(ops_, root_);
  const FolderHandle top = folders.Get("");
  // Both outcomes pass, as not every file system has hard links. With a link, both names show one
  // identity and a count of 2; otherwise the error must be EXDEV.
  try {
    ops_.LinkAt(top, "a.txt", top, "b.txt");
    EXPECT_EQ(ops_.StampAt(top, "a.txt")->links, 2u);
    EXPECT_EQ(ops_.StampAt(top, "b.txt")->identity, ops_.StampAt(top, "a.txt")->identity);
  } catch (const PlatformError& failure) {
    EXPECT_EQ(failure.code(), EXDEV) << failure.description();  // then the backup is a copy
  }
}

TEST_F(Win32FolderOpsTest, NamesBelowAFolderAndItsListing) {
  OpenFolders folders(ops_, root_);
  const FolderHandle top = folders.Get("");
  ops_.MakeFolderAt(top, "files");
  // A relative path may go down several levels, but its parent has to exist, so "files" is made
  // first.
  ops_.MakeFolderAt(top, "files/admin");
  EXPECT_THROW(ops_.MakeFolderAt(top, "files"), PlatformError);
  ops_.CreateFileAt(top, "files/admin/menu.php", "menu", FileStamp{});
  EXPECT_THROW(ops_.StampAt(top, "../escape"), PlatformError);
  // Goes down one level and up two, which ends above the root, so it must be refused.
  EXPECT_THROW(folders.Get("files/../.."), PlatformError);
  {
    // A folder that is open goes only when it is closed, as Windows removes what is in use.
    OpenFolders inner(ops_, root_);
    const FolderHandle admin = inner.Get("files/admin");
    const std::vector<FolderItem> items = ops_.ListFolder(admin);
    // Stops here on any other count, since items[0] is read next.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "menu.php");
    EXPECT_FALSE(items[0].isFolder);
    ops_.RemoveAt(admin, "menu.php");
    ops_.RemoveAt(admin, "menu.php");  // nothing there: nothing happens
  }
  ops_.RemoveFolderAt(top, "files/admin");
  EXPECT_EQ(ops_.StampAt(top, "files/admin"), std::nullopt);
}

TEST_F(Win32FolderOpsTest, AFolderMovedAwayAfterItWasOpenedIsNotWrittenThrough) {
  dir_.Write("site/index.php", "x");
  OpenFolders folders(ops_, root_);
  const FolderHandle site = folders.Get("site");
  // The move has to succeed while the handle from Get is still held; otherwise the stale handle
  // would not be tested.
  ASSERT_TRUE(::MoveFileW(LongWidePath(root_ + "/site").c_str(),
                          LongWidePath(root_ + "/moved").c_str()));
  EXPECT_THROW(ops_.CreateFileAt(site, "new.php", "lost", FileStamp{}), PlatformError);
  // The exception alone is not enough: no file may have been left in the folder under its new name
  // either.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "moved" / "new.php"));
}

TEST_F(Win32FolderOpsTest, TheLockIsHeldUntilGivenUpAndItsNoteCanBeReadMeanwhile) {
  OpenFolders folders(ops_, root_);
  const FolderHandle top = folders.Get("");
  // The third argument asks for the lock alone (true) or shared with other readers (false). A
  // number from 0 up is the held lock, to be given back with UnlockFile; -1 means it was not
  // granted.
  const int held = ops_.LockFileAt(top, "root.lock", true, false);
  ASSERT_GE(held, 0);
  ops_.WriteLockNote(held, "4242\n");
  // Another holder (a handle of its own, as another program has) waits or is refused.
  EXPECT_EQ(ops_.LockFileAt(top, "root.lock", true, false), -1);
  EXPECT_EQ(ops_.LockFileAt(top, "root.lock", false, false), -1);
  // The note must be readable while the lock is held, so that others can see what the holder
  // wrote.
  EXPECT_EQ(ops_.ReadAt(top, "root.lock"), "4242\n");
  ops_.UnlockFile(held);
  const int next = ops_.LockFileAt(top, "root.lock", false, false);
  EXPECT_GE(next, 0);
  const int shared = ops_.LockFileAt(top, "root.lock", false, false);
  EXPECT_GE(shared, 0);  // readers share it
  ops_.UnlockFile(shared);
  ops_.UnlockFile(next);
}

TEST_F(Win32FolderOpsTest, TheLockOfAFolderItselfKeepsOutOtherHoldersButNotItsFiles) {
  OpenFolders folders(ops_, root_);
  const FolderHandle top = folders.Get("");
  // An empty name locks the folder itself instead of a file in it.
  const int held = ops_.LockFileAt(top, "", true, false);
  ASSERT_GE(held, 0);
  EXPECT_EQ(ops_.LockFileAt(top, "", true, false), -1);
  EXPECT_EQ(ops_.LockFileAt(top, "", false, false), -1);
  // The holder's own work below the root goes on.
  OpenFolders again(ops_, root_);
  // Goes through a second OpenFolders, so the folder is asked for anew under the lock and not
  // taken from the earlier set.
  ops_.CreateFileAt(again.Get(""), "new.php", "new", FileStamp{});
  EXPECT_EQ(ops_.ReadAt(top, "new.php"), "new");
  ops_.UnlockFile(held);
  const int reader = ops_.LockFileAt(top, "", false, false);
  ASSERT_GE(reader, 0);
  const int otherReader = ops_.LockFileAt(top, "", false, false);
  EXPECT_GE(otherReader, 0);
  // Two readers share the lock, and while they hold it a request for sole use is refused.
  EXPECT_EQ(ops_.LockFileAt(top, "", true, false), -1);
  ops_.UnlockFile(otherReader);
  ops_.UnlockFile(reader);
  // Sole use is granted again only because both readers have given up their locks.
  const int next = ops_.LockFileAt(top, "", true, false);
  EXPECT_GE(next, 0);
  ops_.UnlockFile(next);
}

}  // namespace
