// What a file is beside its content: owner, mode, POSIX ACLs and extended attributes come along
// when the commit replaces it, and an edit that puts the modification time back is still seen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/Restore.h"
#include "interpreter/ScriptError.h"
#include "support/HookedDiskFileSystem.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

std::string Tool(const std::string& tool, const std::vector<std::string>& args) {
  const ProgramResult r = RunProgram(tool, args);
  EXPECT_EQ(r.exitCode, 0) << tool << ": " << r.err;
  return r.out;
}

TEST(Metadata, AclsAndExtendedAttributesStayWithTheFile) {
  if (::access("/usr/bin/setfacl", X_OK) != 0 || ::access("/usr/bin/setfattr", X_OK) != 0) {
    GTEST_SKIP() << "setfacl and setfattr (packages acl, attr) are not installed";
  }
  RunHarness h;
  const ThreeFileProject p(h);
  const std::string file = h.root() + "/sub/2.php";
  fs::permissions(file, fs::perms(0640));
  // The group may only read; one other user may read and write.
  Tool("/usr/bin/setfacl", {"-m", "u:nobody:rw,g::r", file});
  if (RunProgram("/usr/bin/setfattr", {"-n", "user.origin", "-v", "upstream", file}).exitCode !=
      0) {
    GTEST_SKIP() << "this file system keeps no user attributes";
  }
  const std::string acl = Tool("/usr/bin/getfacl", {"-c", "-p", file});
  const std::string attrs = Tool("/usr/bin/getfattr", {"-d", "--absolute-names", file});
  ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the name
  EXPECT_EQ(h.Read("sub/2.php"), p.after.at("sub/2.php"));
  EXPECT_EQ(Tool("/usr/bin/getfacl", {"-c", "-p", file}), acl);
  EXPECT_EQ(Tool("/usr/bin/getfattr", {"-d", "--absolute-names", file}), attrs);
  EXPECT_EQ(after.st_mode, before.st_mode);

  // And back again, through the restore and through the recovery of a cut-off run.
  DiskFolderOps disk;
  RestoreBackup(disk, h.backups, h.journal, h.run.lastBackupName, false);
  EXPECT_EQ(h.Read("sub/2.php"), p.before.at("sub/2.php"));
  EXPECT_EQ(Tool("/usr/bin/getfacl", {"-c", "-p", file}), acl);
  EXPECT_EQ(Tool("/usr/bin/getfattr", {"-d", "--absolute-names", file}), attrs);

  RunHarness c;
  const ThreeFileProject q(c);
  c.RunCmd(q.cmd);
  h.fs.crashAt = h.fs.steps + StepOf(c.fs.log, "CreateFileAt done");
  h.RunCmd(p.cmd);
  ASSERT_TRUE(h.fs.crashed);
  ASSERT_EQ(RecoverAsNextStart(h.backups).size(), 1u);
  EXPECT_EQ(h.Read("sub/2.php"), p.before.at("sub/2.php"));
  EXPECT_EQ(Tool("/usr/bin/getfacl", {"-c", "-p", file}), acl);
  EXPECT_EQ(Tool("/usr/bin/getfattr", {"-d", "--absolute-names", file}), attrs);
}

// A change that leaves the size and the modification time as they were, made after the file
// was read: the commit sees it by the change time and writes nothing.
TEST(Metadata, AChangeThatKeepsSizeAndModificationTimeIsStillSeen) {
  struct Meddling {
    const char* name;
    std::function<bool(const std::string& a)> act;  // false: not possible here
    const char* contentAfter;                       // of a.php
    bool attributeAfter;                            // user.origin on a.php
  };
  const Meddling meddlings[] = {
      {"an edit in place",
       [](const std::string& a) {
         struct stat st {};
         EXPECT_EQ(::stat(a.c_str(), &st), 0);
         {
           std::fstream f(a, std::ios::in | std::ios::out | std::ios::binary);
           f << "AAAA";  // same size, in place
         }
         const timespec times[2] = {st.st_atim, st.st_mtim};
         EXPECT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
         return true;
       },
       "AAAA\r\n", false},
      // Read without attributes, the file would otherwise lose the one set since.
      {"an extended attribute set",
       [](const std::string& a) {
         return ::setxattr(a.c_str(), "user.origin", "upstream", 8, 0) == 0 || errno != ENOTSUP;
       },
       "aaaa\r\n", true},
  };
  for (const Meddling& m : meddlings) {
    TempDir dir;
    dir.Write("project/a.php", "aaaa\r\n");
    dir.Write("project/b.php", "b\r\n");
    const std::string a = dir.str() + "/project/a.php";
    bool possible = true;
    HookedDiskFileSystem disk;  // meddles once the second file was read
    disk.afterRead = [&](int reads) {
      if (reads == 2) possible = m.act(a);
    };
    ScriptedInteraction ui;
    MemorySettingsStore settings;
    UnavailableDbConnector db;
    const BackupStore store(dir.str() + "/backups");
    DiskFolderOps folders;
    JournalledCommit commit(store, settings, folders);
    ::Run run(RunServices{ui, disk, settings, commit, StandardCommands()});
    run.Provide<DbConnector>(db);
    const std::string cmd = dir.Write("cmd.tbt", Proc({"Insert(Above, EOF, \"a.php\", \"//END\")",
                                                       "x", "//END",
                                                       "Insert(Above, EOF, \"b.php\", \"//END\")",
                                                       "y", "//END"}));
    const RunOutcome outcome = ProcessCmdFile(run, cmd, dir.str() + "/project");
    if (!possible) continue;  // no user attributes on this file system
    EXPECT_EQ(outcome, RunOutcome::kFailed) << m.name;
    EXPECT_EQ(ui.boxes.back().text.substr(0, 40), "File changed on disk since it was read (")
        << m.name;
    EXPECT_EQ(dir.Read("project/a.php"), m.contentAfter) << m.name;
    EXPECT_EQ(dir.Read("project/b.php"), "b\r\n") << m.name;
    EXPECT_EQ(::getxattr(a.c_str(), "user.origin", nullptr, 0) >= 0, m.attributeAfter) << m.name;
  }
}

}  // namespace
