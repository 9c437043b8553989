// What a run keeps of the files it changes, and how it is put back: backups on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "backups/Restore.h"
#include "backups/Sha256.h"
#include "interpreter/ScriptError.h"

namespace {

namespace fs = std::filesystem;

// A failed stat is recorded without ending the test, and the zeroed struct then gives inode 0.
// Symbolic links are followed.
std::uint64_t InodeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// The command file that adds the line (by default "x") at the end of each named file.
std::string AddX(const std::vector<std::string>& names, const std::string& line = "x") {
  // Each name adds three lines to a single procedure: the Insert call, the text, and the //END
  // that closes it. Two names therefore give six lines between "Proc P" and "End Proc".
  std::vector<std::string> body;
  for (const std::string& name : names) {
    body.insert(body.end(), {"Insert(Above, EOF, \"" + name + "\", \"//END\")", line, "//END"});
  }
  return Proc(body);
}

TEST(Backup, KeepsEveryOriginalAsALinkWithAManifest) {
  RunHarness h;
  const ThreeFileProject p(h);
  // Set before the run so that the manifest has one mode that differs from the others: 0640 for
  // the third file, 0644 for the first two.
  fs::permissions(h.dir.path() / "project/3.php", fs::perms(0640));
  // Taken before the run, since afterwards the project's name leads to a new file and only the
  // backup still holds this inode.
  const std::uint64_t inode = InodeOf(h.dir.path() / "project/sub/2.php");
  ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
  ASSERT_EQ(h.SnapshotProject(), p.after);

  DiskFolderOps disk;
  const std::vector<BackupSummary> list = h.backups.List(disk);
  ASSERT_EQ(list.size(), 1u);
  const BackupSummary& b = list[0];
  EXPECT_EQ(b.name, h.run.lastBackupName);
  EXPECT_TRUE(BackupStore::IsBackupName(b.name)) << b.name;
  EXPECT_EQ(b.state, BackupState::kDone);
  // The manifest keeps two roots: the canonical path with links resolved, and the path as the run
  // was given it.
  EXPECT_EQ(b.manifest.realRoot, fs::canonical(h.root()).string());
  EXPECT_EQ(b.manifest.rootPath, h.root());
  EXPECT_EQ(b.manifest.cmdFilePath, h.cmdPath);
  EXPECT_EQ(b.manifest.procName, "P");
  EXPECT_EQ(b.manifest.time.size(), 19u);
  ASSERT_EQ(b.manifest.files.size(), 3u);
  const char* names[] = {"1.php", "sub/2.php", "3.php"};
  // The comparison goes by index, so the order of the manifest's entries is checked as well:
  // 1.php, sub/2.php, 3.php.
  for (std::size_t i = 0; i < 3; ++i) {
    const BackupEntry& e = b.manifest.files[i];
    EXPECT_EQ(e.relative, names[i]);
    EXPECT_EQ(e.mode, i == 2 ? 0640u : 0644u) << names[i];
    EXPECT_EQ(e.oldHash, Sha256Hex(p.before.at(names[i])));
    EXPECT_EQ(e.newHash, Sha256Hex(p.after.at(names[i])));
    EXPECT_EQ(e.kind, BackupKind::kLink);
  }
  // The original file itself lives on in the backup, at no cost.
  const fs::path kept = fs::path(h.backups.folder()) / b.name / "files/sub/2.php";
  // An equal inode proves a link. A copy would have the same bytes but an inode of its own.
  EXPECT_EQ(InodeOf(kept), inode);
  EXPECT_EQ(ReadFileBytes(kept), p.before.at("sub/2.php"));
}

// Goes through three runs that write nothing: one whose anchor "NONE" is not in the file, one with
// writing switched off, and one that fails.
TEST(Backup, OnlyARunThatWritesMakesOne) {
  RunHarness h;
  h.Write("a.php", T("M¶"));
  DiskFolderOps disk;
  // Nothing changed, a dry run, a failed run.
  EXPECT_EQ(h.RunCmd(Proc({"Insert(Above, \"NONE\", \"a.php\", \"//END\")", "x", "//END"})),
            RunOutcome::kSuccess);
  h.run.options.writeTargetFiles = false;
  EXPECT_EQ(h.RunCmd(AddX({"a.php"})), RunOutcome::kSuccess);
  h.run.options.writeTargetFiles = true;
  // a.php alone could be changed, but none.php does not exist, so the run fails as a whole and
  // a.php gets no backup either.
  EXPECT_EQ(h.RunCmd(AddX({"a.php", "none.php"})), RunOutcome::kFailed);
  EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{});
  EXPECT_EQ(h.run.lastBackupName, "");
}

