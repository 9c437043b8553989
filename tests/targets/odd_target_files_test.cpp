// Target files that are no text file: folders, FIFOs, devices, loops of links, huge files. Each
// fails the run with a clear report, opens nothing that could block and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TargetTestSupport.h"
#include "backups/DiskFolderOps.h"
#include "interpreter/FileFailures.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"

namespace {

namespace fs = std::filesystem;

// A file of `size` bytes that takes no room on the disk.
void MakeSparse(const fs::path& path, std::uint64_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(size)), 0);
  std::fclose(f);
}

struct OddTarget {
  const char* name;         // the test case
  const char* fileName;     // as the Insert statement names it
  const char* description;  // with {path} for the full path
};

class OddTargetRun : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Write("a.php", T("a¶MARK¶"));
    const fs::path root = h.root();
    fs::create_directory(root / "folder");
    ASSERT_EQ(::mkfifo((root / "fifo.php").c_str(), 0600), 0);
    // A device of its own inside the root where the system allows it (as root); a link to one
    // outside is refused before anything is looked at.
    hasDevice = ::mknod((root / "device.php").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    fs::create_symlink("/dev/null", root / "null.php");
    fs::create_symlink("loop2.php", root / "loop1.php");
    fs::create_symlink("loop1.php", root / "loop2.php");
    MakeSparse(root / "huge.bin", kMaxTextFileBytes + 1);
    fs::create_symlink("huge.bin", root / "huge.php");
    fs::create_symlink("none.php", root / "dangling.php");
  }

  // Runs a command file that changes a.php, then names `fileName`.
  RunOutcome RunNaming(const std::string& fileName) {
    return h.RunCmd("Proc P\r\nInsert(Above, \"MARK\", \"a.php\", \"//END\")\r\nx\r\n//END\r\n"
                    "Insert(Above, EOF, \"" + fileName + "\", \"//END\")\r\ny\r\n//END\r\n"
                    "End Proc\r\n");
  }

  RunHarness h;
  bool hasDevice = false;
};

TEST_F(OddTargetRun, SomethingElseThanARegularFileFailsTheRunAndWritesNothing) {
  const OddTarget cases[] = {
      {"folder", "folder", "File is not a regular file ({path})"},
      {"FIFO", "fifo.php", "File is not a regular file ({path})"},
      {"device", "device.php", "File is not a regular file ({path})"},
      {"device behind a link", "null.php", "File is outside the root path ({path})"},
      {"loop of links", "loop1.php", "File is not a regular file ({path})"},
      {"sparse file behind a link", "huge.php", "File is larger than 1 GiB ({path})"},
      {"missing", "none.php", "File does not exist ({path})"},
      {"link to a missing file inside", "dangling.php", "File does not exist ({path})"},
  };
  for (const OddTarget& c : cases) {
    if (std::string(c.name) == "device" && !hasDevice) continue;
    h.ui.boxes.clear();
    EXPECT_EQ(RunNaming(c.fileName), RunOutcome::kFailed) << c.name;
    const std::string path = h.root() + "/" + c.fileName;
    EXPECT_EQ(h.LastBoxText(), ReplaceAll(c.description, "{path}", path) +
                                   "\r\n\r\n>>> //END\r\n\r\n" + h.cmdPath + ", line 7")
        << c.name;
    EXPECT_EQ(h.Read("a.php"), T("a¶MARK¶")) << c.name;
    EXPECT_TRUE(h.commit.written.empty()) << c.name;
  }
  EXPECT_TRUE(fs::is_fifo(fs::path(h.root()) / "fifo.php"));
  if (hasDevice) {
    EXPECT_TRUE(fs::is_character_file(fs::path(h.root()) / "device.php"));
  }
}

TEST_F(OddTargetRun, ABlockThatGrowsPast256MiBThroughPlaceholdersFailsTheRun) {
  std::string keys;
  for (int i = 0; i < 1024; ++i) keys += "#A#";
  EXPECT_EQ(h.RunCmd("Proc P\r\n#A# = \"" + std::string(300 * 1024, 'v') + "\"\r\n"
                     "Insert(Above, \"MARK\", \"a.php\", \"//END\")\r\n" + keys + "\r\n//END\r\n"
                     "End Proc\r\n"),
            RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), "Text grows past 256 MiB through placeholder substitution\r\n\r\n"
                             ">>> //END\r\n\r\n" + h.cmdPath + ", line 5");
  EXPECT_EQ(h.Read("a.php"), T("a¶MARK¶"));
}

