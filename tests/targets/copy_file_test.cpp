// CopyFile in runs on real files: the copy and the Inserts into it, a second run that changes
// nothing, the answers for a target that holds other bytes, the names it refuses, and a restore
// that takes the copy away again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TargetTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "backups/Restore.h"
#include "backups/Undo.h"
#include "interpreter/ScriptError.h"
#include "targets/CopyStatistics.h"
#include "targets/ExistingFileQuestion.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetReport.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Tree(const fs::path& root) { return SnapshotWithFolders(root); }

// A command file: "Proc P", the body lines, "End Proc"; every line ends with CR LF.
std::string Proc(const std::vector<std::string>& body) {
  std::string text = "Proc P\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text + "End Proc\r\n";
}

// A plugin's own template beside its command file, copied into a folder the project lacks and
// filled in by an Insert.
struct CopyRig {
  CopyRig() {
    h.dir.Write("addon/files/config.php", "<?php\n// SETTINGS\n");
    h.Write("index.php", "<?php\n");
    cmd = h.dir.Write("addon/install.tbt",
                      Proc({"#Dir# = \"plugins\\shop\"",
                            "CopyFile(\"files/config.php\", \"#Dir#\\config.php\")",
                            "Insert(Above, \"// SETTINGS\", \"plugins/shop/config.php\", \"END\")",
                            "$shop = true;", "END"}));
    std::filesystem::create_directories(h.dir.path() / "project");
    // Taken after the setup and before any run. Tests that write into the project later take a
    // snapshot of their own to compare with.
    before = Tree(h.dir.path() / "project");
  }

  RunOutcome RunIt() { return h.Process(cmd, h.root()); }
  std::map<std::string, std::string> Now() const { return Tree(h.dir.path() / "project"); }

  // Answers every question about an existing file with `answer`, counting them.
  void Answer(ExistingFileAnswer answer) {
    // The handler holds a pointer to this rig, so the rig must not be copied or moved while runs
    // may still ask. Nothing empties asked between runs, so it collects the questions of all runs
    // of one rig.
    h.ui.handlers().On<ExistingFileQuestion>([this, answer](const ExistingFileQuestion& q) {
      asked.push_back(q.path);
      return answer;
    });
  }

  RunHarness h;
  std::string cmd;
  std::map<std::string, std::string> before;
  std::vector<std::string> asked;
};

const char* kFilled = "<?php\n$shop = true;\n// SETTINGS\n";

TEST(CopyFile, CopiesIntoNewFoldersLaterInsertsFillItInAndARerunChangesNothing) {
  CopyRig r;
  ASSERT_EQ(r.RunIt(), RunOutcome::kSuccess) << r.h.LastBoxText();
  auto after = r.before;
  after["plugins"] = "<folder>";
  after["plugins/shop"] = "<folder>";
  after["plugins/shop/config.php"] = kFilled;
  EXPECT_EQ(r.Now(), after);
  const CopyStatistics& copies = r.h.run.Get<CopyStatistics>();
  ASSERT_EQ(copies.copies.size(), 1u);
  EXPECT_EQ(copies.copies[0].result, CopyAction::Result::kCreated);
  // The recorded target has the variable filled in but keeps the backslashes of the statement,
  // while the success text further down shows the same file with slashes.
  EXPECT_EQ(copies.copies[0].target, "plugins\\shop\\config.php");
  // Both spellings name one entry, written once.
  EXPECT_EQ(r.h.commit.written,
            std::vector<std::string>{r.h.root() + "\\plugins\\shop\\config.php"});
  EXPECT_EQ(TargetFilesSuccessDetail(r.h.run),
            "Files changed: 1, 1 block inserted\r\n  plugins/shop/config.php: copied, 1 block");
  // Kept in a copy, because the second run sets lastBackupName to empty when it has nothing to
  // back up.
  const std::string firstBackup = r.h.run.lastBackupName;
  EXPECT_FALSE(firstBackup.empty());

  // The second run makes the same file again: nothing is asked, written or backed up.
  r.Answer(ExistingFileAnswer::kQuit);
  // Notes and written files pile up over the runs of one harness, so both are emptied to see the
  // second run alone. The copy statistics need no such step: they start anew with each run, as the
  // single entry below shows.
  r.h.ui.notes.clear();
  r.h.commit.written.clear();
  ASSERT_EQ(r.RunIt(), RunOutcome::kSuccess) << r.h.LastBoxText();
  EXPECT_EQ(r.Now(), after);
  EXPECT_EQ(r.asked, std::vector<std::string>{});
  EXPECT_EQ(r.h.commit.written, std::vector<std::string>{});
  EXPECT_EQ(r.h.run.lastBackupName, "");
  ASSERT_EQ(r.h.run.Get<CopyStatistics>().copies.size(), 1u);
  EXPECT_EQ(r.h.run.Get<CopyStatistics>().copies[0].result, CopyAction::Result::kSame);
  ASSERT_EQ(r.h.ui.notes.size(), 1u);
  EXPECT_NE(r.h.ui.notes[0].find("CopyFile at line 3 of " + r.cmd + ": plugins/shop/config.php"
                                 " holds already what this run makes of"),
            std::string::npos)
      << r.h.ui.notes[0];

  // Restoring the first run's backup takes the copy and its folders away.
  DiskFolderOps disk;
  // The restore must remove the folders plugins and plugins/shop as well as the file, since before
  // holds neither.
  const RestoreOutcome restored = RestoreBackup(disk, r.h.backups, r.h.journal, firstBackup, false);
  EXPECT_EQ(restored.conflicts, std::vector<std::string>{});
  EXPECT_EQ(r.Now(), r.before);
}

