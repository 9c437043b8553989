// What the fuzz runs stand on: their commit in memory and the splitting of an input.
#include "support/MemoryCommit.h"

#include <gtest/gtest.h>

#include <string>

#include "interpreter/ScriptError.h"
#include "support/FuzzInput.h"

namespace {

TEST(MemoryCommit, WritesAllOrNothingAndRefusesAFileChangedSinceItWasRead) {
  MemoryFileSystem memory;
  memory.Put("/w/a", "old a");
  memory.Put("/w/sub/b", "old b");
  MemoryCommit commit(memory);
  // The stamp of "a" is taken afresh at each call, so only the one passed for "b" can be stale.
  const auto request = [&](const FileStamp& stampOfB) {
    CommitRequest r;
    r.realRoot = "/w";
    r.files.push_back(FileChange{"/w\\a", "", "a", memory.StampOf("/w/a"), "old a", "new a"});
    r.files.push_back(FileChange{"/w\\sub\\b", "sub", "b", stampOfB, "old b", "new b"});
    return r;
  };
  const FileStamp readB = memory.StampOf("/w/sub/b");
  // Raises the write count of "b" from 0 to 1, after readB was taken.
  memory.Replace("/w/sub/b", "changed meanwhile");
  EXPECT_THROW(commit.CommitFiles(request(readB)), PlatformError);
  // "a" comes first and passes its own check, so its old content shows that writing waits for the
  // check of "b".
  EXPECT_EQ(memory.files().at("/w/a"), "old a");
  EXPECT_EQ(commit.CommitFiles(request(memory.StampOf("/w/sub/b"))), "");
  EXPECT_EQ(memory.files().at("/w/a"), "new a");
  EXPECT_EQ(memory.files().at("/w/sub/b"), "new b");
  // Put records nothing, so these paths come from Replace alone.
  EXPECT_EQ(memory.writtenPaths(), (std::set<std::string>{"/w/a", "/w/sub/b"}));
}

TEST(SplitFuzzInput, CutsIntoExactlyTheGivenNumberOfParts) {
  const std::string input = "a~~~~\nb~~~~\nc~~~~\nd";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  // Only the first separator cuts here; the last part keeps the others as plain text.
  EXPECT_EQ(SplitFuzzInput(bytes, input.size(), 2),
            (std::vector<std::string>{"a", "b~~~~\nc~~~~\nd"}));
  // Three separators give four parts, and empty ones fill up to six.
  EXPECT_EQ(SplitFuzzInput(bytes, input.size(), 6),
            (std::vector<std::string>{"a", "b", "c", "d", "", ""}));
  EXPECT_EQ(SplitFuzzInput(bytes, 0, 3), (std::vector<std::string>{"", "", ""}));
}

}  // namespace
