// Paths on Windows: the long form every call takes, the program's own form back, and the test
// of a path below a folder, which compares names as NTFS does, without regard to case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Win32Files.h"
#include "support/TempDir.h"

namespace {

// Checks path conversion with tables of literal strings first, then runs DiskFileSystem against
// real files in a temporary folder. The tables pin down LongWidePath, OwnFormOfWide and
// WideAtOrBelow, which need no files. The disk tests build on them: DeepFile makes its tree
// through LongWidePath, and the reads then go through ordinary paths or through a root and a
// relative path. Each disk test makes its own TempDir, so none depends on what another left
// behind.
TEST(Win32Paths, TheLongFormIsAbsoluteWithOnePrefixAndResolvedNames) {
  const struct {
    std::string path;
    std::wstring wide;
  } cases[] = {
      {"C:\\sites\\shop", L"\\\\?\\C:\\sites\\shop"},
      {"C:/sites/./shop/../site", L"\\\\?\\C:\\sites\\site"},
      {"\\\\server\\share\\shop", L"\\\\?\\UNC\\server\\share\\shop"},
      {"//server/share/shop", L"\\\\?\\UNC\\server\\share\\shop"},
      {"\\\\?\\C:\\already", L"\\\\?\\C:\\already"},
      {"C:\\caf\xc3\xa9", L"\\\\?\\C:\\caf\u00e9"},
  };
  for (const auto& c : cases) EXPECT_EQ(LongWidePath(c.path), c.wide) << c.path;
  // Longer than MAX_PATH: nothing is cut.
  const std::string deep = "C:\\" + std::string(300, 'a') + "\\b";
  // The path is 3 + 300 + 2 = 305 characters, over the 260 of MAX_PATH, and only the
  // four-character prefix is added.
  EXPECT_EQ(LongWidePath(deep), L"\\\\?\\" + WideFromUtf8(deep));
}

TEST(Win32Paths, TheOwnFormHasSlashesAndNoPrefix) {
  const struct {
    std::wstring wide;
    std::string own;
  } cases[] = {
      {L"\\\\?\\C:\\sites\\shop", "C:/sites/shop"},
      {L"\\\\?\\C:\\", "C:/"},
      {L"\\\\?\\C:\\sites\\", "C:/sites"},
      {L"\\\\?\\UNC\\server\\share\\shop", "//server/share/shop"},
      {L"C:\\plain", "C:/plain"},
  };
  // A trailing separator goes, except at a drive's root: "C:" alone would mean the current folder
  // on that drive, so "C:/" keeps its slash.
  for (const auto& c : cases) EXPECT_EQ(OwnFormOfWide(c.wide), c.own) << c.own;
}

TEST(Win32Paths, BelowAFolderIsNameByNameWithoutRegardToCase) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;
    bool below;
  } cases[] = {
      {L"\\\\?\\C:\\Site\\index.php", L"\\\\?\\C:\\site", true},
      {L"\\\\?\\c:\\SITE", L"\\\\?\\C:\\site\\", true},
      {L"\\\\?\\C:\\site2\\index.php", L"\\\\?\\C:\\site", false},
      {L"\\\\?\\C:\\sit", L"\\\\?\\C:\\site", false},
      {L"\\\\?\\D:\\site\\index.php", L"\\\\?\\C:\\site", false},
      {L"\\\\?\\C:\\caf\u00c9\\a", L"\\\\?\\C:\\caf\u00e9", true},
  };
  for (const auto& c : cases) {
    // The folder counts as below itself, with or without a trailing separator. A match must end at
    // a whole name: "site2" begins with "site" but is a different folder. Case is ignored beyond
    // ASCII too, as the accented pair shows.
    EXPECT_EQ(WideAtOrBelow(c.path, c.folder), c.below)
        << Utf8FromWide(c.path) << " in " << Utf8FromWide(c.folder);
  }
}

