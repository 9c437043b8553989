// The fuzz runs check where a run writes through the file system in memory, so it must answer
// as the disk does: the same tree on both, every question asked of both.
#include "support/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "support/FuzzInput.h"
#include "support/TempDir.h"

namespace {

// The disk's answers are the expected values, so the test states no results of its own and a
// difference in either file system shows up.
TEST(MemoryFileSystem, AnswersAsTheDiskDoes) {
  TempDir dir;
  DiskFileSystem disk;
  MemoryFileSystem memory;
  const std::string d = dir.str();
  // "root2" begins with the letters of "root" without being inside it, which a plain comparison of
  // prefixes would get wrong.
  for (const std::string file : {"root/a.php", "root/sub/b.php", "outside.php", "root2/c.php"}) {
    dir.Write(file, "x");
    memory.Put(d + "/" + file, "x");
  }
  // The cases below mix backslashes with the "/" of the temporary folder, and leave the root and
  // come back, so both separators and ".." are resolved in one path.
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
  for (const auto& c : cases) {
    const FileKind kind = disk.KindOf(c.path);
    EXPECT_EQ(memory.KindOf(c.path), kind) << c.path;
    // The folder is given with a separator at its end, which must not change the answer.
    EXPECT_EQ(memory.IsInsideFolder(c.path, root + "\\"), disk.IsInsideFolder(c.path, root + "\\"))
        << c.path;
    // RealPath throws for a missing path, so it is asked only about what exists.
    if (kind != FileKind::kMissing) {
      EXPECT_EQ(memory.RealPath(c.path), disk.RealPath(c.path)) << c.path;
    }
    if (kind == FileKind::kRegular) {
      EXPECT_EQ(memory.ReadAll(c.path, 10), disk.ReadAll(c.path, 10)) << c.path;
      // The two file systems number their files differently, so the identities themselves cannot
      // be compared. What must agree is whether the path leads to the same file as "a.php".
      EXPECT_EQ(memory.IdentityOf(c.path) == memory.IdentityOf(root + "/a.php"),
                disk.IdentityOf(c.path) == disk.IdentityOf(root + "/a.php"))
          << c.path;
    }
  }
  // The file holds one byte, one more than the limit of 0.
  EXPECT_THROW(memory.ReadAll(root + "\\a.php", 0), PlatformError);
}

TEST(MemoryCommit, WritesAllOrNothingAndRefusesAFileChangedSinceItWasRead) {
  MemoryFileSystem memory;
  memory.Put("/w/a", "old a");
  memory.Put("/w/sub/b", "old b");
  MemoryCommit commit(memory);
  const auto request = [&](const FileStamp& stampOfB) {
    CommitRequest r;
    r.realRoot = "/w";
    r.files.push_back(FileChange{"/w\\a", "", "a", memory.StampOf("/w/a"), "old a", "new a"});
    r.files.push_back(FileChange{"/w\\sub\\b", "sub", "b", stampOfB, "old b", "new b"});
    return r;
  };
  // Taken before the Replace below, this stamp carries write count 0 while the file then has 1.
  const FileStamp readB = memory.StampOf("/w/sub/b");
  memory.Replace("/w/sub/b", "changed meanwhile");
  EXPECT_THROW(commit.CommitFiles(memory, request(readB)), PlatformError);
  // The refusal of "b", the second entry, must also keep the first from being written.
  EXPECT_EQ(memory.files().at("/w/a"), "old a");
  // The same request passes once "b" carries a current stamp, so the stamp alone caused the
  // refusal.
  EXPECT_EQ(commit.CommitFiles(memory, request(memory.StampOf("/w/sub/b"))), "");
  EXPECT_EQ(memory.files().at("/w/a"), "new a");
  EXPECT_EQ(memory.files().at("/w/sub/b"), "new b");
  EXPECT_EQ(memory.writtenPaths(), (std::set<std::string>{"/w/a", "/w/sub/b"}));
}

TEST(SplitFuzzInput, CutsIntoExactlyTheGivenNumberOfParts) {
  const std::string input = "a~~~~\nb~~~~\nc~~~~\nd";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  EXPECT_EQ(SplitFuzzInput(bytes, input.size(), 2),
            (std::vector<std::string>{"a", "b~~~~\nc~~~~\nd"}));
  // Asking for more parts than the input has gives empty ones at the end, so a caller can index
  // each part it asked for.
  EXPECT_EQ(SplitFuzzInput(bytes, input.size(), 6),
            (std::vector<std::string>{"a", "b", "c", "d", "", ""}));
  EXPECT_EQ(SplitFuzzInput(bytes, 0, 3), (std::vector<std::string>{"", "", ""}));
}

}  // namespace
