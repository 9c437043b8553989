// The settings file on Windows: an INI file below the folder QSettings keeps a user's INI files
// in (%APPDATA%), with the same keys as on Linux, values of any bytes kept as they are.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <string>

#include "support/TempDir.h"
#include "variables/QtSettingsStore.h"

namespace {

TEST(Win32Settings, ValuesGoToPatchloomIniBelowTheUsersFolderAndComeBackByteForByte) {
  const TempDir dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdWString(dir.path().wstring()));
  QtSettingsStore store;
  const std::string path = store.FilePath();
  EXPECT_EQ(path.substr(path.size() - 24), "/Patchloom/Patchloom.ini") << path;
  const std::string bytes("caf\xe9 \xc3\xa9 a/b%", 14);
  store.Write("AddNewsletter", "#Table#", "customers");
  store.Write("AddNewsletter", "#a/b#", bytes);
  QtSettingsStore again;
  EXPECT_EQ(again.Read("AddNewsletter", "#Table#", ""), "customers");
  EXPECT_EQ(again.Read("AddNewsletter", "#a/b#", ""), bytes);
  EXPECT_EQ(again.Read("AddNewsletter", "#a//b#", "none"), "none");
  EXPECT_NE(dir.Read("Patchloom/Patchloom.ini").find("customers"), std::string::npos);
}

}  // namespace
