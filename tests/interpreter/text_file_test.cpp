#include <gtest/gtest.h>

#include <string>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "support/TempDir.h"

namespace {

TEST(TextFile, ReadsAndWritesEveryByteUnchanged) {
  TempDir dir;
  DiskFileSystem fs;
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string content = "\xEF\xBB\xBFkeep\r\nlone\nCR\r" + all + "no final break";
  WriteTextFile(fs, dir.str() + "\\sub.txt", content);  // a backslash is a separator here
  EXPECT_EQ(dir.Read("sub.txt"), content);
  EXPECT_EQ(ReadTextFile(fs, dir.str() + "/sub.txt"), content);
  WriteTextFile(fs, dir.str() + "/sub.txt", "short");
  EXPECT_EQ(dir.Read("sub.txt"), "short");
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
              "Reading failed (" + dir.str() + "\\missing.txt): No such file or directory");
  }
  EXPECT_FALSE(fs.FileExists(dir.str()));  // a folder is no file
}

}  // namespace
