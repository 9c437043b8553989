#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "support/TempDir.h"

namespace {

// Writes all of the text; false when the reader has gone.
bool WriteToPipe(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

TEST(TextFile, ReadsEveryByteUnchanged) {
  TempDir dir;
  DiskFileSystem fs;
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string content = "\xEF\xBB\xBFkeep\r\nlone\nCR\r" + all + "no final break";
  dir.Write("sub.txt", content);
  EXPECT_EQ(ReadTextFile(fs, dir.str() + "\\sub.txt"), content);  // a backslash is a separator
  EXPECT_EQ(ReadTextFile(fs, dir.str() + "/sub.txt"), content);
  dir.Write("sub.txt", "short");
  EXPECT_EQ(ReadTextFile(fs, dir.str() + "/sub.txt"), "short");
}

// Reads straight into the text: what comes beyond the room reserved for the size the file had
// (a file that grew, a pipe) is read all the same, after what the text held, up to the limit.
TEST(TextFile, ReadToEndTakesWhatGoesBeyondTheReservedRoom) {
  std::string sent;
  for (int i = 0; sent.size() < 300000; ++i) sent += "line " + std::to_string(i) + "\n";
  struct Case {
    std::size_t reserved;
    std::uint64_t limit;
    int err;
  };
  ::signal(SIGPIPE, SIG_IGN);  // the writer of a pipe read only up to the limit
  for (const Case c : {Case{0, 1 << 20, 0}, Case{100, 1 << 20, 0}, Case{sent.size() + 1, 1 << 20, 0},
                       Case{sent.size() + 1, 1000, EFBIG}}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    bool written = false;
    std::thread writer([&] {
      written = WriteToPipe(fds[1], sent);  // cut short where the reader stops at the limit
      ::close(fds[1]);
    });
    std::string content = "held";
    content.reserve(c.reserved);
    EXPECT_EQ(ReadToEnd(fds[0], content, c.limit), c.err) << c.reserved;
    ::close(fds[0]);
    writer.join();
    if (c.err == 0) {
      EXPECT_TRUE(written);
      EXPECT_EQ(content, "held" + sent) << c.reserved;
    } else {
      EXPECT_GT(content.size(), c.limit);
      EXPECT_EQ(content.compare(0, 4, "held"), 0);
    }
  }
}

TEST(TextFile, EmptyFileGivesTheEmptyText) {
  TempDir dir;
  DiskFileSystem fs;
  EXPECT_EQ(ReadTextFile(fs, dir.Write("empty", "")), "");
}

TEST(TextFile, FailuresCarryThePathAndTheSystemsReason) {
  TempDir dir;
  DiskFileSystem fs;
  try {
    ReadTextFile(fs, dir.str() + "\\missing.txt");
    FAIL() << "reading a missing file succeeded";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.description(),
              "Reading failed (" + dir.str() + "/missing.txt): No such file or directory");
  }
  EXPECT_EQ(fs.KindOf(dir.str()), FileKind::kOther);  // a folder is no file
}

}  // namespace