// other.php lies outside the project and shares a.php's inode. It shows the new text only if the
// run wrote into the existing file instead of replacing it.
TEST(Backup, WithHardLinksKeptALinkedTargetIsRewrittenAndRestoredInPlace) {
  RunHarness h;
  h.settings.Write("Commit", "HardLinks", "keep");
  h.Write("a.php", T("a¶"));
  fs::create_hard_link(h.dir.path() / "project/a.php", h.dir.path() / "other.php");
  ASSERT_EQ(h.RunCmd(AddX({"a.php"})), RunOutcome::kSuccess);
  EXPECT_EQ(h.Read("a.php"), T("a¶x¶"));
  EXPECT_EQ(h.dir.Read("other.php"), T("a¶x¶"));
  EXPECT_EQ(fs::hard_link_count(h.dir.path() / "other.php"), 2u);

  DiskFolderOps disk;
  const BackupManifest m = h.backups.ReadManifest(disk, h.run.lastBackupName);
  ASSERT_EQ(m.files.size(), 1u);
  // A link could not preserve this original: it would share the inode being rewritten and change
  // along with it.
  EXPECT_EQ(m.files[0].kind, BackupKind::kInPlace);
  RestoreBackup(disk, h.backups, h.journal, h.run.lastBackupName, false);
  EXPECT_EQ(h.dir.Read("other.php"), T("a¶"));
  // Still two names after the restore, so putting the original back did not replace the file
  // either.
  EXPECT_EQ(fs::hard_link_count(h.dir.path() / "other.php"), 2u);
}

// A restore is itself a commit with a backup, named after the run it reverses. Restoring that
// second backup therefore brings the run's changes back.
TEST(Backup, RestorePutsTheOriginalsBackAndCanBeUndoneInTurn) {
  RunHarness h;
  const ThreeFileProject p(h);
  ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
  const std::string run = h.run.lastBackupName;
  DiskFolderOps disk;
  const RestoreOutcome restored = RestoreBackup(disk, h.backups, h.journal, run, false);
  EXPECT_EQ(restored.conflicts, std::vector<std::string>{});
  EXPECT_EQ(h.SnapshotProject(), p.before);
  ASSERT_NE(restored.backupName, "");
  const BackupManifest undo = h.backups.ReadManifest(disk, restored.backupName);
  EXPECT_EQ(undo.procName, "Restore of " + run);
  // The restore's own backup takes the project forward again.
  RestoreBackup(disk, h.backups, h.journal, restored.backupName, false);
  EXPECT_EQ(h.SnapshotProject(), p.after);
}

