// Which backups the store keeps, and that keeping them costs a run nothing: no manifest of
// another run is read, and nothing is removed before the run's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "BackupTestSupport.h"
#include "backups/BackupIndex.h"
#include "backups/BackupRetention.h"
#include "backups/DiskFolderOps.h"
#include "backups/JournalledCommit.h"
#include "interpreter/ScriptError.h"

namespace {

namespace fs = std::filesystem;

// The command file that adds `line` at the end of a.php.
std::string AddToA(const std::string& line) {
  return Proc({"Insert(Above, EOF, \"a.php\", \"//END\")", line, "//END"});
}

// Runs that each change a.php, whose original holds `bytes` bytes before every run; returns the
// backups they made, oldest first.
std::vector<std::string> RunsOfA(RunHarness& h, int runs, std::size_t bytes = 10) {
  std::vector<std::string> made;
  for (int i = 0; i < runs; ++i) {
    h.Write("a.php", std::string(bytes - 2, 'a') + "\r\n");
    EXPECT_EQ(h.RunCmd(AddToA("x" + std::to_string(i))), RunOutcome::kSuccess) << h.LastBoxText();
    made.push_back(h.run.lastBackupName);
  }
  return made;
}

bool ReadsAManifest(const std::vector<std::string>& log) {
  return std::find(log.begin(), log.end(), "ReadAt manifest") != log.end();
}

TEST(Retention, TheSizeLimitRemovesTheOldestButNeverTheNewest) {
  struct Case {
    const char* maxSize;
    std::vector<int> kept;  // of five runs of 1,000 bytes each, oldest 0
  };
  const Case cases[] = {
      {"2500", {4, 3}},          // two fit
      {"3000", {4, 3, 2}},       // exactly at the limit
      {"100", {4}},              // the newest stays though it alone is over
      {"1K", {4}},               // KiB: 1,024 bytes
      {"0", {4, 3, 2, 1, 0}},    // no limit
      {"lots", {4, 3, 2, 1, 0}}  // not a size: 2 GiB
  };
  for (const Case& c : cases) {
    RunHarness h;
    h.settings.Write("Backups", "MaxSize", c.maxSize);
    const std::vector<std::string> made = RunsOfA(h, 5, 1000);
    std::vector<std::string> expected;
    for (const int i : c.kept) expected.push_back(made[i]);
    DiskFolderOps disk;
    EXPECT_EQ(h.backups.Names(disk), expected) << c.maxSize;
  }
}

TEST(Retention, MaxSizeTakesBytesOrASuffix) {
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"", kDefaultBackupsMaxSize},
      {"0", 0},
      {"12345", 12345},
      {"12K", 12u << 10},
      {"5M", 5u << 20},
      {"3G", std::uint64_t{3} << 30},
      {"-1", kDefaultBackupsMaxSize},
      {"2 G", kDefaultBackupsMaxSize},
      {"2GB", kDefaultBackupsMaxSize},
      {"G", kDefaultBackupsMaxSize},
      {"99999999999999999999", kDefaultBackupsMaxSize},
      // The largest size 64 bits hold with the suffix, and one more, which would wrap to 0.
      {"17179869183G", std::uint64_t{17179869183} << 30},
      {"17179869184G", kDefaultBackupsMaxSize},
      {"18014398509481984K", kDefaultBackupsMaxSize},
      {"+5", kDefaultBackupsMaxSize},
      {" 5", kDefaultBackupsMaxSize},
  };
  for (const auto& [text, bytes] : cases) {
    MemorySettingsStore settings;
    settings.Write("Backups", "MaxSize", text);
    EXPECT_EQ(BackupsMaxSize(settings), bytes) << text;
  }
}

// Keep is read as the C library reads a number: blanks and a "+" before it, nothing after it,
// and a number too large for a long is the largest one.
TEST(Retention, KeepTakesAWholeNumberOfAtLeastOne) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"1", 1},
      {"7", 7},
      {" \t7", 7},
      {"+7", 7},
      {"007", 7},
      {"99999999999999999999", static_cast<std::size_t>(std::numeric_limits<long>::max())},
      {"0", kDefaultBackupsKept},
      {"-7", kDefaultBackupsKept},
      {"+-7", kDefaultBackupsKept},
      {"+ 7", kDefaultBackupsKept},
      {"7 ", kDefaultBackupsKept},
      {"7x", kDefaultBackupsKept},
      {"0x10", kDefaultBackupsKept},
      {"+", kDefaultBackupsKept},
      {"", kDefaultBackupsKept},
  };
  for (const auto& [text, kept] : cases) {
    MemorySettingsStore settings;
    settings.Write("Backups", "Keep", text);
    EXPECT_EQ(BackupsToKeep(settings), kept) << text;
  }
}

