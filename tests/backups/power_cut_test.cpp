// A power cut at every step of a commit, a restore and a recovery: what was not flushed is lost
// at random (see CrashFileSystem), and the next start must leave each project all before or
// all after, as its backups say. Each failure names the step and the seed that shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "backups/Restore.h"
#include "support/CrashFileSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSeeds = 3;

// One way of setting a project up.
struct Project {
  const char* name;
  bool keepHardLinks;  // a file with a second name outside the project, rewritten in place
  bool secondName;     // a file with a second name outside the project
  bool storeApart;     // the backup store on a file system of its own, flushed on its own
};

const Project kProjects[] = {
    {"three files in two folders", false, false, false},
    {"a file with a second name, split from it", false, true, false},
    {"a file with a second name, rewritten in place", true, true, false},
    {"three files, the store on another file system", false, false, true},
};

// A project, its backup store and a run whose file system loses power when told.
struct Rig {
  Rig(const Project& project, int cutAt, std::uint32_t seed)
      // Each step draws its own losses, so that one seed does not lose the same ones everywhere.
      : fs({dir.path() / "project", dir.path() / "backups", dir.path() / "other"},
           seed * 7919u + static_cast<std::uint32_t>(cutAt)),
        store((dir.path() / "backups").string()),
        commit(store, settings, fs),
        run(RunServices{ui, fs, settings, commit, StandardCommands()}) {
    run.Provide<DbConnector>(db);
    dir.Write("project/1.php", "1\r\n");
    dir.Write("project/sub/2.php", "2\r\n");
    dir.Write("project/3.php", "3\r\n");
    if (project.secondName) {
      fs::create_directories(dir.path() / "other");
      fs::create_hard_link(dir.path() / "project/sub/2.php", dir.path() / "other/2.php");
    }
    if (project.keepHardLinks) settings.Write("Commit", "HardLinks", "keep");
    if (project.storeApart) fs.apart = dir.path() / "backups";
    before = Snapshot(dir.path() / "project");
    after = {{"1.php", "1\r\nx\r\n"}, {"sub/2.php", "2\r\nx\r\n"}, {"3.php", "3\r\nx\r\n"}};
    cmd = dir.Write("cmd.tbt", Proc({"Insert(Above, EOF, \"1.php\", \"//END\")", "x", "//END",
                                     "Insert(Above, EOF, \"sub\\2.php\", \"//END\")", "x", "//END",
                                     "Insert(Above, EOF, \"3.php\", \"//END\")", "x", "//END"}));
    fs.cutAt = cutAt;
  }

  RunOutcome RunIt() { return ProcessCmdFile(run, cmd, (dir.path() / "project").string()); }
  std::map<std::string, std::string> Project() const { return Snapshot(dir.path() / "project"); }

  // The backups whose commit is done.
  std::vector<std::string> Done() const {
    DiskFolderOps disk;
    std::vector<std::string> done;
    for (const std::string& name : store.Names(disk)) {
      if (store.StateOf(disk, name) == BackupState::kDone) done.push_back(name);
    }
    return done;
  }

  TempDir dir;
  CrashFileSystem fs;
  ScriptedInteraction ui;
  MemorySettingsStore settings;
  UnavailableDbConnector db;
  BackupStore store;
  JournalledCommit commit;
  ::Run run;
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
  std::string cmd;
};

// The next start after the cut, and what every start must leave: nothing under way, no
// temporary, and the project wholly as one of two states.
void ExpectRecovered(Rig& r, const std::string& where, const std::map<std::string, std::string>& a,
                     const std::map<std::string, std::string>& b) {
  r.fs.PowerCut();
  RecoverAsNextStart(r.store);
  EXPECT_EQ(UnfinishedBackups(r.store), std::vector<std::string>{}) << where;
  const auto now = r.Project();
  EXPECT_TRUE(now == a || now == b) << where << "\n" << ::testing::PrintToString(now);
}

int CleanSteps(const Project& project, const std::function<void(Rig&)>& act) {
  Rig r(project, 0, 0);
  act(r);
  return r.fs.steps;
}