// An undo takes a copy away with the folders it made, where nobody changed it since, keeps one
// edited since, and its own backup brings the copy back.
TEST(CopyFile, AnUndoRemovesAnUnchangedCopyKeepsAnEditedOneAndCanBeUndoneInTurn) {
  DiskFolderOps disk;
  {
    CopyRig r;
    ASSERT_EQ(r.RunIt(), RunOutcome::kSuccess) << r.h.LastBoxText();
    const auto installed = r.Now();
    // The undo makes a backup of its own, named in undone.backupName. Undoing that one in turn
    // must bring back the copy with its folders, exactly as the first run left them.
    const UndoOutcome undone = UndoRun(disk, r.h.backups, r.h.journal, r.h.run.lastBackupName);
    EXPECT_EQ(undone.conflicts, std::vector<UndoConflict>{});
    EXPECT_EQ(undone.kept, std::vector<std::string>{});
    EXPECT_EQ(undone.files, std::vector<std::string>{"plugins/shop/config.php"});
    EXPECT_EQ(r.Now(), r.before);
    const UndoOutcome redone = UndoRun(disk, r.h.backups, r.h.journal, undone.backupName);
    EXPECT_EQ(redone.conflicts, std::vector<UndoConflict>{});
    EXPECT_EQ(r.Now(), installed);
  }
  {
    CopyRig r;
    ASSERT_EQ(r.RunIt(), RunOutcome::kSuccess) << r.h.LastBoxText();
    // Edits the copy after the run. The undo must then leave the file alone and list it under
    // kept, not under conflicts, so that the user's change is not lost.
    r.h.Write("plugins/shop/config.php", "<?php\n// mine\n");
    const auto edited = r.Now();
    const UndoOutcome undone = UndoRun(disk, r.h.backups, r.h.journal, r.h.run.lastBackupName);
    EXPECT_EQ(undone.conflicts, std::vector<UndoConflict>{});
    EXPECT_EQ(undone.kept, std::vector<std::string>{"plugins/shop/config.php"});
    EXPECT_EQ(r.Now(), edited);
  }
}

TEST(CopyFile, ATargetWithOtherBytesIsAskedAboutAndAnsweredAsTold) {
  struct Case {
    ExistingFileAnswer answer;
    RunOutcome outcome;
    bool replaced;
  };
  // Only Replace changes the file. Skip leaves it and still lets the run succeed, while Quit fails
  // the run, so both must end with the edited tree.
  const Case cases[] = {
      {ExistingFileAnswer::kReplace, RunOutcome::kSuccess, true},
      {ExistingFileAnswer::kSkip, RunOutcome::kSuccess, false},
      {ExistingFileAnswer::kQuit, RunOutcome::kFailed, false},
  };
  for (const Case& c : cases) {
    CopyRig r;
    r.h.Write("plugins/shop/config.php", "<?php\n// mine\n");
    const auto edited = r.Now();
    r.Answer(c.answer);
    EXPECT_EQ(r.RunIt(), c.outcome) << r.h.LastBoxText();
    // Exactly one question, although both the CopyFile and the Insert name the file. The question
    // carries the path with backslashes after the root, the error text below the same path with
    // slashes.
    EXPECT_EQ(r.asked, std::vector<std::string>{r.h.root() + "\\plugins\\shop\\config.php"});
    auto expected = edited;
    if (c.replaced) expected["plugins/shop/config.php"] = kFilled;
    EXPECT_EQ(r.Now(), expected);
    // Only Quit leaves a failure to look at; the other two answers end in success.
    if (c.answer == ExistingFileAnswer::kQuit) {
      EXPECT_EQ(r.h.run.stats.failure->description,
                "File already exists with other content (" + r.h.root() +
                    "/plugins/shop/config.php)");
    }
  }
}