TEST(Retention, NothingGoesBeforeTheReportAndNoOtherManifestIsRead) {
  RunHarness h;
  h.settings.Write("Backups", "Keep", "2");
  const std::vector<std::string> made = RunsOfA(h, 3);
  DiskFolderOps disk;
  ASSERT_EQ(h.backups.Names(disk), (std::vector<std::string>{made[2], made[1]}));

  // The run alone, as far as its report: the backup beyond the two is still there.
  h.fs.log.clear();
  h.Write("a.php", "a\r\n");
  h.cmdPath = h.dir.Write("cmd.tbt", AddToA("y"));
  ASSERT_EQ(ProcessCmdFile(h.run, h.cmdPath, h.root()), RunOutcome::kSuccess);
  const std::string newest = h.run.lastBackupName;
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{newest, made[2], made[1]}));
  EXPECT_FALSE(ReadsAManifest(h.fs.log));

  // Then the retention, from the index and the new backup's summary.
  KeepBackupsWithinLimits(h.fs, h.backups, h.settings);
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{newest, made[2]}));
  EXPECT_FALSE(ReadsAManifest(h.fs.log));

  // The list reads no manifest either, and says what each manifest would.
  h.fs.log.clear();
  const std::vector<BackupSummary> listed = ListBackups(h.fs, h.backups);
  EXPECT_FALSE(ReadsAManifest(h.fs.log));
  const std::vector<BackupSummary> read = h.backups.List(disk);
  ASSERT_EQ(listed.size(), read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(listed[i].name, read[i].name);
    EXPECT_EQ(listed[i].state, read[i].state);
    EXPECT_EQ(listed[i].fileCount, read[i].manifest.files.size());
    EXPECT_EQ(listed[i].bytes, i == 0 ? 3u : 10u);  // the originals: "a" and a line break, then 10
    EXPECT_EQ(listed[i].manifest.realRoot, read[i].manifest.realRoot);
    EXPECT_EQ(listed[i].manifest.rootPath, read[i].manifest.rootPath);
    EXPECT_EQ(listed[i].manifest.cmdFilePath, read[i].manifest.cmdFilePath);
    EXPECT_EQ(listed[i].manifest.procName, read[i].manifest.procName);
    EXPECT_EQ(listed[i].manifest.time, read[i].manifest.time);
  }
}

TEST(Retention, BackupsFromBeforeSummariesAreLearntOnceFromTheirFolders) {
  RunHarness h;
  const std::vector<std::string> made = RunsOfA(h, 3);
  // A store as an older version left it: no index, no summaries.
  const fs::path store = h.backups.folder();
  fs::remove(store / "index");
  for (const std::string& name : made) ASSERT_TRUE(fs::remove(store / name / "summary"));

  DiskFolderOps disk;
  const std::vector<BackupSummary> listed = ListBackups(disk, h.backups);
  ASSERT_EQ(listed.size(), 3u);
  for (const BackupSummary& b : listed) {
    EXPECT_EQ(b.fileCount, 1u) << b.name;
    EXPECT_EQ(b.bytes, 10u) << b.name;
    EXPECT_EQ(b.manifest.procName, "P") << b.name;
  }

  h.settings.Write("Backups", "Keep", "2");
  KeepBackupsWithinLimits(h.fs, h.backups, h.settings);
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{made[2], made[1]}));
  // From then on the index knows them.
  h.fs.log.clear();
  const std::vector<std::string> next = RunsOfA(h, 1);
  EXPECT_FALSE(ReadsAManifest(h.fs.log));
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{next[0], made[2]}));
}

// Folder operations of the disk that fail every removal of a file after the first `allowed`,
// as a crash in the middle of deleting a backup would leave it.
class RemovalsCutShort : public DiskFolderOps {
 public:
  explicit RemovalsCutShort(int allowed) : allowed_(allowed) {}
  void RemoveAt(FolderHandle folder, const std::string& name) override {
    if (allowed_-- <= 0) RaiseScriptError("Sys", "cut short");
    DiskFolderOps::RemoveAt(folder, name);
  }

 private:
  int allowed_;
};

