/*
 * Checks the functions that cut, join, compare and display paths, working on strings alone. Two
 * conventions meet here: command files join with a backslash, while the system uses "/" and treats
 * a backslash as part of a name. The tables therefore run similar paths through both and pin down
 * where the results differ, including for empty parts and the root.
 */
#include "interpreter/PathNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each caller cuts at its own separators: the commit at "/", a command file's path at either
// slash, an including file also at the ":" of a drive.
TEST(PathNames, FolderOfPathCutsAtTheLastOfTheCallersSeparators) {
  const struct {
    const char* path;
    std::string_view separators;
    // No value means that the path holds none of the separators; an empty string means that it was
    // cut at a leading one. Thus "menu.php" gives nullopt, but "\menu.php" gives "".
    std::optional<std::string> folder;
  } cases[] = {
      {"/home/u/.config/Patchloom/Patchloom.conf", kSystemSeparators,
       "/home/u/.config/Patchloom"},
      {"/srv/a\\b", kSystemSeparators, "/srv"},
      {"Patchloom.conf", kSystemSeparators, std::nullopt},
      {"/srv/shop\\admin/menu.php", kEitherSlash, "/srv/shop\\admin"},
      {"/srv/shop\\menu.php", kEitherSlash, "/srv/shop"},
      {"C:menu.php", kEitherSlash, std::nullopt},
      {"C:menu.php", kIncludeSeparators, "C"},
      {"\\menu.php", kIncludeSeparators, ""},
      {"menu.php", kIncludeSeparators, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOfPath(c.path, c.separators), c.folder) << c.path << " / " << c.separators;
  }
}

// Unlike FolderOfPath, a path without a separator gives an empty folder here, not a missing one. A
// trailing "/" leaves the name empty.
TEST(PathNames, SplitPathGivesTheFolderAndTheLastName) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"a.php", "", "a.php"},
      {"admin/menu.php", "admin", "menu.php"},
      {"a/b/c.php", "a/b", "c.php"},
      {"a\\b.php", "", "a\\b.php"},  // a backslash is part of a name on this system
      {"a/", "a", ""},
  };
  for (const auto& c : cases) {
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
  }
}

TEST(PathNames, JoinsAsTheCommandLanguageAndAsTheSystemDo) {
  EXPECT_EQ(JoinCommandPath("/srv/shop", "admin\\menu.php"), "/srv/shop\\admin\\menu.php");
  EXPECT_EQ(JoinCommandPath("", "etc/hosts"), "\\etc/hosts");  // the root path "" is "\"
  // The backslash is added even before an empty name, and slashes already in either part are left
  // as they are.
  EXPECT_EQ(JoinCommandPath("/srv/shop", ""), "/srv/shop\\");
  EXPECT_EQ(JoinPath("a/b", "c"), "a/b/c");
  // JoinPath adds "/" only between two non-empty parts and does not double one that is already
  // there.
  EXPECT_EQ(JoinPath("a/b/", "c"), "a/b/c");
  EXPECT_EQ(JoinPath("", "c"), "c");
  EXPECT_EQ(JoinPath("a", ""), "a");
}

// A plain prefix test would put "/site2/a.php" in "/site"; the match has to end at a separator.
// The root "/" already ends in one, so it needs its own cases. A folder is not below itself, which
// is the only difference between the two functions in this table.
TEST(PathNames, BelowAFolderIsComparedNameByName) {
  const struct {
    const char* path;
    const char* folder;
    bool below;
    bool atOrBelow;
  } cases[] = {
      {"/site/a.php", "/site", true, true},
      {"/site/sub/a.php", "/site", true, true},
      {"/site", "/site", false, true},
      {"/site2/a.php", "/site", false, false},
      {"/sit", "/site", false, false},
      {"/other/a.php", "/site", false, false},
      {"/a.php", "/", true, true},
      {"/", "/", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBelowFolder(c.path, c.folder), c.below) << c.path << " in " << c.folder;
    EXPECT_EQ(IsAtOrBelowFolder(c.path, c.folder), c.atOrBelow) << c.path << " in " << c.folder;
  }
  EXPECT_EQ(PathBelowFolder("/site/sub/a.php", "/site"), "sub/a.php");
  EXPECT_EQ(PathBelowFolder("/etc/hosts", "/"), "etc/hosts");
}

// What reports show: a path of a command file or a target joined with backslashes, written
// with "/", and below the root only what lies below it.
TEST(PathNames, ShownPathWritesSlashesAndCutsTheRoot) {
  // The root is normalized like the path before the two are compared. "/srv/shop/\admin//menu.php"
  // becomes "/srv/shop/admin/menu.php", the root "/srv\shop" becomes "/srv/shop", and
  // "admin/menu.php" remains. Empty and "." parts are dropped, but ".." is kept, so a path that
  // climbs out of the root still shows it. A path equal to the root is shown whole, as cutting it
  // would leave nothing.
  const struct {
    const char* path;
    const char* root;
    const char* shown;
  } cases[] = {
      {"/srv/shop\\admin\\menu.php", "", "/srv/shop/admin/menu.php"},
      {"/srv/shop\\admin\\menu.php", "/srv/shop", "admin/menu.php"},
      {"/srv/shop\\admin\\menu.php", "/srv/shop/", "admin/menu.php"},
      {"/srv/shop/\\admin//menu.php", "/srv\\shop", "admin/menu.php"},
      {"/srv/shop2\\menu.php", "/srv/shop", "/srv/shop2/menu.php"},
      {"/srv/shop", "/srv/shop", "/srv/shop"},
      {"site\\inc\\.\\a.php", "site", "inc/a.php"},
      {"./site\\a.php", "site", "a.php"},
      {"/srv/shop\\..\\x.php", "/srv/shop", "../x.php"},
      {"cmd/parts\\menu.tbt", "/srv/shop", "cmd/parts/menu.tbt"},
      {"\\srv\\shop\\a.php", "?", "/srv/shop/a.php"},
      {"C:\\proj\\a.php", "", "C:/proj/a.php"},
      {"/", "", "/"},
      {".", "", "."},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownPath(c.path, c.root), c.shown) << c.path << " below " << c.root;
  }
}

}  // namespace