// Covers two ways to find the bytes already there: same.php holds them before the run, and
// new/a.php gets them from an earlier statement of the same run.
TEST(CopyFile, TheSameBytesAreLeftAloneAndTheCopyCanBeNamedTwice) {
  CopyRig r;
  r.h.Write("plugins/shop/same.php", "<?php\n// SETTINGS\n");
  const auto found = r.Now();
  r.Answer(ExistingFileAnswer::kQuit);
  // The last two targets, "new\a.php" and "new/./a.php", are one file once the slashes and the dot
  // step are resolved. The first of them creates it, the second finds its own bytes and counts as
  // the same.
  const std::string cmd = r.h.dir.Write(
      "addon/same.tbt",
      Proc({"CopyFile(\"files\\config.php\", \"plugins\\shop\\same.php\")",
            "CopyFile(\"files\\config.php\", \"new\\a.php\")",
            "CopyFile(\"files\\config.php\", \"new/./a.php\")"}));
  ASSERT_EQ(r.h.Process(cmd, r.h.root()), RunOutcome::kSuccess) << r.h.LastBoxText();
  EXPECT_EQ(r.asked, std::vector<std::string>{});
  auto expected = found;
  expected["new"] = "<folder>";
  expected["new/a.php"] = "<?php\n// SETTINGS\n";
  EXPECT_EQ(r.Now(), expected);
  const auto& copies = r.h.run.Get<CopyStatistics>().copies;
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0].result, CopyAction::Result::kSame);
  EXPECT_EQ(copies[1].result, CopyAction::Result::kCreated);
  EXPECT_EQ(copies[2].result, CopyAction::Result::kSame);
  // An equal index shows that both spellings share one target entry, so the file is not held
  // twice.
  EXPECT_EQ(copies[1].targetIndex, copies[2].targetIndex);
}

TEST(CopyFile, RefusesWhatInsertRefusesAndASourceThatIsNoFile) {
  CopyRig r;
  // Prepares the obstacles: a file where a target needs a folder, a link inside the project that
  // leads out of it, and a folder where a source file is expected.
  r.h.Write("a-file", "x\n");
  fs::create_directories(r.h.dir.path() / "elsewhere");
  fs::create_directory_symlink(r.h.dir.path() / "elsewhere", r.h.dir.path() / "project/out");
  fs::create_directories(r.h.dir.path() / "addon/files/folder");
  const std::string root = r.h.root();
  const std::string source = r.h.dir.str() + "/addon\\files/config.php";
  struct Case {
    const char* statement;
    std::string error;
  };
  // Three targets leave the root in different ways: by a plain "..", through the link "out", and
  // by "new\..\..\x.php", which goes down one folder and up two. The errors show the path with
  // slashes but with its dot steps unresolved, so users recognise what they wrote.
  const Case cases[] = {
      {"CopyFile(\"files\\missing.php\", \"x.php\")",
       "File does not exist (" + r.h.dir.str() + "/addon/files/missing.php)"},
      {"CopyFile(\"files\\folder\", \"x.php\")",
       "File is not a regular file (" + r.h.dir.str() + "/addon/files/folder)"},
      {"CopyFile(\"files/config.php\", \"..\\x.php\")",
       "File is outside the root path (" + root + "/../x.php)"},
      {"CopyFile(\"files/config.php\", \"out\\x.php\")",
       "File is outside the root path (" + root + "/out/x.php)"},
      {"CopyFile(\"files/config.php\", \"new\\..\\..\\x.php\")",
       "File is outside the root path (" + root + "/new/../../x.php)"},
      {"CopyFile(\"files/config.php\", \"a-file\\x.php\")",
       "File cannot be created, its folder is a file (" + root + "/a-file)"},
      {"CopyFile(\"files/config.php\")", "Wrong Number of Argument in CopyFile"},
  };
  (void)source;
  for (const Case& c : cases) {
    const auto found = r.Now();
    const std::string cmd = r.h.dir.Write("addon/bad.tbt", Proc({c.statement}));
    EXPECT_EQ(r.h.Process(cmd, root), RunOutcome::kFailed) << c.statement;
    // An ASSERT, because the next line reads through failure and must not do so when it is empty.
    ASSERT_TRUE(r.h.run.stats.failure) << c.statement;
    EXPECT_EQ(r.h.run.stats.failure->description, c.error) << c.statement;
    EXPECT_EQ(r.Now(), found) << c.statement;
    // The targets with ".." would land beside the project and the one through the link in
    // elsewhere. The snapshot of the project covers neither place, so both are looked at
    // separately.
    EXPECT_FALSE(fs::exists(r.h.dir.path() / "x.php")) << c.statement;
    EXPECT_TRUE(fs::is_empty(r.h.dir.path() / "elsewhere")) << c.statement;
  }
}

