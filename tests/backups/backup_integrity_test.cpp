// Backups that cannot be wrong: files with other names are split from them, a changed copy is
// refused, a manifest that is not whole is known as such.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/BackupManifest.h"
#include "backups/JournalledCommit.h"
#include "backups/Restore.h"
#include "interpreter/ScriptError.h"

namespace {

namespace fs = std::filesystem;

// The inodes of every regular file below the folder.
std::set<ino_t> InodesBelow(const fs::path& folder) {
  std::set<ino_t> inodes;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) inodes.insert(st.st_ino);
  }
  return inodes;
}

bool ShareAnInode(const fs::path& a, const fs::path& b) {
  const std::set<ino_t> x = InodesBelow(a);
  for (const ino_t inode : InodesBelow(b)) {
    if (x.count(inode) != 0) return true;
  }
  return false;
}

void Overwrite(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(HardLinks, AFileWithOtherNamesGetsOneOfItsOwnAndTheCopyStaysAsItWas) {
  // A copy made with cp -al: each of its files is a second name of the project's.
  RunHarness h;
  const ThreeFileProject p(h);
  const fs::path copy = h.dir.path() / "copy";
  fs::create_directories(copy / "sub");
  for (const char* name : {"1.php", "sub/2.php", "3.php"}) {
    fs::create_hard_link(h.dir.path() / "project" / name, copy / name);
  }
  ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
  EXPECT_EQ(h.SnapshotProject(), p.after);
  EXPECT_EQ(Snapshot(copy), p.before);
  EXPECT_FALSE(ShareAnInode(h.dir.path() / "project", copy));
  EXPECT_NE(h.LastBoxText().find(h.root() + "\\sub\\2.php had 2 names; it now has one of its own"),
            std::string::npos)
      << h.LastBoxText();
  // The backup is a copy: the other copy changing in place later cannot change it.
  EXPECT_FALSE(ShareAnInode(h.backups.folder(), copy));
  Overwrite(copy / "1.php", "changed by someone else\r\n");
  DiskFolderOps disk;
  RestoreBackup(disk, h.backups, h.journal, h.run.lastBackupName, false);
  EXPECT_EQ(h.SnapshotProject(), p.before);
  EXPECT_FALSE(ShareAnInode(h.dir.path() / "project", h.backups.folder()));
}

TEST(HardLinks, ARestoredFileSharesNoInodeWithAKeptBackup) {
  // A recovery that keeps its backup (a file changed since) used to link the originals back,
  // so that the next run's rewrite in place changed the backup's "original" as well; and the
  // backup of a file never replaced was the file itself.
  std::vector<std::string> clean;
  {
    RunHarness c;
    const ThreeFileProject q(c);
    c.RunCmd(q.cmd);
    clean = c.fs.log;
  }
  for (const char* cutAt : {"RenameAt 3.php", "CreateFileAt done"}) {
    RunHarness h;
    const ThreeFileProject p(h);
    h.fs.crashAt = StepOf(clean, cutAt);
    ASSERT_GT(h.fs.crashAt, 0);
    h.RunCmd(p.cmd);
    ASSERT_TRUE(h.fs.crashed);
    // Changed by someone else meanwhile (a new file, as an editor makes it).
    fs::remove(h.root() + "/sub/2.php");
    h.Write("sub/2.php", "changed since\r\n");
    const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
    ASSERT_EQ(recovered.size(), 1u) << cutAt;
    EXPECT_EQ(recovered[0].leftAsFound, std::vector<std::string>{"sub/2.php"}) << cutAt;
    EXPECT_EQ(h.Read("1.php"), p.before.at("1.php")) << cutAt;
    EXPECT_EQ(h.Read("3.php"), p.before.at("3.php")) << cutAt;
    EXPECT_FALSE(ShareAnInode(h.dir.path() / "project", h.backups.folder())) << cutAt;
  }
}

// A finished run of the three files whose backup is then changed in one way or another.
class DamagedBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(h.RunCmd(p.cmd), RunOutcome::kSuccess);
    backup = h.backups.folder() + "/" + h.run.lastBackupName;
  }
  RunHarness h;
  const ThreeFileProject p{h};
  std::string backup;
  DiskFolderOps disk;
};