TEST(Retention, ABackupWhoseDeletionIsCutShortCountsNoMoreAndGoesAtTheNextEmptying) {
  RunHarness h;
  const std::vector<std::string> made = RunsOfA(h, 3);
  h.settings.Write("Backups", "Keep", "1");
  RemovalsCutShort cut(1);
  KeepBackupsWithinLimits(cut, h.backups, h.settings);
  DiskFolderOps disk;
  const fs::path trash = fs::path(h.backups.folder()) / kBackupTrashFolder;
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{made[2]}));
  EXPECT_EQ(ListBackups(disk, h.backups).size(), 1u);
  EXPECT_EQ(ReadBackupIndex(disk, h.backups).size(), 1u);
  EXPECT_TRUE(fs::exists(trash / made[0]) || fs::exists(trash / made[1]));

  EmptyBackupTrash(disk, h.backups);
  EXPECT_TRUE(fs::is_empty(trash));
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{made[2]}));
}

TEST(Retention, LaterLeavesTheFilesOfTheBackupsThatGoInTheTrash) {
  RunHarness h;
  const std::vector<std::string> made = RunsOfA(h, 2);
  h.settings.Write("Backups", "Keep", "1");
  DiskFolderOps disk;
  EXPECT_TRUE(KeepBackupsWithinLimits(disk, h.backups, h.settings, TrashEmptying::kLater));
  const fs::path trash = fs::path(h.backups.folder()) / kBackupTrashFolder;
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{made[1]}));
  EXPECT_TRUE(fs::exists(trash / made[0] / "done"));
  EXPECT_FALSE(KeepBackupsWithinLimits(disk, h.backups, h.settings, TrashEmptying::kLater));
  EmptyBackupTrash(disk, h.backups);
  EXPECT_TRUE(fs::is_empty(trash));
}

TEST(Retention, AnUnfinishedBackupIsNeverRemoved) {
  RunHarness h;
  // A run on another root that has not finished, as far as the store can tell (it may be
  // running in another program; one on this root would be undone by the next run here):
  // every limit is exceeded, and still it stays for the recovery.
  RunHarness other;
  const std::vector<std::string> first = RunsOfA(other, 1);
  fs::copy(fs::path(other.backups.folder()) / first[0], fs::path(h.backups.folder()) / first[0],
           fs::copy_options::recursive);
  ASSERT_TRUE(fs::remove(fs::path(h.backups.folder()) / first[0] / "done"));
  h.settings.Write("Backups", "Keep", "1");
  h.settings.Write("Backups", "MaxSize", "1");
  const std::vector<std::string> made = RunsOfA(h, 3);
  DiskFolderOps disk;
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{made[2], first[0]}));
}

TEST(Retention, AnIndexThatLiesAboutAFolderThatIsGoneIsMended) {
  RunHarness h;
  h.settings.Write("Backups", "Keep", "2");
  const std::vector<std::string> made = RunsOfA(h, 2);
  const fs::path store = h.backups.folder();
  fs::remove_all(store / made[0]);  // removed behind the index's back
  const std::vector<std::string> next = RunsOfA(h, 1);
  DiskFolderOps disk;
  EXPECT_EQ(h.backups.Names(disk), (std::vector<std::string>{next[0], made[1]}));
  const auto index = ReadBackupIndex(disk, h.backups);
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(index.count(made[0]), 0u);
}

TEST(Retention, IndexLinesKeepEveryByteOfTheirFields) {
  BackupIndexEntry e{
      "2024-05-06_07-08-09-3", 12, 34567, "/r\toot\n\\x", "C:\\site", "cmd \x01.tbt", "Proc\x7f",
      "2024-05-06 07:08:09"};
  std::string line = FormatIndexLine(e);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7);
  line.pop_back();
  const auto back = ParseIndexLine(line);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->name, e.name);
  EXPECT_EQ(back->files, e.files);
  EXPECT_EQ(back->bytes, e.bytes);
  EXPECT_EQ(back->realRoot, e.realRoot);
  EXPECT_EQ(back->rootPath, e.rootPath);
  EXPECT_EQ(back->cmdFilePath, e.cmdFilePath);
  EXPECT_EQ(back->procName, e.procName);
  EXPECT_EQ(back->time, e.time);
  for (const char* bad :
       {"", "2024-05-06_07-08-09\t1\t2\t/r\tx\ty\tz", "not-a-name\t1\t2\t/r\tx\ty\tz\tt",
        "2024-05-06_07-08-09\t1\t-2\t/r\tx\ty\tz\tt",
        "2024-05-06_07-08-09\t1\t2\t/r\\q\tx\ty\tz\tt"}) {
    EXPECT_FALSE(ParseIndexLine(bad).has_value()) << bad;
  }
}

}  // namespace