TEST(Backup, AFileChangedAfterTheRunIsAConflictUnlessForced) {
  RunHarness h;
  const ThreeFileProject p(h);
  ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
  h.Write("sub/2.php", T("edited¶"));
  const auto edited = h.SnapshotProject();
  DiskFolderOps disk;
  const std::string name = h.run.lastBackupName;
  // The last argument is force. Without it one changed file stops the whole restore: 1.php and
  // 3.php keep the run's text although they have no conflict.
  const RestoreOutcome refused = RestoreBackup(disk, h.backups, h.journal, name, false);
  EXPECT_EQ(refused.conflicts, std::vector<std::string>{"sub/2.php"});
  EXPECT_EQ(refused.backupName, "");
  EXPECT_EQ(h.SnapshotProject(), edited);
  EXPECT_EQ(DescribeConflicts(name, refused.conflicts),
            "Nothing was restored: these files were changed after the run of backup " + name +
                ":\r\n  sub/2.php");
  // The refusal made no backup of its own; only the run's is there.
  EXPECT_EQ(h.backups.Names(disk).size(), 1u);

  // With force the conflict is still reported, but the file is overwritten.
  const RestoreOutcome forced = RestoreBackup(disk, h.backups, h.journal, name, true);
  EXPECT_EQ(forced.conflicts, std::vector<std::string>{"sub/2.php"});
  EXPECT_EQ(h.SnapshotProject(), p.before);
  // The edit is not lost: the restore's backup holds it.
  RestoreBackup(disk, h.backups, h.journal, forced.backupName, false);
  EXPECT_EQ(h.SnapshotProject(), edited);
}

// A well-formed name that does not exist, a path leading out of the store and an empty name all
// get the same message. For the empty name it ends right after the space.
TEST(Backup, RestoreOfABackupThatIsNotThereSaysSo) {
  RunHarness h;
  DiskFolderOps disk;
  for (const char* name : {"2001-01-01_00-00-00", "../x", ""}) {
    try {
      RestoreBackup(disk, h.backups, h.journal, name, false);
      ADD_FAILURE() << name;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.description(), std::string("There is no backup ") + name);
    }
  }
}

TEST(Backup, OnlyTheNewestOfEachRootAreKept) {
  RunHarness h;
  h.settings.Write("Backups", "Keep", "2");
  h.Write("a.php", T("a¶"));
  // Another project's backups in the same store are not counted nor removed.
  TempDir other;
  other.Write("b.php", "b\r\n");
  // This backup is made first, so it is the oldest in the store. It would be the first to go if
  // the limit counted all roots together.
  const std::string otherCmd = h.dir.Write("other.tbt", AddX({"b.php"}));
  ASSERT_EQ(h.Process(otherCmd, other.str()), RunOutcome::kSuccess);
  const std::string otherBackup = h.run.lastBackupName;

  std::vector<std::string> made;
  for (int i = 0; i < 4; ++i) {
    // Each round adds a different line, x0 to x3, so every run changes a.php and makes a backup.
    ASSERT_EQ(h.RunCmd(AddX({"a.php"}, "x" + std::to_string(i))), RunOutcome::kSuccess);
    made.push_back(h.run.lastBackupName);
  }
  DiskFolderOps disk;
  // Names come newest first. With a limit of 2, made[0] and made[1] are gone, while the other
  // root's single backup stays.
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{made[3], made[2], otherBackup}));
  EXPECT_EQ(BackupsToKeep(h.settings), 2u);
  // Zero, negative, non-numeric and empty values all fall back to 50, so no bad setting can switch
  // backups off.
  for (const char* bad : {"0", "-3", "many", ""}) {
    h.settings.Write("Backups", "Keep", bad);
    EXPECT_EQ(BackupsToKeep(h.settings), 50u) << bad;
  }
}

// The real folder operations, called from any thread. They tell whether an original was
// linked, and by how many threads new files were written; they can fail to link one original
// or to write one new file.
class ThreadedDiskOps : public DiskFolderOps {
 public:
  std::string failingLink;    // the original's name below the backup folder
  std::string failingCreate;  // a new file's name in the project
  std::string failingFlush;   // a file of the backup that is not flushed
  // Makes the first writer pause so that a test can count on seeing two threads at work.
  bool awaitSecondWriter = false;

