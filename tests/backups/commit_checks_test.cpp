// What the commit refuses before it writes anything, and a real folder that refuses a rename.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
       "sub\\2.php"},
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
                                                "\\" + c.failing + ")"))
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
      {"sticky folder of another user", fs::perms(01777)},
  };
  for (const auto& c : cases) {
    RunHarness h;
    const ThreeFileProject p(h);
    if (::geteuid() != 0 && c.folderMode == fs::perms(01777)) continue;  // needs another user
    for (const auto& item : fs::recursive_directory_iterator(h.dir.path())) {
      fs::permissions(item.path(), item.is_directory() ? fs::perms(0777) : fs::perms(0666));
    }
    fs::permissions(h.dir.path(), fs::perms(0777));
    fs::permissions(h.backupDir.path(), fs::perms(0777));
    fs::permissions(h.dir.path() / "project/sub", c.folderMode);
    RunOutcome outcome;
    {
      const AsUser user(nobody);
      outcome = h.RunCmd(p.cmd);
    }
    EXPECT_EQ(outcome, RunOutcome::kFailed) << c.what;
    EXPECT_EQ(h.LastBoxText(), "The folder may not be written (" + h.root() +
                                   "\\sub) No file was changed.\r\n\r\n>>> End Proc\r\n\r\n" +
                                   h.cmdPath + ", line 11")
        << c.what;
    fs::permissions(h.dir.path() / "project/sub", fs::perms(0777));
    EXPECT_EQ(h.SnapshotProject(), p.before) << c.what;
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
                                 "\\sub\\2.php): Operation not permitted No file was changed."
                                 "\r\n\r\n>>> End Proc\r\n\r\n" +
                                 h.cmdPath + ", line 11");
  EXPECT_EQ(h.SnapshotProject(), p.before);
}

}  // namespace