TEST(Win32Paths, TheRealPathOfAFileIsItsFolderInTheOwnFormAndInsideItsRoot) {
  const TempDir dir;
  dir.Write("Shop/inc/footer.php", "<footer>\r\n");
  DiskFileSystem fs;
  const std::string root = dir.str() + "\\Shop";
  const std::string real = fs.RealPath(root + "\\inc\\footer.php");
  EXPECT_EQ(real.find('\\'), std::string::npos) << real;
  // The expected ending is 20 characters long. Only the ending is compared, because the temporary
  // folder's own path differs between runs.
  EXPECT_EQ(real.substr(real.size() - 20), "/Shop/inc/footer.php");
  // Named in another case, with a missing file and "..": judged as the names it resolves to.
  EXPECT_TRUE(fs.IsInsideFolder(root + "\\INC\\footer.php", root));
  EXPECT_TRUE(fs.IsInsideFolder(root + "\\inc\\missing\\new.php", root));
  // The two ".." steps climb from inc past Shop, so the name resolves to a sibling of the root
  // although its text starts with the root.
  EXPECT_FALSE(fs.IsInsideFolder(root + "\\inc\\..\\..\\outside.php", root));
  EXPECT_FALSE(fs.IsInsideFolder(dir.str() + "\\Shop2\\a.php", root));
}

// A file whose path is longer than MAX_PATH, made through the long form.
std::string DeepFile(const TempDir& dir) {
  std::string relative;
  // Twelve names of 24 letters, each with a slash, make 300 characters, and "deep.txt" brings the
  // relative path to 308. Each single name stays far below the file system's limit for one name.
  for (int i = 0; i < 12; ++i) relative += std::string(24, static_cast<char>('a' + i)) + "/";
  relative += "deep.txt";
  if (dir.str().size() + relative.size() <= 300) throw std::logic_error("not deep enough");
  const std::filesystem::path file = dir.path() / relative;
  std::filesystem::create_directories(std::filesystem::path(LongWidePath(file.parent_path().string())));
  {
    // The inner block closes the stream, so the bytes are on disk before a caller asks for the
    // size. Binary mode keeps "\r\n" as two bytes, which gives the size of 6 expected later.
    std::ofstream out(std::filesystem::path(LongWidePath(file.string())), std::ios::binary);
    out << "deep\r\n";
  }
  return relative;
}

TEST(Win32Paths, AFileBeyondTheOldLengthLimitIsReadAndStamped) {
  const TempDir dir;
  const std::string file = (dir.path() / DeepFile(dir)).string();
  DiskFileSystem fs;
  FileStamp stamp;
  EXPECT_EQ(fs.KindAndStampOf(file, stamp), FileKind::kRegular);
  EXPECT_EQ(stamp.size, 6u);
  EXPECT_EQ(fs.ReadAll(file, 100), "deep\r\n");
}

TEST(Win32Paths, AFileBeyondTheOldLengthLimitIsReadBeneathItsRoot) {
  const TempDir dir;
  const std::string relative = DeepFile(dir);
  DiskFileSystem fs;
  FileStamp stamp;
  // An assertion that ends the test, since the stamp taken here by full path is compared below
  // with the one from the opened file.
  ASSERT_EQ(fs.KindAndStampOf((dir.path() / relative).string(), stamp), FileKind::kRegular);
  FileStamp opened;
  EXPECT_EQ(fs.ReadBeneath(fs.RealPath(dir.str()), relative, "deep.txt", 100, opened),
            "deep\r\n");
  EXPECT_TRUE(SameFileUnchanged(opened, stamp));
}

TEST(Win32Paths, ReadingBeneathARootRefusesDotDotAndJunctions) {
  const TempDir dir;
  dir.Write("root/a.txt", "a");
  dir.Write("outside/secret.txt", "secret");
  DiskFileSystem fs;
  const std::string root = fs.RealPath(dir.str() + "\\root");
  FileStamp opened;
  // A plain read succeeds first, so the refusals below can't come from a bad root.
  EXPECT_EQ(fs.ReadBeneath(root, "a.txt", "a.txt", 100, opened), "a");
  // The file named here exists, so the error isn't for a missing file.
  EXPECT_THROW(fs.ReadBeneath(root, "../outside/secret.txt", "secret.txt", 100, opened),
               PlatformError);
  // A link on the way leads out: the handle's final path is not the one asked for.
  std::error_code ec;
  std::filesystem::create_directory_symlink(dir.path() / "outside", dir.path() / "root" / "link",
                                            ec);
  // Making a symbolic link on Windows needs a privilege or developer mode. The skip comes after
  // the ".." check, which has run by then.
  if (ec) GTEST_SKIP() << "no links can be made here: " << ec.message();
  EXPECT_THROW(fs.ReadBeneath(root, "link/secret.txt", "secret.txt", 100, opened), PlatformError);
  const auto reader = fs.ReaderBeneath(root);
  FileStamp stamp;
  // Look reports the refused path as an empty result, where ReadBeneath throws.
  EXPECT_EQ(reader->Look("link/secret.txt", stamp), std::nullopt);
}

}  // namespace