TEST(CopyFile, ARunThatFailsLaterOrADryRunLeavesNoFileAndNoFolder) {
  CopyRig r;
  // The CopyFile is valid and the failure comes from the Insert after it, whose file does not
  // exist. The copy and its two folders must then be absent, since a run takes effect as a whole
  // or not at all.
  const std::string failing = r.h.dir.Write(
      "addon/failing.tbt",
      Proc({"CopyFile(\"files/config.php\", \"plugins\\shop\\config.php\")",
            "Insert(Above, EOF, \"missing.php\", \"END\")", "x", "END"}));
  EXPECT_EQ(r.h.Process(failing, r.h.root()), RunOutcome::kFailed);
  EXPECT_EQ(r.Now(), r.before);

  std::vector<WrittenTargetFile> seen;
  // Turns the next run into a dry run. The callback still receives the files as they would be
  // written, so the result can be checked without touching the disk.
  r.h.run.options.writeTargetFiles = false;
  r.h.run.options.For<TargetFileOptions>().onTargetFilesWritten =
      [&seen](const std::vector<WrittenTargetFile>& files) { seen = files; };
  ASSERT_EQ(r.RunIt(), RunOutcome::kSuccess) << r.h.LastBoxText();
  EXPECT_EQ(r.Now(), r.before);
  ASSERT_EQ(seen.size(), 1u);
  // For a file that does not exist yet, the old content is empty and created tells it apart from
  // an existing empty file. The new content already includes the Insert's block.
  EXPECT_TRUE(seen[0].created);
  EXPECT_EQ(seen[0].oldContent, "");
  EXPECT_EQ(seen[0].newContent, kFilled);
}

// The expected modes are the source's bits plus write for the owner, less the umask 022. For 0555
// that is 0755, and for 0444 it is 0644; 0750 stays as it is because the umask takes nothing from
// it.
TEST(CopyFile, TheCopyKeepsTheSourcesExecuteBitsLessTheUmaskAndIsTheOwnersToWrite) {
  const struct {
    fs::perms source;
    mode_t copy;
  } cases[] = {
      {fs::perms(0750), 0750},
      {fs::perms(0444), 0644},  // a read-only source: the copy is a file of the project now
      {fs::perms(0555), 0755},
  };
  for (const auto& c : cases) {
    CopyRig r;
    const fs::path script = r.h.dir.path() / "addon/files/run.sh";
    r.h.dir.Write("addon/files/run.sh", "#!/bin/sh\n");
    fs::permissions(script, c.source);
    // The umask belongs to the whole process, so it is fixed here to make the modes predictable
    // wherever the test runs.
    const mode_t old = ::umask(022);
    const std::string cmd =
        r.h.dir.Write("addon/script.tbt", Proc({"CopyFile(\"files/run.sh\", \"bin\\run.sh\")"}));
    // The outcome is stored and checked only after the old umask is back. A failing ASSERT leaves
    // the function at once and would otherwise pass 022 on to later tests.
    const RunOutcome outcome = r.h.Process(cmd, r.h.root());
    ::umask(old);
    ASSERT_EQ(outcome, RunOutcome::kSuccess) << r.h.LastBoxText();
    struct stat st {};
    ASSERT_EQ(::stat((r.h.dir.path() / "project/bin/run.sh").c_str(), &st), 0);
    // The mask 07777 drops the file type from st_mode and keeps the permission and special bits,
    // so an unexpected set-user-ID bit would fail too.
    EXPECT_EQ(st.st_mode & 07777, c.copy) << std::oct << static_cast<int>(c.source);
    ASSERT_EQ(::stat((r.h.dir.path() / "project/bin").c_str(), &st), 0);
    struct stat parent {};
    ASSERT_EQ(::stat((r.h.dir.path() / "project").c_str(), &parent), 0);
    // A new folder takes its parent's mode without write for group and others, and its owner
    // always gets full access. A parent of 0775 gives 0755, and a parent of 0700 gives 0700.
    EXPECT_EQ(st.st_mode & 07777, (parent.st_mode & 0755) | 0700);
  }
}

}  // namespace
