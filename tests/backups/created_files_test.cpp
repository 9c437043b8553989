// A commit that creates files and the folders they need: their permissions and owner, what the
// backup records of them, a restore that removes them again, and failures and crashes at every
// step, which must leave neither a file nor a folder behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "backups/Restore.h"
#include "backups/Sha256.h"
#include "interpreter/ScriptError.h"
#include "support/CrashFileSystem.h"
#include "backups/RootLock.h"
#include "support/FaultyFileSystem.h"

namespace {

namespace fs = std::filesystem;

// Expected trees elsewhere in these tests hold a folder as a path with the value "<folder>", so an
// empty folder left behind makes a comparison fail, where a snapshot of files alone would miss it.
std::map<std::string, std::string> Tree(const fs::path& root) { return SnapshotWithFolders(root); }

// Uses lstat, so a link would be described itself and not its target. A failed call is recorded
// without stopping the test, and the zeroed struct is what the caller then compares.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A project with one file, and a commit that changes it and creates new/deep/x.php beside it.
struct CreateRig {
  // The backups folder lies beside the project, not inside it, so what the commit stores there
  // does not show in Tree. The finished state is written out by hand from the first one: one entry
  // before, four after, since the two folders count as entries too.
  CreateRig() {
    dir.Write("project/1.php", "1\n");
    fs::create_directories(dir.path() / "backups");
    before = Tree(project());
    after = before;
    after["1.php"] = "1\nx\n";
    after["new"] = "<folder>";
    after["new/deep"] = "<folder>";
    after["new/deep/x.php"] = "copied\n";
  }

  fs::path project() const { return dir.path() / "project"; }

  // The request as a run makes it; the texts live in the rig.
  CommitRequest Request() {
    // The stamp of 1.php is taken from the disk during this call, so a test that prepares the
    // project must do so before asking for the request. The created file gets no stamp: the
    // request describes it as a name that is still free.
    DiskFileSystem disk;
    CommitRequest request;
    request.rootPath = project().string();
    request.realRoot = fs::canonical(project()).string();
    request.cmdFilePath = "cmd.tbt";
    request.procName = "P";
    FileChange changed;
    changed.path = request.rootPath + "\\1.php";
    changed.fileName = "1.php";
    disk.KindAndStampOf(changed.path, changed.readStamp);
    changed.oldContent = oldText;
    changed.newContent = newText;
    FileChange created;
    created.path = request.rootPath + "\\new\\deep\\x.php";
    created.folder = "new/deep";
    created.fileName = "x.php";
    created.kind = ChangeKind::kCreate;
    // The mode asked for, before the umask is applied: with a umask of 027, 0664 becomes 0640.
    created.mode = 0664;
    created.newContent = copiedText;
    request.files = {changed, created};
    return request;
  }