TEST_F(OddTargetRun, AnInsertionThatWouldMakeAFileLargerThan1GiBFailsTheRun) {
  std::string marks;
  for (int i = 0; i < 1100; ++i) marks += "MARK\r\n";
  h.Write("many.php", marks);
  EXPECT_EQ(h.RunCmd("Proc P\r\n#A# = \"" + std::string(1 << 20, 'v') + "\"\r\n"
                     "Insert(Above, \"MARK\", \"many.php\", \"//END\")\r\n#A#\r\n//END\r\n"
                     "End Proc\r\n"),
            RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(), "File grows past 1 GiB through the insertion (many.php)\r\n\r\n"
                             ">>> //END\r\n\r\n" + h.cmdPath + ", line 5");
  EXPECT_EQ(h.Read("many.php"), marks);
}

TEST(ReadTextFile, RefusesWhatIsNoRegularFileWithoutOpeningIt) {
  TempDir dir;
  DiskFileSystem disk;
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  fs::create_symlink("loop", dir.path() / "loop");
  for (const std::string name : {"fifo", "loop", ""}) {
    const std::string path = dir.str() + "/" + name;
    try {
      ReadTextFile(disk, path);  // a FIFO opened for reading would wait here for a writer
      FAIL() << name;
    } catch (const PlatformError& e) {
      // The folder itself, for the name "", is shown without the separator after it.
      const std::string shown = name.empty() ? dir.str() : path;
      EXPECT_EQ(e.description(), "File is not a regular file (" + shown + ")") << name;
    }
  }
  EXPECT_EQ(disk.KindOf(dir.str() + "/fifo"), FileKind::kOther);
  EXPECT_EQ(disk.KindOf(dir.str() + "/loop"), FileKind::kOther);
  EXPECT_EQ(disk.KindOf(dir.str() + "/none"), FileKind::kMissing);
  fs::create_symlink("none", dir.path() / "dangling");
  EXPECT_EQ(disk.KindOf(dir.str() + "/dangling"), FileKind::kMissing);
}

TEST(ReadTextFile, ReadsUpToTheLimitAndRefusesOneByteMore) {
  TempDir dir;
  DiskFileSystem disk;
  const std::string path = dir.Write("f", "12345");
  EXPECT_EQ(ReadTextFile(disk, path, 5), "12345");
  try {
    ReadTextFile(disk, path, 4);
    FAIL() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.source(), "FileSystem");
    EXPECT_EQ(e.description(), "File is larger than 4 bytes (" + path + ")");
  }
}

// The commit reads a target again inside its open folder; a file that a link or a swap made huge
// meanwhile is refused there too, before any memory is taken for it.
TEST(ReadAtFolder, RefusesAFileLargerThan1GiB) {
  TempDir dir;
  DiskFolderOps disk;
  dir.Write("small", "abc");
  MakeSparse(dir.path() / "huge", (std::uint64_t{1} << 30) + 1);
  const FolderHandle folder = disk.OpenFolder(dir.str(), "");
  EXPECT_EQ(disk.ReadAt(folder, "small"), "abc");
  try {
    disk.ReadAt(folder, "huge");
    ADD_FAILURE() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.description(), "File is larger than 1 GiB (huge)");
  }
  disk.CloseFolder(folder);
}

TEST(ByteCountText, WholeUnitsOrBytes) {
  EXPECT_EQ(ByteCountText(std::uint64_t{1} << 30), "1 GiB");
  EXPECT_EQ(ByteCountText(std::uint64_t{16} << 20), "16 MiB");
  EXPECT_EQ(ByteCountText(256 * 1024 * 1024 + 1024), "262145 KiB");
  EXPECT_EQ(ByteCountText(1000), "1000 bytes");
  EXPECT_EQ(ByteCountText(0), "0 bytes");
}

}  // namespace
