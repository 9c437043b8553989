// Runs, commits and fuzzers stand on the file system in memory in place of the disk, so it must
// answer as the disk does: the same tree on both, every question asked of both.
#include "support/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backups/BackupIndex.h"
#include "backups/BackupStore.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "backups/Restore.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "support/RunHarness.h"
#include "support/TempDir.h"

namespace {

// Inside the loop the expected values are the disk's own answers for the same path, so a new case
// needs no written-out result. Both trees lie under the same absolute folder, which lets answers
// that contain whole paths be compared as they are.
TEST(MemoryFileSystem, ReadsAsTheDiskDoes) {
  TempDir dir;
  DiskFileSystem disk;
  MemoryFileSystem memory;
  const std::string d = dir.str();
  // outside.php and root2 lie beside root. The name root2 begins with the letters of root, so an
  // inside test that compared text without the separator would take root2/c.php for a file of
  // root.
  for (const std::string file : {"root/a.php", "root/sub/b.php", "outside.php", "root2/c.php"}) {
    dir.Write(file, "x");
    memory.Put(d + "/" + file, "x");
  }
  const std::string root = d + "/root";
  const struct {
    std::string path;
  } cases[] = {
      {root + "\\a.php"},
      {root + "\\sub\\b.php"},
      {root + "\\sub"},
      {root + "\\none.php"},
      {root + "\\..\\none.php"},
      {root + "\\..\\outside.php"},
      {root + "\\.\\sub\\..\\a.php"},
      {root + "\\..\\root2\\c.php"},
      {root + "\\\\a.php"},
      {root + "\\sub\\..\\..\\root\\a.php"},
  };
  // Identities are compared within one file system, each against its own stamp of a.php, as the
  // disk's and the memory's identities need not have equal values.
  FileStamp diskA;
  FileStamp memoryA;
  ASSERT_EQ(disk.KindAndStampOf(root + "/a.php", diskA), FileKind::kRegular);
  ASSERT_EQ(memory.KindAndStampOf(root + "/a.php", memoryA), FileKind::kRegular);
  for (const auto& c : cases) {
    FileStamp diskStamp;
    FileStamp memoryStamp;
    const FileKind kind = disk.KindAndStampOf(c.path, diskStamp);
    EXPECT_EQ(memory.KindAndStampOf(c.path, memoryStamp), kind) << c.path;
    EXPECT_EQ(memory.IsInsideFolder(c.path, root + "\\"), disk.IsInsideFolder(c.path, root + "\\"))
        << c.path;
    EXPECT_EQ(memory.TryRealPath(c.path), disk.TryRealPath(c.path)) << c.path;
    if (kind != FileKind::kMissing) {
      EXPECT_EQ(memory.RealPath(c.path), disk.RealPath(c.path)) << c.path;
    }
    if (kind == FileKind::kRegular) {
      EXPECT_EQ(memory.ReadAll(c.path, 10), disk.ReadAll(c.path, 10)) << c.path;
      // Two yes-or-no answers are compared: a detour such as root\.\sub\..\a.php must lead to the
      // file a.php on both sides or on neither, and sub\b.php must be told apart the same way.
      EXPECT_EQ(memoryStamp.identity == memoryA.identity, diskStamp.identity == diskA.identity)
          << c.path;
      EXPECT_EQ(memoryStamp.size, diskStamp.size) << c.path;
    }
  }
  // a.php holds one byte, so a limit of 0 is too small for it, while the 10 in the loop had room.
  // The second path names a folder, which has no bytes to read.
  EXPECT_THROW(memory.ReadAll(root + "\\a.php", 0), PlatformError);
  EXPECT_THROW(memory.ReadAll(root + "\\sub", 10), PlatformError);
}

// The code of the failure an action raises, or 0 when it raises none.
int CodeOf(const std::function<void()>& action) {
  try {
    action();
    return 0;
  } catch (const PlatformError& failure) {
    return failure.code();
  }
}

TEST(MemoryFileSystem, ReadsBeneathAFolderAsTheDiskDoes) {
  TempDir dir;
  DiskFileSystem disk;
  MemoryFileSystem memory;
  dir.Write("root/sub/b.php", "bee");
  memory.Put(dir.str() + "/root/sub/b.php", "bee");
  const std::string base = dir.str() + "/root";
  // In order: a file, a missing name, a folder, a path that goes up yet stays beneath the base,
  // and one that leaves the base and comes back to the same file.
  for (const std::string relative :
       {"sub/b.php", "sub/none.php", "sub", "sub/../sub/b.php", "../root/sub/b.php"}) {
    // Both stay empty when the call throws, so the code is compared as well: a read that returns
    // nothing without an error gives code 0, a refused one the number of its error.
    std::optional<std::string> diskRead;
    std::optional<std::string> memoryRead;
    FileStamp diskStamp;
    FileStamp memoryStamp;
    const int diskCode =
        CodeOf([&] { diskRead = disk.ReadBeneath(base, relative, "shown", 10, diskStamp); });
    const int memoryCode =
        CodeOf([&] { memoryRead = memory.ReadBeneath(base, relative, "shown", 10, memoryStamp); });
    EXPECT_EQ(memoryCode, diskCode) << relative;
    EXPECT_EQ(memoryRead, diskRead) << relative;
    if (diskRead) {
      EXPECT_EQ(memoryStamp.size, diskStamp.size) << relative;
    }
  }
}

// A sequence of folder operations, each noted as its outcome (an error number or what it gave).
std::vector<std::string> FolderSteps(FolderOps& ops, const std::string& root) {
  // The steps share one tree and build on each other, so a step moved or dropped changes what
  // later ones find. A note adds one line whether its action succeeds or raises a PlatformError,
  // which keeps the two logs aligned.
  std::vector<std::string> log;
  const auto note = [&](const std::string& what, const std::function<std::string()>& action) {
    try {
      log.push_back(what + ": " + action());
    } catch (const PlatformError& failure) {
      log.push_back(what + ": error " + std::to_string(failure.code()));
    }
  };
  FolderHandle top = -1;
  FolderHandle sub = -1;
  note("open root", [&] { top = ops.OpenFolder(root, ""); return std::string("ok"); });
  note("open sub", [&] { sub = ops.OpenFolder(root, "sub"); return std::string("ok"); });
  note("open a file", [&] { ops.CloseFolder(ops.OpenFolder(root, "a.php")); return "ok"; });
  note("open none", [&] { ops.CloseFolder(ops.OpenFolder(root, "none")); return "ok"; });
  note("open up", [&] { ops.CloseFolder(ops.OpenFolder(root, "sub/../..")); return "ok"; });
  // Not wrapped in a note: a.php must exist in both trees. The stamp is taken before a step
  // changes the file and is the model handed to each CreateFileAt; the mode that results is noted
  // below.
  const FileStamp like = *ops.StampAt(top, "a.php");
  note("read a", [&] { return ops.ReadAt(top, "a.php"); });
  note("read none", [&] { return ops.ReadAt(top, "none"); });
  note("read below", [&] { return ops.ReadAt(top, "sub/b.php"); });
  note("stamp none", [&] { return std::to_string(ops.StampAt(top, "none").has_value()); });
  note("create over a", [&] { ops.CreateFileAt(top, "a.php", "x", like); return "ok"; });
  note("create n", [&] { ops.CreateFileAt(sub, "n.php", "new", like); return "ok"; });
  note("create in none", [&] { ops.CreateFileAt(top, "none/n.php", "x", like); return "ok"; });
  note("mode of n", [&] { return std::to_string(ops.StampAt(sub, "n.php")->mode); });
  note("link a", [&] { ops.LinkAt(top, "a.php", sub, "a2.php"); return "ok"; });
  note("link over n", [&] { ops.LinkAt(top, "a.php", sub, "n.php"); return "ok"; });
  note("links of a", [&] { return std::to_string(ops.StampAt(top, "a.php")->links); });
  note("overwrite a", [&] { ops.OverwriteAt(top, "a.php", "changed"); return "ok"; });
  note("the link sees it", [&] { return ops.ReadAt(sub, "a2.php"); });
  note("rename n over b", [&] { ops.RenameAt(sub, "n.php", sub, "b.php"); return "ok"; });
  note("rename none", [&] { ops.RenameAt(sub, "none", sub, "x"); return "ok"; });
  note("rename over a folder", [&] { ops.RenameAt(top, "a.php", top, "sub"); return "ok"; });
  // POSIX rename does nothing when both names are links to the same file, so a.php and a2.php both
  // remain. The removal of a2.php depends on that, and so does the link count noted after it.
  note("rename onto its link", [&] { ops.RenameAt(top, "a.php", sub, "a2.php"); return "ok"; });
  note("remove a2", [&] { ops.RemoveAt(sub, "a2.php"); return "ok"; });
  note("remove none", [&] { ops.RemoveAt(sub, "none"); return "ok"; });
  note("remove a folder", [&] { ops.RemoveAt(top, "sub"); return "ok"; });
  note("links of a after", [&] { return std::to_string(ops.StampAt(top, "a.php")->links); });
  note("make sub", [&] { ops.MakeFolderAt(top, "sub"); return "ok"; });
  note("make new", [&] { ops.MakeFolderAt(top, "new"); return "ok"; });
  note("mode of new", [&] { return std::to_string(ops.StampAt(top, "new")->mode); });
  note("rename new into sub", [&] { ops.RenameAt(top, "new", sub, "moved"); return "ok"; });
  note("remove sub", [&] { ops.RemoveFolderAt(top, "sub"); return "ok"; });
  note("remove moved", [&] { ops.RemoveFolderAt(sub, "moved"); return "ok"; });
  note("remove a file as a folder", [&] { ops.RemoveFolderAt(top, "a.php"); return "ok"; });
  note("make folders", [&] { ops.MakeFolders(root + "/deep/er"); return "ok"; });
  note("make folders again", [&] { ops.MakeFolders(root + "/deep/er"); return "ok"; });
  note("make folders through a", [&] { ops.MakeFolders(root + "/a.php/x"); return "ok"; });
  note("list", [&] {
    // The disk promises no order for a folder's entries, so they are sorted by name before being
    // noted. After the steps above, the names read "a.php deep/ sub/ ", with the slash marking
    // folders.
    std::vector<FolderItem> items = ops.ListFolder(top);
    std::sort(items.begin(), items.end(),
              [](const FolderItem& x, const FolderItem& y) { return x.name < y.name; });
    std::string names;
    for (const FolderItem& item : items) names += item.name + (item.isFolder ? "/ " : " ");
    return names;
  });
  note("write refusal", [&] { return std::to_string(ops.WriteRefusalAt(sub, "b.php")); });
  note("sync", [&] {
    ops.SyncFileAt(sub, "b.php");
    ops.SyncFolder(sub);
    ops.SyncFileSystem(top);
    return "ok";
  });
  note("sync none", [&] { ops.SyncFileAt(sub, "none"); return "ok"; });
  note("locks", [&] {
    const int shared = ops.LockFileAt(top, ".lock", false, false);
    const int second = ops.LockFileAt(top, ".lock", false, false);
    const int exclusive = ops.LockFileAt(top, ".lock", true, false);
    ops.WriteLockNote(shared, "who");
    ops.UnlockFile(second);
    ops.UnlockFile(shared);
    const int free = ops.LockFileAt(top, ".lock", true, false);
    ops.UnlockFile(free);
    // Handles are noted as 1 or 0, since their numbers may differ between disk and memory. The
    // exclusive lock asked for while the others are held is noted as its raw value, so both sides
    // must answer with the same number. The note written through the first handle is read back by
    // the file's name.
    return std::to_string(shared >= 0) + std::to_string(second >= 0) +
           std::to_string(exclusive) + std::to_string(free >= 0) + ops.ReadAt(top, ".lock");
  });
  ops.CloseFolder(sub);
  ops.CloseFolder(top);
  return log;
}

TEST(MemoryFileSystem, DoesTheFolderOperationsAsTheDiskDoes) {
  TempDir dir;
  DiskFolderOps disk;
  MemoryFileSystem memory;
  for (const std::string file : {"root/a.php", "root/sub/b.php"}) {
    dir.Write(file, file);
    memory.Put(dir.str() + "/" + file, file);
  }
  const std::string root = dir.str() + "/root";
  const std::vector<std::string> onDisk = FolderSteps(disk, root);
  const std::vector<std::string> inMemory = FolderSteps(memory, root);
  ASSERT_EQ(inMemory.size(), onDisk.size());
  for (std::size_t i = 0; i < onDisk.size(); ++i) EXPECT_EQ(inMemory[i], onDisk[i]);
  std::map<std::string, std::string> files;
  // The memory lists files by full path and Snapshot by path under the root: cutting the root and
  // its slash turns root + "/sub/b.php" into sub/b.php.
  for (const auto& [path, content] : memory.files()) {
    files.emplace(path.substr(root.size() + 1), content);
  }
  EXPECT_EQ(files, Snapshot(root));
  EXPECT_EQ(memory.openFolders(), 0u);
  EXPECT_EQ(memory.locksHeld(), 0u);
}

// A run with the journalled commit, then the restore of its backup, on the disk or in memory.
struct RunAndRestore {
  std::map<std::string, std::string> afterRun;
  std::map<std::string, std::string> afterRestore;
  std::vector<std::string> backups;  // procedure and files of each, as the list gives them
};

// Reading and folder work are passed separately because the disk has two classes for them; the
// memory tree is handed in as both. The project callback is called twice, once after each stage,
// as the two sides are listed in different ways.
RunAndRestore RunThenRestore(RunFileSystem& reader, FolderOps& folders, const std::string& root,
                             const std::string& store,
                             const std::function<std::map<std::string, std::string>()>& project) {
  RunAndRestore result;
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  UnavailableDbConnector db;
  const BackupStore backups(store);
  JournalledCommit commit(backups, settings, folders);
  ::Run run(RunServices{ui, reader, settings, commit, StandardCommands()});
  run.Provide<DbConnector>(db);
  // The command file lies beside the project, so its path goes up through "..", which the reader
  // has to resolve. On failure the text of the last box is shown.
  EXPECT_EQ(ProcessCmdFile(run, root + "/../cmd.tbt", root), RunOutcome::kSuccess)
      << ::testing::PrintToString(ui.boxes.empty() ? "" : ui.boxes.back().text);
  result.afterRun = project();
  // The restore goes through the same commit as the run and leaves a backup of its own, which is
  // why the list holds two.
  EXPECT_TRUE(RestoreBackup(folders, backups, commit, run.lastBackupName, false).conflicts.empty());
  result.afterRestore = project();
  for (const BackupSummary& b : ListBackups(folders, backups)) {
    // The restore's procedure names the backup it restores, named for the second it was made.
    const bool restore = b.manifest.procName == "Restore of " + run.lastBackupName;
    result.backups.push_back((restore ? "Restore of the run" : b.manifest.procName) + ": " +
                             std::to_string(b.fileCount) + " files");
  }
  return result;
}

TEST(MemoryFileSystem, TakesARunItsCommitAndItsRestoreAsTheDiskDoes) {
  TempDir dir;
  const std::string cmd =
      "Proc P\r\nInsert(Above, EOF, \"a.php\", \"//END\")\r\nx\r\n//END\r\n"
      "Insert(Above, EOF, \"sub\\b.php\", \"//END\")\r\ny\r\n//END\r\nEnd Proc\r\n";
  const std::map<std::string, std::string> project = {{"a.php", "a\r\n"}, {"sub/b.php", "b\r\n"}};
  MemoryFileSystem memory;
  for (const auto& [file, content] : project) {
    dir.Write("project/" + file, content);
    memory.Put("/w/project/" + file, content);
  }
  dir.Write("cmd.tbt", cmd);
  memory.Put("/w/cmd.tbt", cmd);
  memory.PutFolder("/w/backups");

  DiskFileSystem diskReader;
  DiskFolderOps diskFolders;
  TempDir store;
  const RunAndRestore onDisk =
      RunThenRestore(diskReader, diskFolders, dir.str() + "/project", store.str(),
                     [&] { return Snapshot(dir.path() / "project"); });
  const RunAndRestore inMemory =
      RunThenRestore(memory, memory, "/w/project", "/w/backups", [&] {
        std::map<std::string, std::string> files;
        for (const auto& [path, content] : memory.files()) {
          // The tree also holds cmd.tbt and the backups, so files outside the project are left
          // out. The prefix has 11 characters: /w/project/sub/b.php becomes sub/b.php.
          if (path.rfind("/w/project/", 0) == 0) files.emplace(path.substr(11), content);
        }
        return files;
      });
  const std::map<std::string, std::string> changed = {{"a.php", "a\r\nx\r\n"},
                                                      {"sub/b.php", "b\r\ny\r\n"}};
  // The disk's results are first held against written-out contents, so two sides that both did
  // nothing would not pass. The Insert above EOF turns the one line a of a.php into the lines a
  // and x.
  EXPECT_EQ(onDisk.afterRun, changed);
  EXPECT_EQ(onDisk.afterRestore, project);
  EXPECT_EQ(inMemory.afterRun, onDisk.afterRun);
  EXPECT_EQ(inMemory.afterRestore, onDisk.afterRestore);
  EXPECT_EQ(onDisk.backups,
            (std::vector<std::string>{"Restore of the run: 2 files", "P: 2 files"}));
  EXPECT_EQ(inMemory.backups, onDisk.backups);
  EXPECT_EQ(memory.openFolders(), 0u);
  EXPECT_EQ(memory.locksHeld(), 0u);
}

}  // namespace