  void LinkAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
              const std::string& to) override {
    if (std::this_thread::get_id() != testThread_) linkedOffThread = true;
    // Matches the path below the backup folder exactly, such as "files/sub/2.php". EIO stands for
    // a real fault, unlike a link refused because the store is on another file system.
    if (to == failingLink) throw PlatformError("FileSystem", "link failed", EIO);
    DiskFolderOps::LinkAt(fromFolder, from, toFolder, to);
  }
  void CreateFileAt(FolderHandle folder, const std::string& name, std::string_view text,
                    const FileStamp& like) override {
    // Only the project's temporaries count as new files here; their names contain ".patchloom-".
    // Files the commit creates for the backup itself do not make a thread a writer.
    if (name.find(".patchloom-") != std::string::npos) {
      std::unique_lock<std::mutex> lock(mutex_);
      writers_.insert(std::this_thread::get_id());
      // The first new file waits a little for a second writer, so that both are seen at work.
      if (awaitSecondWriter && !waited_) {
        // Set before waiting, so only one thread ever pauses. The wait releases the mutex, which
        // lets a second writer register, and after five seconds it gives up, so a lone writer
        // cannot hang the test.
        waited_ = true;
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return writers_.size() > 1; });
      }
      // Wakes the paused writer, which then checks again whether two threads are registered. The
      // lock ends with this block, so the actual writes run side by side.
      arrived_.notify_all();
    }
    // A temporary's name starts with a dot and the target's name. For "f40.php" the first 8
    // characters are compared with ".f40.php". With failingCreate empty the comparison would match
    // every name that starts with a dot, hence the second condition.
    if (name.compare(0, failingCreate.size() + 1, "." + failingCreate) == 0 &&
        !failingCreate.empty()) {
      throw PlatformError("FileSystem", "write failed", ENOSPC);
    }
    DiskFolderOps::CreateFileAt(folder, name, text, like);
  }
  void SyncFileAt(FolderHandle folder, const std::string& name) override {
    if (name == failingFlush) throw PlatformError("FileSystem", "flush failed", EIO);
    DiskFolderOps::SyncFileAt(folder, name);
  }
  std::size_t Writers() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return writers_.size();
  }
  // Atomic because the linking thread sets it while the test's thread owns the object.
  std::atomic<bool> linkedOffThread{false};

 private:
  // The thread that constructs the object counts as the test's own, so it must be created in the
  // test body.
  const std::thread::id testThread_ = std::this_thread::get_id();
  // Guards writers_ and waited_, which several writing threads touch at once.
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::set<std::thread::id> writers_;
  bool waited_ = false;
};

// A project of many files, each changed by the command file.
struct ManyFileProject {
  // Files are spread over four folders by i % 4, so 64 files give 16 in each; number 40 becomes
  // d0/f40.php. The maps use forward slashes, while the command file names the same files with
  // backslashes.
  explicit ManyFileProject(RunHarness& h, int files = 64) {
    std::vector<std::string> names;
    for (int i = 0; i < files; ++i) {
      const std::string name = "d" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".php";
      before[name] = T("<?php ") + std::to_string(i) + T("¶");
      after[name] = before[name] + T("x¶");
      h.Write(name, before[name]);
      names.push_back("d" + std::to_string(i % 4) + "\\f" + std::to_string(i) + ".php");
    }
    // Only writes the command file and records its path; the test starts the run itself.
    h.cmdPath = h.dir.Write("cmd.tbt", AddX(names));
  }
  std::map<std::string, std::string> before, after;
};

// Runs the command file with the commit's folder operations given.
RunOutcome RunWithCommitOps(RunHarness& h, const BackupStore& store, FolderOps& ops,
                            std::string& backupName) {
  // A commit built on the given store and operations replaces the harness's own, which lets a test
  // inject faults or use a store elsewhere.
  JournalledCommit commit(store, h.settings, ops);
  commit.SetMostWriters(4);
  ::Run run(RunServices{h.ui, h.fs, h.settings, commit, StandardCommands()});
  run.Provide<DbConnector>(*h.db);
  const RunOutcome outcome = ProcessCmdFile(run, h.cmdPath, h.root());
  // The name comes from this local run; the harness's own run is not used and does not learn it.
  backupName = run.lastBackupName;
  return outcome;
}

