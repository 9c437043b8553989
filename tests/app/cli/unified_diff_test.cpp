/*
 * Checks the text of unified diffs and the paths in their headers, comparing whole results so that
 * a changed line end shows. UnifiedDiff gets a name as a command file writes it, and its headers
 * carry that name in the form PatchPath gives.
 */
#include "app/cli/UnifiedDiff.h"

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
  for (const auto& c : cases) EXPECT_EQ(PatchPath(c.name), c.path) << c.name;
}

TEST(UnifiedDiff, KeepsEveryByteOfTheLines) {
  // Only LF ends a line here. A lone CR is content, so "p\r" is a line without a line end and
  // "p\rq\r\n" is one line, not two.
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
  EXPECT_EQ(UnifiedDiff("new\\x.php", "", "a\r\nb", true),
            "--- /dev/null\n+++ b/new/x.php\n@@ -0,0 +1,2 @@\n+a\r\n+b\n\\ No newline at end of file\n");
  // The tab follows a path with a blank, and /dev/null has none.
  EXPECT_EQ(UnifiedDiff("a b\\c", "", "x\n", true), "--- /dev/null\n+++ b/a b/c\t\n@@ -0,0 +1 @@\n+x\n");
}

}  // namespace
