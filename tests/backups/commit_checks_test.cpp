// What the commit refuses before it writes anything, and a real folder that refuses a rename.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"

namespace {

namespace fs = std::filesystem;

// The report of a failure at the end of the three-statement command file plus an Edit.
std::string EndReport(const RunHarness& h, const std::string& description) {
  return description + "\r\n\r\n>>> End Proc\r\n\r\n" + h.cmdPath + ", line 13";
}

TEST(CommitChecks, AFileChangedOrReplacedWhileTheRunWaitsFailsItBeforeAnyWrite) {
  // Each case changes the project while the variable list is open, after every Insert.
  const struct {
    const char* what;
    std::function<void(RunHarness&, const fs::path& outside)> change;
    const char* failing;  // the file named by the report
  } cases[] = {
      {"a line appended",
       [](RunHarness& h, const fs::path&) { h.Write("3.php", T("3¶mine¶")); }, "3.php"},
      {"file swapped for a link out of the root",
       [](RunHarness& h, const fs::path& outside) {
         const fs::path file = h.dir.path() / "project/3.php";
         fs::remove(file);
         fs::create_symlink(outside / "victim.php", file);
       },
       "3.php"},
      {"folder swapped for a link out of the root",
       [](RunHarness& h, const fs::path& outside) {
         const fs::path folder = h.dir.path() / "project/sub";
         fs::rename(folder, h.dir.path() / "moved");
         fs::create_directories(outside / "sub");
         fs::copy_file(h.dir.path() / "moved/2.php", outside / "sub/2.php");
         fs::create_symlink(outside / "sub", folder);
       },
       "sub/2.php"},
      {"file replaced by another with the same text",
       [](RunHarness& h, const fs::path&) {
         const fs::path file = h.dir.path() / "project/1.php";
         fs::copy_file(file, h.dir.path() / "copy.php");
         fs::rename(h.dir.path() / "copy.php", file);
       },
       "1.php"},
  };
  for (const auto& c : cases) {
    RunHarness h;
    TempDir outside;
    outside.Write("victim.php", "secret\n");
    ThreeFileProject p(h);
    h.ui.editVarAnswer = [&](const std::string&, VariableList&) {
      c.change(h, outside.path());
      return true;
    };
    const auto body = p.cmd.substr(0, p.cmd.rfind("End Proc"));
    h.RunCmd(body + "#A# = \"a\"\r\nEdit(\"T\", \"#A#\")\r\nEnd Proc\r\n");
    const auto changed = h.SnapshotProject();
    EXPECT_EQ(h.LastBoxText(), EndReport(h, "File changed on disk since it was read (" + h.root() +
                                                "/" + c.failing + ")"))
        << c.what;
    EXPECT_EQ(outside.Read("victim.php"), "secret\n") << c.what;
    DiskFolderOps disk;
    EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{}) << c.what;
    // Nothing else was written either.
    for (const auto& [name, text] : changed) {
      if (p.before.count(name) && name != "3.php" && name != "1.php") {
        EXPECT_EQ(text, p.before.at(name)) << c.what << " " << name;
      }
    }
  }
}