TEST(Backup, TheOriginalsAreKeptOnAThreadBesideTheNewFiles) {
  RunHarness h;
  const ThreeFileProject p(h);
  // RunWithCommitOps reads the command file from cmdPath, so it has to be on disk before the call.
  h.cmdPath = h.dir.Write("cmd.tbt", p.cmd);
  ThreadedDiskOps ops;
  std::string name;
  ASSERT_EQ(RunWithCommitOps(h, h.backups, ops, name), RunOutcome::kSuccess);
  EXPECT_TRUE(ops.linkedOffThread);
  EXPECT_EQ(h.SnapshotProject(), p.after);
  DiskFolderOps disk;
  // Each kept file must be a link and still hold the text from before the run, although new files
  // were being written meanwhile.
  for (const BackupEntry& e : h.backups.ReadManifest(disk, name).files) {
    EXPECT_EQ(e.kind, BackupKind::kLink) << e.relative;
    EXPECT_EQ(ReadFileBytes(fs::path(h.backups.folder()) / name / "files" / e.relative),
              p.before.at(e.relative));
  }
}

TEST(Backup, AnOriginalThatCannotBeKeptFailsTheRunWithNothingLeft) {
  RunHarness h;
  const ThreeFileProject p(h);
  h.cmdPath = h.dir.Write("cmd.tbt", p.cmd);
  ThreadedDiskOps ops;
  ops.failingLink = "files/sub/2.php";
  std::string name;
  // An I/O error while linking is not answered with a copy: the commit fails and the message names
  // the project's file, not the one in the backup.
  ASSERT_EQ(RunWithCommitOps(h, h.backups, ops, name), RunOutcome::kFailed);
  const std::string text = h.LastBoxText();
  const std::string failure = "Backing up failed (" + h.root() + "/sub/2.php): " +
                              std::strerror(EIO) + " No file was changed.";
  EXPECT_NE(text.find(failure), std::string::npos) << text;
  // No new file, temporary or backup is left.
  EXPECT_EQ(h.SnapshotProject(), p.before);
  DiskFolderOps disk;
  EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{});
}

TEST(Backup, ManyNewFilesAreWrittenOnSeveralThreads) {
  RunHarness h;
  const ManyFileProject p(h);
  ThreadedDiskOps ops;
  ops.awaitSecondWriter = true;
  std::string name;
  ASSERT_EQ(RunWithCommitOps(h, h.backups, ops, name), RunOutcome::kSuccess);
  EXPECT_GT(ops.Writers(), 1u);
  EXPECT_EQ(h.SnapshotProject(), p.after);
  DiskFolderOps disk;
  // The restore goes through a second commit with plain disk operations, so the pause for a second
  // writer plays no part in it.
  JournalledCommit commit(h.backups, h.settings, disk);
  RestoreBackup(disk, h.backups, commit, name, false);
  EXPECT_EQ(h.SnapshotProject(), p.before);
}

TEST(Backup, ANewFileThatCannotBeWrittenOnOneThreadLeavesNoTemporaryOfAnyThread) {
  RunHarness h;
  const ManyFileProject p(h);
  ThreadedDiskOps ops;
  // With a second writer awaited, temporaries of more than one thread are at stake when the
  // failure comes, and the cleanup has to reach them all.
  ops.awaitSecondWriter = true;
  ops.failingCreate = "f40.php";
  std::string name;
  ASSERT_EQ(RunWithCommitOps(h, h.backups, ops, name), RunOutcome::kFailed);
  EXPECT_GT(ops.Writers(), 1u);
  // 40 % 4 is 0, which puts f40.php in d0. The message names the target, not the temporary that
  // could not be written.
  const std::string failure = "Writing failed (" + h.root() + "/d0/f40.php): " +
                              std::strerror(ENOSPC) + " No file was changed.";
  EXPECT_NE(h.LastBoxText().find(failure), std::string::npos) << h.LastBoxText();
  EXPECT_EQ(h.SnapshotProject(), p.before);  // no temporary either
  DiskFolderOps disk;
  EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{});
}

