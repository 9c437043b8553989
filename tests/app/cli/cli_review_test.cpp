// patchloom-run --review: the diff of the run, then a question; only y writes the files.
#include <gtest/gtest.h>

#include <string>

#include "support/PatchloomRunProgram.h"

namespace {

TEST(CliReview, ShowsTheDiffAndWritesOnlyOnYes) {
  const struct {
    const char* input;
    bool written;
  } cases[] = {{"y\n", true}, {"yes\n", true}, {"n\n", false}, {"\n", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    dir.Write("site/a.php", "a\r\n");
    dir.Write("site/b.php", "b\n");
    const std::string cmd = dir.Write("two.tbt",
                                      "Proc Two\r\n"
                                      "Insert(Above, EOF, \"a.php\", \"END\")\r\nx\r\nEND\r\n"
                                      "Insert(Above, EOF, \"b.php\", \"END\")\r\ny\r\nEND\r\n"
                                      "End Proc\r\n");
    PatchloomRunProgram program;
    const ProgramResult result =
        program.Run({"--review", cmd, dir.str() + "/site"}, c.input);
    // Not on a terminal: the diff as it is, without colours or a pager, then the report.
    const std::string diff =
        "--- a/a.php\n+++ b/a.php\n@@ -1 +1,2 @@\n a\n+x\n"
        "--- a/b.php\n+++ b/b.php\n@@ -1 +1,2 @@\n b\n+y\n";
    EXPECT_EQ(result.out.substr(0, diff.size()), diff);
    EXPECT_NE(result.err.find("Write 2 files? [y/N] "), std::string::npos) << result.err;
    EXPECT_EQ(result.exitCode, c.written ? 0 : 1);
    EXPECT_EQ(dir.Read("site/a.php"), c.written ? "a\r\nx\r\n" : "a\r\n");
    EXPECT_EQ(dir.Read("site/b.php"), c.written ? "b\ny\n" : "b\n");
  }
}

// A file that the run creates is shown coming from /dev/null, as --diff shows it.
TEST(CliReview, ACreatedFileComesFromDevNull) {
  TempDir dir;
  dir.Write("site/keep.php", "k\n");
  dir.Write("files/new.php", "n\n");
  const std::string cmd = dir.Write("copy.tbt",
                                    "Proc Copy\r\n"
                                    "CopyFile(\"files\\new.php\", \"inc\\new.php\")\r\n"
                                    "End Proc\r\n");
  PatchloomRunProgram program;
  const ProgramResult result = program.Run({"--review", cmd, dir.str() + "/site"}, "n\n");
  const std::string diff = "--- /dev/null\n+++ b/inc/new.php\n@@ -0,0 +1 @@\n+n\n";
  EXPECT_EQ(result.out.substr(0, diff.size()), diff) << result.out;
  EXPECT_EQ(result.exitCode, 1);
}

}  // namespace