  // The order of these members matters, because C++ initialises them as declared: store needs the
  // path of dir, and commit needs store, settings and diskOps. Destruction runs the other way, so
  // the temporary folder goes last.
  TempDir dir;
  MemorySettingsStore settings;
  BackupStore store{(dir.path() / "backups").string()};
  DiskFolderOps diskOps;
  JournalledCommit commit{store, settings, diskOps};
  std::string oldText = "1\n";
  std::string newText = "1\nx\n";
  std::string copiedText = "copied\n";
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
};

// Sets the umask for one test and puts the old one back.
struct Umask {
  // The umask belongs to the whole process and umask() returns the previous one, which the
  // destructor restores even when an ASSERT leaves the test early.
  explicit Umask(mode_t mask) : old(::umask(mask)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

TEST(CreatedFiles, GetTheModeAndOwnerOfTheFolderTheyAreMadeInLessTheUmask) {
  // Declared before the rig, so it is in force while the rig is built and is put back only after
  // the rig is gone.
  const Umask umask(027);
  CreateRig r;
  // A project folder shared with a group, set-group-id so that new files stay in it.
  ASSERT_EQ(::chown(r.project().c_str(), 1234, 2345), 0);
  // Follows the chown, since POSIX lets a chown clear the set-group-id bit. Giving the folder to
  // another user takes root's rights, and the test stops at that assertion without them.
  ASSERT_EQ(::chmod(r.project().c_str(), 02775), 0);
  const CommitRequest request = r.Request();
  const std::string name = r.commit.CommitFiles(request);
  EXPECT_EQ(Tree(r.project()), r.after);

  for (const char* folder : {"new", "new/deep"}) {
    const struct stat st = StatOf(r.project() / folder);
    EXPECT_EQ(st.st_mode & 07777, 02750u) << folder;  // 0775 less 027, set-group-id kept
    // A set-group-id folder passes on its group by itself, but the kernel gives a new entry the
    // uid of its creator. Finding 1234 here shows that the owner was set explicitly, and at the
    // second level too, where the parent had only just been made.
    EXPECT_EQ(st.st_uid, 1234u) << folder;
    EXPECT_EQ(st.st_gid, 2345u) << folder;
  }
  const struct stat file = StatOf(r.project() / "new/deep/x.php");
  EXPECT_EQ(file.st_mode & 07777, 0640u);  // 0664 asked, less 027
  EXPECT_EQ(file.st_uid, 1234u);
  EXPECT_EQ(file.st_gid, 2345u);
  EXPECT_EQ(file.st_nlink, 1u);  // the temporary's name is gone

  // The manifest names the new file without an original, and the folders made for it.
  const BackupManifest m = r.store.ReadManifest(r.diskOps, name);
  // Entries follow the order of the request: 1.php is at index 0 and the created file at index 1.
  ASSERT_EQ(m.files.size(), 2u);
  const BackupEntry& e = m.files[1];
  EXPECT_EQ(e.relative, "new/deep/x.php");
  EXPECT_EQ(e.kind, BackupKind::kCreated);
  // The manifest records the mode the file really got, 0640, not the 0664 of the request.
  EXPECT_EQ(e.mode, 0640u);
  EXPECT_EQ(e.oldHash, "");
  EXPECT_EQ(e.newHash, Sha256Hex("copied\n"));
  // Parents are listed before what they hold. A removal has to go the other way, because a folder
  // can be removed only when it is empty.
  ASSERT_EQ(m.createdFolders.size(), 2u);
  EXPECT_EQ(m.createdFolders[0].relative, "new");
  EXPECT_EQ(m.createdFolders[1].relative, "new/deep");
  EXPECT_EQ(m.createdFolders[1].mode, 02750u);
  // Checks the text on the disk as well as the parsed form: the "-" between the mode and the new
  // hash stands for the missing original, and the path ends the line.
  const std::string text = r.dir.Read("backups/" + name + "/manifest");
  EXPECT_NE(text.find("\nfile: 0640 - " + Sha256Hex("copied\n") + " created new/deep/x.php\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nfolder: 2750 created new\nfolder: 2750 created new/deep\n"),
            std::string::npos)
      << text;
  EXPECT_FALSE(fs::exists(r.dir.path() / "backups" / name / "files/new")) << "no original";
}

TEST(CreatedFiles, TheManifestReadsBackWhatItWroteAndRefusesAMissingHashElsewhere) {
  BackupManifest m;
  m.realRoot = "/site";
  m.tempTag = "t";
  const std::string hash = Sha256Hex("x");
  // The space in "a b/new.php" checks that a path is read to the end of its line and not cut at
  // the first blank.
  m.files = {BackupEntry{"a b/new.php", 0644, "", hash, BackupKind::kCreated},
             BackupEntry{"gone.php", 0600, hash, "", BackupKind::kRemoved}};
  m.createdFolders = {CreatedFolder{"a b", 02755}};
  const BackupManifest back = ParseManifest(FormatManifest(m), "b");
  ASSERT_EQ(back.files.size(), 2u);
  EXPECT_EQ(back.files[0].kind, BackupKind::kCreated);
  EXPECT_EQ(back.files[0].oldHash, "");
  EXPECT_EQ(back.files[0].newHash, hash);
  EXPECT_EQ(back.files[1].kind, BackupKind::kRemoved);
  EXPECT_EQ(back.files[1].newHash, "");
  ASSERT_EQ(back.createdFolders.size(), 1u);
  EXPECT_EQ(back.createdFolders[0].relative, "a b");
  EXPECT_EQ(back.createdFolders[0].mode, 02755u);
  // Only a created file lacks an original and only a removed one a new content.
  for (const BackupKind kind : {BackupKind::kLink, BackupKind::kCopy, BackupKind::kInPlace,
                                BackupKind::kRemoved}) {
    // Each entry here has a new hash but no old one, which is legal for a created file alone. The
    // kRemoved case breaks both rules, since it should have an old hash and no new one. The
    // folders are cleared so that the refusal can come only from the file entry.
    BackupManifest bad = m;
    bad.files = {BackupEntry{"f", 0644, "", hash, kind}};
    bad.createdFolders.clear();
    EXPECT_THROW(ParseManifest(FormatManifest(bad), "b"), PlatformError);
  }
  // The opposite mistake: a created file that claims an original and has no new content.
  BackupManifest bad = m;
  bad.files = {BackupEntry{"f", 0644, hash, "", BackupKind::kCreated}};
  EXPECT_THROW(ParseManifest(FormatManifest(bad), "b"), PlatformError);
}

// The folders that a restore takes away go with its commit: a failure there fails it, and what
// a failure or a crash there left the next holder of the root (a failure) or the next start (a
// crash) finishes.
TEST(CreatedFiles, ARestoreThatCannotRemoveTheirFoldersSaysSoAndTheRestIsFinishedLater) {
  // An undisturbed restore supplies the step numbers. The commit before it runs on the plain disk,
  // so the log of the faulty file system holds the restore's steps alone and a position in it can
  // be used directly as failAt or crashAt.
  std::vector<std::string> clean;
  {
    CreateRig r;
    const std::string first = r.commit.CommitFiles(r.Request());
    FaultyFileSystem faulty;
    JournalledCommit commit(r.store, r.settings, faulty);
    RestoreBackup(faulty, r.store, commit, first, false);
    clean = faulty.log;
  }
  const int removal = StepOf(clean, "RemoveFolderAt deep");
  // The removal must come after the done mark for this test to mean anything: by then the restore
  // counts as having happened, so a fault can no longer roll the files back.
  ASSERT_GT(removal, StepOf(clean, "CreateFileAt done"));
  for (const bool crash : {false, true}) {
    const std::string where = crash ? "crash" : "failure";
    CreateRig r;
    const std::string first = r.commit.CommitFiles(r.Request());
    FaultyFileSystem faulty;
    (crash ? faulty.crashAt : faulty.failAt) = removal;
    faulty.failErrno = EACCES;
    JournalledCommit commit(r.store, r.settings, faulty);
    if (crash) {
      EXPECT_THROW(RestoreBackup(faulty, r.store, commit, first, false), SimulatedCrash);
      RecoverAsNextStart(r.store);
    } else {
      try {
        RestoreBackup(faulty, r.store, commit, first, false);
        ADD_FAILURE() << "the restore reported success with its folders left";
      } catch (const RunFailure& failure) {
        // The system's text for EACCES, set above as the injected error. The next check expects
        // the report to say that the files were written, as "No file was changed." would be untrue
        // past the mark.
        EXPECT_NE(failure.description().find("Permission denied"), std::string::npos)
            << failure.description();
        EXPECT_NE(failure.description().find("The files were written"), std::string::npos)
            << failure.description();
      }
      EXPECT_TRUE(fs::exists(r.project() / "new/deep")) << where;
      // The next run on the root, with a store of its own.
      const BackupStore other((r.dir.path() / "other").string());
      // No start-up recovery runs in this branch. Taking the lock must itself finish the removal,
      // and with a different store it has to learn of the unfinished work from the root rather
      // than from its own backups.
      RootLock next(other);
      next.Take(r.diskOps, fs::canonical(r.project()).string(), RootWaiting{});
      next.Release(r.diskOps);
    }
    // Both branches end alike: the files restored and the folders gone, whoever finished the work.
    EXPECT_EQ(Tree(r.project()), r.before) << where;
  }
}

// Goes from before to after and back, then forward again, using the backup that the first restore
// made of its own changes.
TEST(CreatedFiles, ARestoreRemovesThemAndTheirEmptyFoldersAndIsUndoneInTurn) {
  CreateRig r;
  const CommitRequest request = r.Request();
  const std::string first = r.commit.CommitFiles(request);
  ASSERT_EQ(Tree(r.project()), r.after);

  const RestoreOutcome restored = RestoreBackup(r.diskOps, r.store, r.commit, first, false);
  EXPECT_EQ(restored.conflicts, std::vector<std::string>{});
  EXPECT_EQ(restored.kept, std::vector<std::string>{});
  ASSERT_FALSE(restored.backupName.empty());
  EXPECT_EQ(Tree(r.project()), r.before);

  // The restore's backup keeps the removed file, so that restoring it brings the copy back.
  const BackupManifest m = r.store.ReadManifest(r.diskOps, restored.backupName);
  ASSERT_EQ(m.files.size(), 2u);
  EXPECT_EQ(m.files[1].kind, BackupKind::kRemoved);
  EXPECT_EQ(m.files[1].newHash, "");
  // The kRemoved entry has an original but no new content, so undoing it creates x.php again. The
  // expected tree also holds new and new/deep, so the folders must return with it.
  const RestoreOutcome again = RestoreBackup(r.diskOps, r.store, r.commit, restored.backupName, false);
  EXPECT_EQ(again.conflicts, std::vector<std::string>{});
  EXPECT_EQ(Tree(r.project()), r.after);
}

TEST(CreatedFiles, ARestoreKeepsOneChangedSinceAndAFolderThatHoldsMore) {
  CreateRig r;
  const CommitRequest request = r.Request();
  const std::string name = r.commit.CommitFiles(request);
  // The edit makes the content differ from the hash recorded for the created file. Since x.php
  // then stays, new/deep is not empty, and mine.txt gives new a second reason to stay.
  r.dir.Write("project/new/deep/x.php", "copied\nand edited\n");
  r.dir.Write("project/new/mine.txt", "mine\n");
  const auto edited = Tree(r.project());

  const RestoreOutcome outcome = RestoreBackup(r.diskOps, r.store, r.commit, name, false);
  // An edited file that the commit had created is reported as kept, not as a conflict, and does
  // not stop the restore of 1.php. That one change is also why a backup name is expected below.
  EXPECT_EQ(outcome.conflicts, std::vector<std::string>{});
  EXPECT_EQ(outcome.kept, std::vector<std::string>{"new/deep/x.php"});
  EXPECT_FALSE(outcome.backupName.empty());
  auto expected = edited;
  expected["1.php"] = "1\n";  // the rest is restored
  EXPECT_EQ(Tree(r.project()), expected);
  EXPECT_NE(DescribeKept(outcome).find("new/deep/x.php"), std::string::npos);

}

TEST(CreatedFiles, ACommitRefusesANameTakenSinceTheRunLookedAndChangesNothing) {
  // Something in the file's place, or a file where a folder of its way should be.
  for (const char* taken : {"new/deep/x.php", "new/deep", "new"}) {
    CreateRig r;
    r.dir.Write(std::string("project/") + taken, "someone else's\n");
    const auto found = Tree(r.project());
    const CommitRequest request = r.Request();
    try {
      r.commit.CommitFiles(request);
      ADD_FAILURE() << taken << ": committed";
    } catch (const RunFailure& failure) {
      const std::string text = failure.description();
      // A taken file name is reported as a change on disk, with forward slashes although the
      // request used backslashes. A file in the place of new or new/deep is instead met when the
      // folder is to be made, hence "Creating failed".
      if (std::string(taken) == "new/deep/x.php") {
        EXPECT_EQ(text, "File changed on disk since it was read (" + r.project().string() +
                            "/new/deep/x.php)");
      } else {
        EXPECT_EQ(text.rfind("Creating failed (", 0), 0u) << text;
        EXPECT_NE(text.find("No file was changed."), std::string::npos) << taken << ": " << text;
      }
    }
    // Compared with the tree found before the commit, so the other party's file must survive
    // untouched. The store must be empty too: a refused commit leaves no backup.
    EXPECT_EQ(Tree(r.project()), found) << taken;
    EXPECT_EQ(r.store.Names(r.diskOps), std::vector<std::string>{}) << taken;
  }
}

TEST(CreatedFiles, AFailureOrACrashAtAnyStepLeavesNoFileOrFolderBehind) {
  std::vector<std::string> clean;
  {
    CreateRig r;
    FaultyFileSystem faulty;
    const CommitRequest request = r.Request();
    JournalledCommit(r.store, r.settings, faulty).CommitFiles(request);
    clean = faulty.log;
  }
  // One step past the creation of the mark. If the mark were created at step 40, failures would be
  // tried at 1 to 41, because a failure at 41 is still rolled back, but crashes only at 1 to 40,
  // because a crash at 41 finds the mark already there.
  const int doneStep = StepOf(clean, "CreateFileAt done") + 1;
  // Makes sure the undisturbed run did create the inner folder; otherwise the loop could pass
  // without testing folders at all.
  ASSERT_GT(StepOf(clean, "MakeFolderLikeAt deep"), 0);
  for (const bool crash : {false, true}) {
    // A crash once the mark is written leaves the commit done.
    for (int n = 1; n <= (crash ? doneStep - 1 : doneStep); ++n) {
      const std::string where = std::string(crash ? "crash" : "failure") + " at step " +
                                std::to_string(n) + " (" + clean[n - 1] + ")";
      CreateRig r;
      FaultyFileSystem faulty;
      (crash ? faulty.crashAt : faulty.failAt) = n;
      faulty.failErrno = EIO;
      const CommitRequest request = r.Request();
      bool committed = false;
      try {
        JournalledCommit(r.store, r.settings, faulty).CommitFiles(request);
        committed = true;
      } catch (const RunFailure& failure) {
        EXPECT_FALSE(crash) << where;
        EXPECT_NE(failure.description().find("No file was changed."), std::string::npos)
            << where << ": " << failure.description();
      } catch (const SimulatedCrash&) {
        EXPECT_TRUE(crash) << where;
      }
      EXPECT_FALSE(committed) << where;
      // A failed commit must clean up before it returns, while a crashed one gets no chance to and
      // is checked only after the recovery below.
      if (!crash) {
        EXPECT_EQ(Tree(r.project()), r.before) << where;
      }
      const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(r.store);
      EXPECT_EQ(Tree(r.project()), r.before) << where;
      EXPECT_EQ(r.store.Names(r.diskOps), std::vector<std::string>{}) << where;
      for (const RecoveredCommit& one : recovered) {
        EXPECT_FALSE(RecoveryFailed(one)) << where << ": " << DescribeRecovery(one);
      }
    }
  }
}

TEST(CreatedFiles, TheRecoveryKeepsACopyThatWasEditedSinceAndSaysSo) {
  std::vector<std::string> clean;
  {
    CreateRig r;
    FaultyFileSystem faulty;
    JournalledCommit(r.store, r.settings, faulty).CommitFiles(r.Request());
    clean = faulty.log;
  }
  CreateRig r;
  FaultyFileSystem faulty;
  faulty.crashAt = StepOf(clean, "CreateFileAt done");  // every name in place, not marked done
  const CommitRequest request = r.Request();
  EXPECT_THROW(JournalledCommit(r.store, r.settings, faulty).CommitFiles(request), SimulatedCrash);
  // Edited between the crash and the recovery, so the file no longer has the content that the
  // commit gave it. Removing it would lose the edit, so it is expected among leftAsFound.
  r.dir.Write("project/new/deep/x.php", "edited since\n");
  const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(r.store);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].leftAsFound, std::vector<std::string>{"new/deep/x.php"});
  EXPECT_EQ(r.dir.Read("project/new/deep/x.php"), "edited since\n");
}

TEST(CreatedFiles, TheRecoveryRemovesACopyThatWasInPlaceAndSaysSo) {
  std::vector<std::string> clean;
  {
    CreateRig r;
    FaultyFileSystem faulty;
    const CommitRequest request = r.Request();
    JournalledCommit(r.store, r.settings, faulty).CommitFiles(request);
    clean = faulty.log;
  }
  CreateRig r;
  FaultyFileSystem faulty;
  faulty.crashAt = StepOf(clean, "CreateFileAt done");  // every name in place, not marked done
  const CommitRequest request = r.Request();
  EXPECT_THROW(JournalledCommit(r.store, r.settings, faulty).CommitFiles(request), SimulatedCrash);
  auto cutOff = Tree(r.project());
  // Apart from the mark, the tree must already equal the finished one. This proves that the
  // recovery has a complete but unmarked commit to undo, not a partial one.
  EXPECT_EQ(cutOff.erase(kProjectMarkName), 1u);  // the commit's mark, until its end
  ASSERT_EQ(cutOff, r.after);
  const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(r.store);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].removedAgain, std::vector<std::string>{"new/deep/x.php"});
  EXPECT_NE(DescribeRecovery(recovered[0]).find("Removed again (that run had created them): "
                                                "new/deep/x.php"),
            std::string::npos)
      << DescribeRecovery(recovered[0]);
  EXPECT_EQ(Tree(r.project()), r.before);
}