TEST(PowerCut, ACommitIsWhollyDoneOrWhollyUndoneAtEveryStep) {
  for (const Project& project : kProjects) {
    const int steps = CleanSteps(project, [](Rig& r) { r.RunIt(); });
    ASSERT_GT(steps, 10) << project.name;
    for (int n = 1; n <= steps + 1; ++n) {
      // The last steps, where the run is about to be done, with more chances to lose a name.
      const std::uint32_t seeds = n + 3 > steps ? 8 * kSeeds : kSeeds;
      for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
        const std::string where = std::string(project.name) + ": power cut at step " +
                                  std::to_string(n) + ", seed " + std::to_string(seed);
        Rig r(project, n, seed);
        const RunOutcome outcome = r.RunIt();
        const std::string step = n <= static_cast<int>(r.fs.log.size()) ? r.fs.log[n - 1] : "";
        ExpectRecovered(r, where + " (" + step + ")", r.before, r.after);
        // Done on the disk means done: every file has its new content, whatever was lost.
        const bool done = !r.Done().empty();
        EXPECT_EQ(r.Project(), done ? r.after : r.before) << where << " (" << step << ")";
        if (outcome == RunOutcome::kSuccess) {
          EXPECT_TRUE(done) << where;
        }
        if (project.secondName) {
          const std::string other = r.dir.Read("other/2.php");
          EXPECT_EQ(other, project.keepHardLinks ? r.Project().at("sub/2.php") : "2\r\n")
              << where << " (" << step << ")";
        }
      }
    }
  }
}

TEST(PowerCut, ARestoreIsWhollyDoneOrWhollyUndoneAtEveryStep) {
  for (const Project& project : kProjects) {
    const auto restore = [](Rig& r) {
      // The run whose backup is restored has the power on throughout.
      DiskFileSystem disk;
      DiskFolderOps folders;
      JournalledCommit commit(r.store, r.settings, folders);
      ::Run first(RunServices{r.ui, disk, r.settings, commit, StandardCommands()});
      first.Provide<DbConnector>(r.db);
      ASSERT_EQ(ProcessCmdFile(first, r.cmd, (r.dir.path() / "project").string()),
                RunOutcome::kSuccess);
      const std::string name = first.lastBackupName;
      try {
        RestoreBackup(r.fs, r.store, r.commit, name, false);
      } catch (const SimulatedCrash&) {
      }
    };
    const int steps = CleanSteps(project, restore);
    for (int n = 1; n <= steps + 1; ++n) {
      for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const std::string where = std::string(project.name) + ": restore, power cut at step " +
                                  std::to_string(n) + ", seed " + std::to_string(seed);
        Rig r(project, n, seed);
        restore(r);
        ExpectRecovered(r, where, r.before, r.after);
        // The restore's own backup is done exactly when the originals are back.
        EXPECT_EQ(r.Project(), r.Done().size() == 2 ? r.before : r.after) << where;
      }
    }
  }
}

TEST(PowerCut, ARecoveryCutOffIsFinishedByTheNextStart) {
  for (const Project& project : kProjects) {
    // A commit that lost power after its renames, before its mark.
    const auto cutCommit = [](Rig& r) {
      const int cutAt = r.fs.cutAt;
      r.fs.cutAt = 0;
      Rig probe(kProjects[0], 0, 0);
      probe.RunIt();
      int renamed = 0;
      for (std::size_t i = 0; i < probe.fs.log.size(); ++i) {
        if (probe.fs.log[i] == "RenameAt 3.php") renamed = static_cast<int>(i) + 2;
      }
      r.fs.cutAt = renamed;
      r.RunIt();
      r.fs.PowerCut();
      // Then the recovery, on the same file system, which loses power in turn.
      r.fs.cut = false;
      r.fs.log.clear();
      r.fs.steps = 0;
      r.fs.cutAt = cutAt;
      try {
        RecoverUnfinishedCommits(r.fs, r.store);
      } catch (const SimulatedCrash&) {
      }
    };
    const int steps = CleanSteps(project, cutCommit);
    ASSERT_GT(steps, 3) << project.name;
    for (int n = 1; n <= steps + 1; ++n) {
      for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const std::string where = std::string(project.name) + ": recovery, power cut at step " +
                                  std::to_string(n) + ", seed " + std::to_string(seed);
        Rig r(project, n, seed);
        cutCommit(r);
        ExpectRecovered(r, where, r.before, r.before);
      }
    }
  }
}

TEST(PowerCut, TheRecoveryLeavesACommitThatHoldsTheStoreAlone) {
  // A commit under way in another program holds the store's lock shared; the recovery needs it
  // for itself and must not undo that commit.
  Rig r(kProjects[0], 0, 0);
  Rig probe(kProjects[0], 0, 0);
  probe.RunIt();
  r.fs.cutAt = StepOf(probe.fs.log, "RenameAt 3.php");
  r.RunIt();
  ASSERT_TRUE(r.fs.cut);
  const auto during = r.Project();
  ASSERT_NE(during, r.before);
  DiskFolderOps disk;
  const int held = r.store.Lock(disk, false);
  ASSERT_GE(held, 0);
  EXPECT_TRUE(RecoverAsNextStart(r.store).empty());
  EXPECT_EQ(r.Project(), during);
  disk.UnlockFile(held);
  EXPECT_EQ(RecoverAsNextStart(r.store).size(), 1u);
  EXPECT_EQ(r.Project(), r.before);
}

}  // namespace