TEST_F(DamagedBackup, AChangedOriginalIsRefusedByTheRestoreNamingIt) {
  // Changed in place (the copy is a link: a new file of the same name is what an editor makes).
  fs::remove(backup + "/files/sub/2.php");
  Overwrite(backup + "/files/sub/2.php", "2\r\nnot the original\r\n");
  for (const bool force : {false, true}) {
    try {
      RestoreBackup(disk, h.backups, h.journal, h.run.lastBackupName, force);
      ADD_FAILURE() << "restored a changed backup";
    } catch (const RunFailure& failure) {
      EXPECT_NE(failure.description().find("its copy of " + h.root() + "/sub/2.php"),
                std::string::npos)
          << failure.description();
      EXPECT_NE(failure.description().find("Nothing was restored."), std::string::npos);
    }
    EXPECT_EQ(h.SnapshotProject(), p.after);
  }
}

TEST_F(DamagedBackup, AManifestCutAtALineEndOrEmptiedIsNoManifest) {
  DiskFolderOps disk;
  const std::string manifest = backup + "/manifest";
  std::ifstream in(manifest, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Every cut at a line end, the empty one among them, every cut inside the last line (the
  // whole text but its last line end too), and one line more.
  std::vector<std::string> bad;
  for (std::size_t at = text.find('\n'); at + 1 < text.size(); at = text.find('\n', at + 1)) {
    bad.push_back(text.substr(0, at + 1));
  }
  for (std::size_t at = text.rfind('\n', text.size() - 2) + 2; at < text.size(); ++at) {
    bad.push_back(text.substr(0, at));
  }
  bad.push_back("");
  bad.push_back(text + "file: 0644 " + std::string(64, 'a') + " " + std::string(64, 'b') +
                " link extra.php\n");
  ASSERT_GT(bad.size(), 5u);
  for (const std::string& cut : bad) {
    Overwrite(manifest, cut);
    EXPECT_THROW(h.backups.ReadManifest(disk, h.run.lastBackupName), RunFailure) << cut;
    EXPECT_THROW(RestoreBackup(disk, h.backups, h.journal, h.run.lastBackupName, true),
                 RunFailure)
        << cut;
    EXPECT_EQ(h.SnapshotProject(), p.after);
  }
  Overwrite(manifest, text);
  EXPECT_EQ(h.backups.ReadManifest(disk, h.run.lastBackupName).files.size(), 3u);
}

TEST_F(DamagedBackup, ALineChangedSinceIsRefusedByTheEndHash) {
  DiskFolderOps disk;
  const std::string manifest = backup + "/manifest";
  std::ifstream in(manifest, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each still a manifest line by line: another procedure's name, another original's hash.
  const std::size_t proc = text.find("\nprocedure: ");
  const std::size_t hash = text.find("\nfile: ");
  ASSERT_NE(proc, std::string::npos);
  ASSERT_NE(hash, std::string::npos);
  for (const std::size_t at : {proc + 12, hash + 12}) {
    std::string changed = text;
    changed[at] = changed[at] == 'a' ? 'b' : 'a';
    Overwrite(manifest, changed);
    EXPECT_THROW(h.backups.ReadManifest(disk, h.run.lastBackupName), RunFailure) << changed;
  }
  Overwrite(manifest, text);
  EXPECT_EQ(h.backups.ReadManifest(disk, h.run.lastBackupName).files.size(), 3u);
}

// A mode is octal digits that 32 bits hold, as the commit writes it; the C library would also
// have taken a sign, blanks and a number too large, and read "-1" as every bit set.
TEST(DamagedManifest, AFileModeIsOctalDigitsOnly) {
  BackupManifest m;
  m.realRoot = "/srv/shop";
  m.tempTag = "t";
  m.files.push_back(BackupEntry{"a.php", 0644, std::string(64, 'a'), std::string(64, 'b')});
  const std::string text = FormatManifest(m);
  ASSERT_EQ(ParseManifest(text, "b").files.at(0).mode, 0644u);
  const std::string written = "file: 0644 ";
  const std::size_t at = text.find(written);
  ASSERT_NE(at, std::string::npos);
  const struct {
    const char* text;
    std::optional<std::uint32_t> mode;  // nullopt: refused
  } cases[] = {
      {"644", 0644u},        {"37777777777", 0xffffffffu}, {"+644", {}},  {"-1", {}},
      {"\t644", {}},         {"0x1a4", {}},                {"0648", {}},  {"40000000000", {}},
  };
  for (const auto& c : cases) {
    // The first version has no end line: its hash would refuse any change.
    std::string changed = text.substr(0, text.find("end: "));
    changed.replace(at + 6, 4, c.text);
    changed.replace(0, changed.find('\n'), "Patchloom backup 1");
    if (c.mode) {
      EXPECT_EQ(ParseManifest(changed, "b").files.at(0).mode, *c.mode) << c.text;
    } else {
      EXPECT_THROW(ParseManifest(changed, "b"), RunFailure) << c.text;
    }
  }
}

TEST(DamagedRecovery, AnUnfinishedCommitWithAChangedOriginalRefusesThatFile) {
  RunHarness c;
  const ThreeFileProject q(c);
  c.RunCmd(q.cmd);
  RunHarness h;
  const ThreeFileProject p(h);
  h.fs.crashAt = StepOf(c.fs.log, "CreateFileAt done");
  h.RunCmd(p.cmd);
  ASSERT_TRUE(h.fs.crashed);
  DiskFolderOps disk;
  const std::string name = h.backups.Names(disk).at(0);
  const std::string copy = h.backups.folder() + "/" + name + "/files/1.php";
  fs::remove(copy);
  Overwrite(copy, "1\r\ntampered\r\n");

  const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].damaged, std::vector<std::string>{"1.php"});
  EXPECT_TRUE(RecoveryFailed(recovered[0]));
  EXPECT_NE(DescribeRecovery(recovered[0]).find("does not match the original's hash"),
            std::string::npos);
  EXPECT_EQ(h.Read("1.php"), p.after.at("1.php"));  // not the tampered text
  EXPECT_EQ(h.Read("3.php"), p.before.at("3.php"));
  // Kept for the user to look at, and not reported again.
  EXPECT_TRUE(RecoverAsNextStart(h.backups).empty());
}

TEST(DamagedRecovery, AnEmptyOrCutManifestIsReportedOnceAndRemoved) {
  for (const bool empty : {true, false}) {
    RunHarness c;
    const ThreeFileProject q(c);
    c.RunCmd(q.cmd);
    RunHarness h;
    const ThreeFileProject p(h);
    h.fs.crashAt = StepOf(c.fs.log, "RenameAt 1.php");
    h.RunCmd(p.cmd);
    ASSERT_TRUE(h.fs.crashed);
    DiskFolderOps disk;
    const std::string name = h.backups.Names(disk).at(0);
    const std::string manifest = h.backups.folder() + "/" + name + "/manifest";
    std::ifstream in(manifest, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    Overwrite(manifest, empty ? "" : text.substr(0, text.rfind("file: ")));

    const std::vector<RecoveredCommit> recovered = RecoverAsNextStart(h.backups);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_TRUE(RecoveryFailed(recovered[0]));
    EXPECT_NE(DescribeRecovery(recovered[0]).find("whose manifest is incomplete or damaged"),
              std::string::npos)
        << DescribeRecovery(recovered[0]);
    EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{});
    EXPECT_TRUE(RecoverAsNextStart(h.backups).empty());
  }
}

}  // namespace
