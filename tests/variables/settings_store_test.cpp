#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>
#include <string>
#include <vector>

#include "interpreter/ScriptError.h"
#include "support/TempDir.h"
#include "variables/QtSettingsStore.h"

namespace {

void UseSettingsFolder(const std::string& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder));
}

std::string AllBytes() {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  return all;
}

class QtSettingsStoreTest : public ::testing::Test {
 protected:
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
  for (const Case& c : cases) store_.Write("Variables", c.key, c.value);

  // A copy of the file in another folder is read from disk, not from QSettings' cache.
  TempDir copy;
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
  EXPECT_EQ(store_.Read("RootPath", "#A#", "other section"), "other section");
}

TEST_F(QtSettingsStoreTest, SectionIsTheGroupOfTheApplicationsFile) {
  store_.Write("Variables", "#DBName#", "shop");
  store_.Write("RootPath", "Path", "C:\\proj");
  QSettings file(QString::fromStdString(config_.str() + "/Patchloom/Patchloom.conf"),
                 QSettings::IniFormat);
  EXPECT_EQ(file.childGroups(), QStringList({"RootPath", "Variables"}));
  EXPECT_EQ(file.value("Variables/#DBName#").toString(), "shop");
  EXPECT_EQ(file.value("RootPath/Path").toString(), "C:\\proj");
}

TEST_F(QtSettingsStoreTest, OnlyTheOwnerMayReadTheFile) {
  store_.Write("Variables", "#Password#", "secret");
  store_.Write("Variables", "#Password#", "changed");
  const auto perms =
      std::filesystem::status(config_.path() / "Patchloom" / "Patchloom.conf").permissions();
  EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(QtSettingsStoreTest, StoreThatCannotBeWrittenRaises) {
  // A folder that cannot be created, even by the superuser: its parent is a file.
  const std::string blocked = config_.Write("file", "") + "/config";
  UseSettingsFolder(blocked);
  try {
    store_.Write("Variables", "#A#", "x");
    FAIL() << "no failure raised";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.source(), "Settings");
    EXPECT_EQ(e.description(), "Storing the setting Variables\\#A# failed (" + blocked +
                                   "/Patchloom/Patchloom.conf)");
  }
}

}  // namespace