TEST(Backup, AFlushThatFailsBesideOthersFailsTheRunWithNothingLeft) {
  // Two files of the backup are flushed under these names. Each gets a fresh project, so the
  // second case does not depend on what the first left.
  for (const char* file : {"manifest.early", "manifest.part"}) {
    SCOPED_TRACE(file);
    RunHarness h;
    const ThreeFileProject p(h);
    h.cmdPath = h.dir.Write("cmd.tbt", p.cmd);
    ThreadedDiskOps ops;
    ops.failingFlush = file;
    std::string name;
    ASSERT_EQ(RunWithCommitOps(h, h.backups, ops, name), RunOutcome::kFailed);
    // Only the start is compared, up to the store's folder, because the backup's name is not known
    // after a failed run.
    const std::string failure = "Writing failed (" + h.backups.folder();
    EXPECT_NE(h.LastBoxText().find(failure), std::string::npos) << h.LastBoxText();
    EXPECT_NE(h.LastBoxText().find(" No file was changed."), std::string::npos);
    EXPECT_EQ(h.SnapshotProject(), p.before);
    DiskFolderOps disk;
    EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{});
  }
}

TEST(Backup, AStoreOnAnotherFileSystemGetsCopies) {
  struct stat shm {
  }, tmp{};
  // Needs a writable second file system; without one the test is skipped, not failed.
  if (::stat("/dev/shm", &shm) != 0 || ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no writable /dev/shm";
  }
  // The originals are kept one after another, and on a thread of their own.
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "one after another");
    RunHarness h;
    ASSERT_EQ(::stat(h.dir.str().c_str(), &tmp), 0);
    // On the same device linking would succeed and no copy would be made, so there would be
    // nothing to check.
    if (shm.st_dev == tmp.st_dev) GTEST_SKIP() << "/dev/shm is on the file system of the project";
    // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // path of the new folder.
    char pattern[] = "/dev/shm/patchloom-backups-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // Removes the folder on every way out of the loop body, including the early return of a failed
    // ASSERT.
    struct Remove {
      std::string path;
      ~Remove() { fs::remove_all(path); }
    } remove{pattern};
    const BackupStore store(pattern);
    ThreadedDiskOps threadedOps;
    const ThreeFileProject p(h);
    h.cmdPath = h.dir.Write("cmd.tbt", p.cmd);
    std::string name;
    // The cast gives both branches the common type FolderOps&, as the two objects are of different
    // classes.
    ASSERT_EQ(RunWithCommitOps(h, store, threaded ? static_cast<FolderOps&>(threadedOps) : h.fs,
                               name),
              RunOutcome::kSuccess);
    // In the first round threadedOps is never used, so its flag stays false; in the second it must
    // have been set.
    EXPECT_EQ(threadedOps.linkedOffThread, threaded);
    EXPECT_EQ(h.SnapshotProject(), p.after);
    DiskFolderOps disk;
    const BackupManifest m = store.ReadManifest(disk, name);
    // A hard link cannot cross file systems, so every entry has to be a copy, whichever thread
    // made it.
    for (const BackupEntry& e : m.files) EXPECT_EQ(e.kind, BackupKind::kCopy) << e.relative;
    EXPECT_EQ(ReadFileBytes(fs::path(pattern) / name / "files/sub/2.php"), T("2¶"));
    // A restore writes a backup of its own, so it needs a commit bound to this store.
    JournalledCommit commit(store, h.settings, disk);
    RestoreBackup(disk, store, commit, name, false);
    EXPECT_EQ(h.SnapshotProject(), p.before);
  }
}

}  // namespace