// Runs the rest of the scope with this effective user, so that the permission checks apply
// even when the tests run as root.
class AsUser {
 public:
  explicit AsUser(uid_t uid) : active_(::geteuid() == 0) {
    if (active_) {
      EXPECT_EQ(::seteuid(uid), 0);
    }
  }
  ~AsUser() {
    if (active_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

 private:
  bool active_;
};

TEST(CommitChecks, AWritableFileInAFolderThatMayNotBeWrittenBlamesTheFolder) {
  const uid_t nobody = 65534;
  const struct {
    const char* what;
    fs::perms folderMode;
  } cases[] = {
      {"read-only folder", fs::perms(0555)},
      // (In a sticky folder this user's own files may be replaced, and another's are
      // rewritten in place.)
  };
  for (const auto& c : cases) {
    RunHarness h;
    const ThreeFileProject p(h);
    for (const auto& item : fs::recursive_directory_iterator(h.dir.path())) {
      fs::permissions(item.path(), item.is_directory() ? fs::perms(0777) : fs::perms(0666));
    }
    fs::permissions(h.dir.path(), fs::perms(0777));
    fs::permissions(h.backupDir.path(), fs::perms(0777));
    // Its own files, which a rename replaces (another's are rewritten in place).
    for (const auto& item : fs::recursive_directory_iterator(h.dir.path() / "project")) {
      if (!item.is_directory()) {
        EXPECT_EQ(::chown(item.path().c_str(), nobody, static_cast<gid_t>(-1)), 0);
      }
    }
    fs::permissions(h.dir.path() / "project/sub", c.folderMode);
    RunOutcome outcome;
    {
      const AsUser user(nobody);
      outcome = h.RunCmd(p.cmd);
    }
    EXPECT_EQ(outcome, RunOutcome::kFailed) << c.what;
    EXPECT_EQ(h.LastBoxText(), "The folder may not be written (" + h.root() +
                                   "/sub) No file was changed.\r\n\r\n>>> End Proc\r\n\r\n" +
                                   h.cmdPath + ", line 11")
        << c.what;
    fs::permissions(h.dir.path() / "project/sub", fs::perms(0777));
    EXPECT_EQ(h.SnapshotProject(), p.before) << c.what;
  }
}

// A replaced file keeps its owner, group, inode and every attribute: where this user could not
// give a new file its owner, the file is rewritten in place under the journal, and said so.
TEST(CommitChecks, AFileThatANewOneCouldNotStandInForKeepsItsOwnerAndAttributes) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user too";
  const uid_t nobody = 65534;
  const struct {
    const char* what;
    uid_t runAs;
    uid_t fileOwner;
    fs::perms folderMode;
    bool inPlace;
  } cases[] = {
      {"nobody on a file of root", nobody, 0, fs::perms(0777), true},
      {"nobody on a file of root in a sticky folder", nobody, 0, fs::perms(01777), true},
      {"root on a file of nobody", 0, nobody, fs::perms(0777), false},
  };
  for (const auto& c : cases) {
    RunHarness h;
    h.Write("a.php", "a\r\n");
    fs::permissions(h.dir.path(), fs::perms(0777));
    fs::permissions(h.dir.path() / "project", c.folderMode);
    fs::permissions(h.backupDir.path(), fs::perms(0777));
    const fs::path file = h.dir.path() / "project/a.php";
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner == 0 ? 0 : 65534), 0);
    fs::permissions(file, fs::perms(0666));
    // An attribute that only root may read: a user who copies the file cannot keep it.
    const bool attribute = ::setxattr(file.c_str(), "trusted.patchloom", "t", 1, 0) == 0;
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    RunOutcome outcome;
    {
      const AsUser user(c.runAs);
      outcome = h.RunCmd(Proc({"Insert(Above, EOF, \"a.php\", \"//END\")", "x", "//END"}));
    }
    ASSERT_EQ(outcome, RunOutcome::kSuccess) << c.what << "\n" << h.LastBoxText();
    EXPECT_EQ(h.Read("a.php"), "a\r\nx\r\n") << c.what;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
    EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << c.what;
    if (attribute) {
      char value[4] = {};
      EXPECT_EQ(::getxattr(file.c_str(), "trusted.patchloom", value, sizeof value), 1) << c.what;
    }
    const std::vector<std::string> notes = h.journal.CommitNotes();
    const bool said = !notes.empty() && notes[0].find("rewritten in place") != std::string::npos;
    EXPECT_EQ(said, c.inPlace) << c.what;
  }
}

TEST(CommitChecks, AFolderThatRefusesTheRenamePutsBackTheFilesAlreadyReplaced) {
  // An append-only folder lets a file be written and linked but not replaced, as root too.
  RunHarness h;
  const ThreeFileProject p(h);
  const std::string sub = (h.dir.path() / "project/sub").string();
  if (std::system(("chattr +a '" + sub + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "the file system has no append-only folders (chattr +a)";
  }
  const RunOutcome outcome = h.RunCmd(p.cmd);
  std::system(("chattr -a '" + sub + "'").c_str());
  // The temporary in the append-only folder could not be removed: the next start does it.
  RecoverAsNextStart(h.backups);
  EXPECT_EQ(outcome, RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), "Replacing failed (" + h.root() +
                                 "/sub/2.php): Operation not permitted No file was changed."
                                 "\r\n\r\n>>> End Proc\r\n\r\n" +
                                 h.cmdPath + ", line 11");
  EXPECT_EQ(h.SnapshotProject(), p.before);
}

}  // namespace