TEST(CreatedFiles, APowerCutAtAnyStepOfTheCommitOrItsRestoreLeavesAllBeforeOrAllAfter) {
  // act: 0 the commit, 1 the restore of a commit done on the real disk.
  for (const int act : {0, 1}) {
    // Runs the chosen act and swallows the simulated crash, as the callers judge only what is on
    // the disk afterwards. For the restore, the commit goes through the rig's plain disk, so the
    // counted steps belong to the restore alone.
    const auto attempt = [act](CreateRig& r, CrashFileSystem& crashing) {
      const CommitRequest request = r.Request();
      JournalledCommit cutting(r.store, r.settings, crashing);
      try {
        if (act == 0) {
          cutting.CommitFiles(request);
        } else {
          const std::string name = r.commit.CommitFiles(request);
          RestoreBackup(crashing, r.store, cutting, name, false);
        }
      } catch (const SimulatedCrash&) {
      }
    };
    int steps = 0;
    {
      CreateRig r;
      CrashFileSystem clean({r.project(), r.dir.path() / "backups"}, 0);
      attempt(r, clean);
      steps = clean.steps;
    }
    // Guards against a loop that would pass because hardly any step was counted.
    ASSERT_GT(steps, 10);
    // The extra round, steps + 1, lets the act finish and cuts the power afterwards, which tests
    // that its result had really reached the disk.
    for (int n = 1; n <= steps + 1; ++n) {
      for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const std::string where = std::string(act == 0 ? "commit" : "restore") +
                                  ", power cut at step " + std::to_string(n) + ", seed " +
                                  std::to_string(seed);
        CreateRig r;
        // Gives each pair of step and seed its own number while there are fewer than 7919 steps:
        // seed 2 at step 5 gives 15843. The failure message names both, so a case can be repeated.
        CrashFileSystem crashing({r.project(), r.dir.path() / "backups"}, seed * 7919u + n);
        crashing.cutAt = n;
        attempt(r, crashing);
        const std::string step =
            n <= static_cast<int>(crashing.log.size()) ? crashing.log[n - 1] : "";
        crashing.PowerCut();
        RecoverAsNextStart(r.store);
        EXPECT_EQ(UnfinishedBackups(r.store), std::vector<std::string>{}) << where;
        auto now = Tree(r.project());
        // The restore takes the empty folders away once it is done: a cut there may leave them.
        if (act == 1 && now.size() > 1 && now.size() < 4 && now.at("1.php") == "1\n") {
          // The state before has one entry and the one after has four, so two or three entries
          // with 1.php restored suggest leftover folders. Only these two names are forgiven:
          // another leftover, such as a project mark, still fails the comparison.
          now.erase("new");
          now.erase("new/deep");
        }
        // Either state is accepted, as a cut may fall on either side of the point where the act
        // counts as done; a mixture of the two is not.
        EXPECT_TRUE(now == r.before || now == r.after)
            << where << " (" << step << ")\n" << ::testing::PrintToString(now);
      }
    }
  }
}

}  // namespace
