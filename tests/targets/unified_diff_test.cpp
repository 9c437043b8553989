/*
 * Compares unified diffs byte for byte with the expected text, and checks the path form used in
 * their header lines. Most cases give an old and a new text and the whole diff; where names are
 * the subject, only the header is compared. PatchPath is tested first because the headers show
 * names in the same slash form.
 */
#include "targets/UnifiedDiff.h"

#include <gtest/gtest.h>

namespace {

TEST(PatchPath, RelativeToTheRootWithSlashes) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"index.php", "index.php"},
      {"admin\\index.php", "admin/index.php"},
      {"admin/index.php", "admin/index.php"},
      {".\\admin\\\\index.php", "admin/index.php"},
      {"admin\\..\\inc\\.\\b.php", "inc/b.php"},
      {"sub dir\\my page.php", "sub dir/my page.php"},
  };
  // Dots and doubled separators are resolved: in "admin\\..\\inc\\.\\b.php" the ".." removes
  // "admin" and the "." vanishes, which leaves "inc/b.php".
  for (const auto& c : cases) EXPECT_EQ(PatchPath(c.name), c.path) << c.name;
}

// Only LF ends a line, so "p\rq\r\n" is one line. A last line without LF gets one, followed by the
// marker. In the hunk header a count of 1 is left out, and an empty side is "0,0".
TEST(UnifiedDiff, KeepsEveryByteOfTheLines) {
  const struct {
    const char* name;
    const char* oldText;
    const char* newText;
    const char* diff;
  } cases[] = {
      {"equal texts", "a\r\n", "a\r\n", ""},
      {"LF against CR LF is a change", "a\n", "a\r\n",
       "--- a/f\n+++ b/f\n@@ -1 +1 @@\n-a\n+a\r\n"},
      {"a final line end added", "a", "a\n",
       "--- a/f\n+++ b/f\n@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+a\n"},
      {"a lone CR at the end", "p\r", "p\rq\r\n",
       "--- a/f\n+++ b/f\n@@ -1 +1 @@\n-p\r\n\\ No newline at end of file\n+p\rq\r\n"},
      {"into an empty file", "", "z\n", "--- a/f\n+++ b/f\n@@ -0,0 +1 @@\n+z\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnifiedDiff("f", c.oldText, c.newText), c.diff) << c.name;
}

TEST(UnifiedDiff, NameWithABlankEndsWithATab) {
  EXPECT_EQ(UnifiedDiff("a b\\c", "", "x\n"),
            "--- a/a b/c\t\n+++ b/a b/c\t\n@@ -0,0 +1 @@\n+x\n");
}

TEST(UnifiedDiff, AFileTheRunCreatesComesFromDevNull) {
  // The last argument changes the old header alone, and "/dev/null" gets no tab even when the new
  // name needs one.
  EXPECT_EQ(UnifiedDiff("new\\x.php", "", "a\r\nb", true),
            "--- /dev/null\n+++ b/new/x.php\n@@ -0,0 +1,2 @@\n+a\r\n+b\n\\ No newline at end of file\n");
  EXPECT_EQ(UnifiedDiff("a b\\c", "", "x\n", true), "--- /dev/null\n+++ b/a b/c\t\n@@ -0,0 +1 @@\n+x\n");
}

// A person reads a UTF-8 name as it is; a patch keeps git's escapes, and a name that is not
// UTF-8 or holds a control character is escaped for a person too.
TEST(UnifiedDiff, NamesAsTextOrForAPatch) {
  const struct {
    const char* name;
    DiffNames names;
    const char* header;
  } cases[] = {
      {"docs\\\xe6\x97\xa5\xe8\xa8\x98.txt", DiffNames::kAsText,
       "--- a/docs/\xe6\x97\xa5\xe8\xa8\x98.txt\n+++ b/docs/\xe6\x97\xa5\xe8\xa8\x98.txt\n"},
      {"docs\\\xe6\x97\xa5\xe8\xa8\x98.txt", DiffNames::kForPatch,
       "--- \"a/docs/\\346\\227\\245\\350\\250\\230.txt\"\n"
       "+++ \"b/docs/\\346\\227\\245\\350\\250\\230.txt\"\n"},
      {"caf\xe9.txt", DiffNames::kAsText, "--- \"a/caf\\351.txt\"\n+++ \"b/caf\\351.txt\"\n"},
      {"a\tb", DiffNames::kAsText, "--- \"a/a\\tb\"\n+++ \"b/a\\tb\"\n"},
      {"Pr\xc3\xbc" "fung b", DiffNames::kAsText, "--- a/Pr\xc3\xbc" "fung b\t\n+++ b/Pr\xc3\xbc" "fung b\t\n"},
  };
  for (const auto& c : cases) {
    const std::string diff = UnifiedDiff(c.name, "", "x\n", false, c.names);
    // The header ends at the first "@@", which no name here contains.
    EXPECT_EQ(diff.substr(0, diff.find("@@")), c.header) << c.name;
  }
  EXPECT_EQ(UnifiedDiff("\xe6\x97\xa5.txt", "", "x\n", true, DiffNames::kAsText),
            "--- /dev/null\n+++ b/\xe6\x97\xa5.txt\n@@ -0,0 +1 @@\n+x\n");
}

}  // namespace
