/*
 * Exercises QtSettingsStore against real files in a temporary folder: what it writes must read
 * back byte for byte, sit in a private file and fail with a PlatformError when the place is
 * unusable. The fixture points QSettings' user scope at its own folder before each test, and the
 * tests then go through Read, Write or WriteAll and look at the file on disk themselves. That
 * folder setting is shared by the whole process, so a test that redirects it affects later store
 * calls until the next SetUp.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QSettings>
#include <fstream>
#include <functional>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "interpreter/ScriptError.h"
#include "support/TempDir.h"
#include "variables/QtSettingsStore.h"

namespace {

// The path is static state of QSettings and counts for objects created afterwards, so a call here
// redirects store_ only because the store looks its file up again when it is used.
void UseSettingsFolder(const std::string& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder));
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The counter is an int because an 8-bit one would wrap at 255 and the loop would not end. The
// result is 256 bytes long and starts with a NUL, so it must be passed as a std::string, not as a
// C string.
std::string AllBytes() {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  return all;
}

// GoogleTest builds a new fixture for each test, so no test sees the settings of another. config_
// stands before store_ and therefore outlives it.
class QtSettingsStoreTest : public ::testing::Test {
 protected:
  // Runs after store_ has been constructed, so the folder has to be set before the first Read or
  // Write, not before the constructor.
  void SetUp() override { UseSettingsFolder(config_.str()); }

  TempDir config_;
  QtSettingsStore store_;
};

TEST_F(QtSettingsStoreTest, KeysAndValuesComeBackFromTheFileByteForByte) {
  struct Case {
    std::string key;
    std::string value;
  };
  // Names that QSettings would fold together or take apart ("/" is its group separator) and
  // values that its file format quotes or reads as something else than a text.
  const std::vector<Case> cases = {
      {"#DBName#", "shop"},      {"#a/b#", "one slash"},  {"#a//b#", "two slashes"},
      {"#a\\b#", "backslash"},   {"#50%#", "percent"},    {"#50%25#", "escaped percent"},
      {"#", "lone hash"},        {"# x #", " blanks "},   {"#A#", "a,b"},
      {"#a#", "@Invalid()"},     {"#All#", AllBytes()},   {"#Lines#", "x\r\ny"},
      {"#\xe9#", "\xff\xfe"},    {"#Empty#", ""},         {"#Quote#", "\"q\";c"},
  };
  // All cases are written before the first is read. If two keys were folded together, such as #A#
  // and #a# or #a/b# and #a//b#, the later write would replace the earlier value and the
  // comparison below would show it.
  for (const Case& c : cases) store_.Write("Variables", c.key, c.value);

  // A copy of the file in another folder is read from disk, not from QSettings' cache.
  TempDir copy;
  // copy_file does not create missing parent folders.
  std::filesystem::create_directories(copy.path() / "Patchloom");
  std::filesystem::copy_file(config_.path() / "Patchloom" / "Patchloom.conf",
                             copy.path() / "Patchloom" / "Patchloom.conf");
  UseSettingsFolder(copy.str());
  for (const Case& c : cases) {
    EXPECT_EQ(store_.Read("Variables", c.key, "<none>"), c.value) << c.key;
  }
}

TEST_F(QtSettingsStoreTest, MissingValueGivesTheDefaultButAnEmptyOneIsKept) {
  EXPECT_EQ(store_.Read("Variables", "#A#", "assigned"), "assigned");
  store_.Write("Variables", "#A#", "");
  EXPECT_EQ(store_.Read("Variables", "#A#", "assigned"), "");
  // The same key under another section is still missing, so sections do not share their keys.
  EXPECT_EQ(store_.Read("RootPath", "#A#", "other section"), "other section");
}

TEST_F(QtSettingsStoreTest, SectionIsTheGroupOfTheApplicationsFile) {
  store_.Write("Variables", "#DBName#", "shop");
  store_.Write("RootPath", "Path", "C:\\proj");
  // A plain QSettings in INI format reads the file independently of the store. The slash in
  // "Variables/#DBName#" is its group separator: the section is the group and the rest is the key.
  QSettings file(QString::fromStdString(config_.str() + "/Patchloom/Patchloom.conf"),
                 QSettings::IniFormat);
  EXPECT_EQ(file.childGroups(), QStringList({"RootPath", "Variables"}));
  EXPECT_EQ(file.value("Variables/#DBName#").toString(), "shop");
  EXPECT_EQ(file.value("RootPath/Path").toString(), "C:\\proj");
}

TEST_F(QtSettingsStoreTest, OnlyTheOwnerMayReadTheFile) {
  store_.Write("Variables", "#Password#", "secret");
  // The second write covers replacing an existing file as well as creating one.
  store_.Write("Variables", "#Password#", "changed");
  const auto perms =
      std::filesystem::status(config_.path() / "Patchloom" / "Patchloom.conf").permissions();
  EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(QtSettingsStoreTest, StoreThatCannotBeWrittenRaises) {
  // A folder that cannot be created, even by the superuser: its parent is a file.
  const std::string blocked = config_.Write("file", "") + "/config";
  UseSettingsFolder(blocked);
  // The exception is caught by hand because its source and description are compared, not just its
  // type.
  try {
    store_.Write("Variables", "#A#", "x");
    FAIL() << "no failure raised";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.source(), "Settings");
    // The message joins section and key with a backslash, here Variables\#A#, and ends with the
    // full path of the file.
    EXPECT_EQ(e.description(), "Storing the setting Variables\\#A# failed (" + blocked +
                                   "/Patchloom/Patchloom.conf)");
  }
}

// What stands in the place of the settings file: each case makes it, and the store must neither
// open it (a FIFO would hang) nor replace it.
TEST_F(QtSettingsStoreTest, SomethingElseThanARegularFileIsRefusedAndLeftAlone) {
  const std::filesystem::path file = config_.path() / "Patchloom" / "Patchloom.conf";
  const std::string path = file.string();
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"link to a device", [&] { std::filesystem::create_symlink("/dev/null", file); }},
      {"folder", [&] { std::filesystem::create_directory(file); }},
      {"loop of links", [&] { std::filesystem::create_symlink("Patchloom.conf", file); }},
  };
  for (const auto& c : cases) {
    // Clears away what the previous case made. remove_all deletes a link itself and does not
    // follow it, so /dev/null is not touched by this.
    std::filesystem::remove_all(config_.path() / "Patchloom");
    std::filesystem::create_directories(config_.path() / "Patchloom");
    c.make();
    // symlink_status describes the link and not its target. With status, the link to a device
    // would count as the device, and replacing the link could go unnoticed.
    const auto kind = std::filesystem::symlink_status(file).type();
    const std::string expected = "Settings file is not a regular file (" + path + ")";
    for (const bool write : {false, true}) {
      try {
        if (write) {
          store_.Write("Variables", "#A#", "x");
        } else {
          store_.Read("Variables", "#A#", "");
        }
        FAIL() << c.name << (write ? " written" : " read");
      } catch (const PlatformError& e) {
        EXPECT_EQ(e.source(), "Settings") << c.name;
        EXPECT_EQ(e.description(), expected) << c.name;
      }
    }
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), kind) << c.name;
    EXPECT_EQ(std::filesystem::directory_iterator(config_.path() / "Patchloom")->path(), file)
        << c.name << ": nothing else was made beside it";
  }
  // Under the superuser, a store that followed the link and replaced its target would have turned
  // the device into a regular file.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(QtSettingsStoreTest, UnparsableFileIsKeptAsideAndTheUserToldOnce) {
  const std::filesystem::path folder = config_.path() / "Patchloom";
  std::filesystem::create_directories(folder);
  const std::string garbage = std::string("[Variables]\n#A#=1\n\0\0\0\x01\xff[[\n", 20);
  config_.Write("Patchloom/Patchloom.conf", garbage);
  std::vector<std::string> notices;
  store_.SetNoticeHandler([&](const std::string& notice) { notices.push_back(notice); });

  // The default comes back although the text "#A#=1" stands in the file: nothing is taken from a
  // file that fails to parse as a whole.
  EXPECT_EQ(store_.Read("Variables", "#A#", "<none>"), "<none>");
  store_.WriteAll("Variables", {{"#B#", "b"}, {"UseDefaults", "0"}});
  EXPECT_EQ(store_.Read("Variables", "#B#", "<none>"), "b");

  std::vector<std::filesystem::path> kept;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    if (item.path().filename() != "Patchloom.conf") kept.push_back(item.path());
  }
  // Stops the test here if the count is wrong, since kept[0] is used from now on.
  ASSERT_EQ(kept.size(), 1u);
  const std::string keptName = kept[0].filename().string();
  // The fixed part has 26 characters, 14 for "Patchloom.conf" and 12 for ".unreadable-". The time
  // stamp adds 15: 8 for the date, a dash and 6 for the time.
  EXPECT_EQ(keptName.substr(0, 26), "Patchloom.conf.unreadable-");
  EXPECT_EQ(keptName.size(), 26u + 15u) << keptName;  // YYYYMMDD-HHMMSS
  EXPECT_EQ(ReadFileBytes(kept[0]), garbage);
  const std::string path = (folder / "Patchloom.conf").string();
  // Comparing the whole list also proves that the two reads and the write between them raised a
  // single notice.
  EXPECT_EQ(notices, std::vector<std::string>{"The settings file " + path +
                                              " could not be read. It was kept as " +
                                              kept[0].string() +
                                              " and the settings start afresh."});
}

TEST_F(QtSettingsStoreTest, ReadOnlyStoreReadsAnUnparsableFileAsEmptyAndLeavesIt) {
  // The explicit length is needed: built from the literal alone, the string would end at the first
  // NUL and be empty.
  const std::string garbage = std::string("\0\0\0\0", 4);
  const std::string path = config_.Write("Patchloom/Patchloom.conf", garbage);
  QtSettingsStore readOnly(QtSettingsStore::Mode::kReadOnly);
  std::vector<std::string> notices;
  readOnly.SetNoticeHandler([&](const std::string& notice) { notices.push_back(notice); });
  EXPECT_EQ(readOnly.Read("Variables", "#A#", "<none>"), "<none>");
  // A second read, of another key, must not repeat the notice.
  EXPECT_EQ(readOnly.Read("Variables", "#B#", "<none>"), "<none>");
  EXPECT_EQ(notices, std::vector<std::string>{"The settings file " + path +
                                              " cannot be read; this run uses no remembered "
                                              "values and leaves it as it is."});
  EXPECT_EQ(config_.Read("Patchloom/Patchloom.conf"), garbage);
  // One entry in the folder means that no copy was set aside, unlike with the writing store in the
  // test above.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config_.path() / "Patchloom"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(QtSettingsStoreTest, FileAndFolderAreMadeForTheOwnerOnlyWhateverTheUmask) {
  // With a umask of 0 the system takes no permission bits away, so the modes checked below are
  // those the store itself brought about. The old mask is put back right after the write because
  // it belongs to the whole process.
  const mode_t old = ::umask(0);
  store_.Write("Variables", "#Password#", "secret");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((config_.path() / "Patchloom").c_str(), &st), 0);
  // st_mode also holds the file type; 07777 leaves just the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat((config_.path() / "Patchloom" / "Patchloom.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A file that an older version left readable is closed before a value goes in.
  ::chmod((config_.path() / "Patchloom" / "Patchloom.conf").c_str(), 0644);
  store_.Write("Variables", "#Password#", "changed");
  ASSERT_EQ(::stat((config_.path() / "Patchloom" / "Patchloom.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The file is UTF-8 text a person can read: a UTF-8 path or value is written as itself, not as
// the Latin-1 reading of its bytes ("PrÃ¼fung"); a value that is not UTF-8 keeps its bytes.
TEST_F(QtSettingsStoreTest, Utf8IsStoredReadableAndOtherBytesUnchanged) {
  // The literal is split after \xbc because a hex escape takes in all hex digits that follow, and
  // the f of "fung" is one. The e after \x9f below is split off for the same reason.
  const std::string path = "/home/ana/Pr\xc3\xbc" "fung/\xe6\x97\xa5\xe6\x9c\xac";
  // In UTF-8 the byte \xe9 starts a three-byte character, and nothing follows it here, so this
  // path is not valid UTF-8.
  const std::string latin1 = "/srv/caf\xe9";
  store_.Write("RootPath", "Path", path);
  store_.Write("Variables", "#Gru\xc3\x9f#", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 x");
  store_.Write("CmdFilePath", "Path", latin1);

  QtSettingsStore again;
  EXPECT_EQ(again.Read("RootPath", "Path", "<none>"), path);
  EXPECT_EQ(again.Read("Variables", "#Gru\xc3\x9f#", "<none>"),
            "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 x");
  EXPECT_EQ(again.Read("CmdFilePath", "Path", "<none>"), latin1);

  const std::string file = ReadWhole(store_.FilePath());
  EXPECT_NE(file.find("Path=" + path), std::string::npos) << file;
  EXPECT_NE(file.find("Gr\xc3\xbc\xc3\x9f" "e"), std::string::npos) << file;
  // Read as Latin-1 and encoded again, the byte \xc3 becomes \xc3\x83. In the texts written above
  // \xc3 is followed by \xbc or \x9f, so a hit can only come from a double encoding.
  EXPECT_EQ(file.find("\xc3\x83"), std::string::npos) << file;  // no "Ã" of a double encoding
}

}  // namespace
