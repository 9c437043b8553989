// patchloom-run with CopyFile as a user runs it: the built program on real files, no terminal.
// An add-on's template copied into a new folder and filled in; the rerun, the dry run and its
// diff applied with GNU patch, the JSON report and the summary, --on-existing-file, --restore
// and --check.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Tree(const fs::path& root) { return SnapshotWithFolders(root); }

// The template's two lines with the block put above the anchor "// SETTINGS". The block ends in a
// lone LF like the template, although the command file that holds it uses CR LF.
const char* kFilled = "<?php\n$shop = true;\n// SETTINGS\n";

class CopyFileCli : public ::testing::Test {
 protected:
  // The template and the command file lie in addon, beside project, so a snapshot of project shows
  // only what a run did there. CopyFile names its source relative to the command file's folder and
  // its target relative to the root path.
  void SetUp() override {
    dir_.Write("addon/files/config.php", "<?php\n// SETTINGS\n");
    dir_.Write("project/index.php", "<?php\n");
    cmd_ = dir_.Write("addon/install.tbt",
                      "Proc Install\r\n"
                      "CopyFile(\"files/config.php\", \"plugins\\shop\\config.php\")\r\n"
                      "Insert(Above, \"// SETTINGS\", \"plugins\\shop\\config.php\", \"END\")\r\n"
                      "$shop = true;\r\n"
                      "END\r\n"
                      "End Proc\r\n");
    before_ = Tree(project());
    after_ = before_;
    // A run must add exactly these three entries, the two folders that project lacks and the file.
    // Everything else stays as in before_, so a stray file or a changed index.php fails the
    // comparison.
    after_["plugins"] = "<folder>";
    after_["plugins/shop"] = "<folder>";
    after_["plugins/shop/config.php"] = kFilled;
  }

  // The options come first, then the command file and the root path. Calls that take no root path,
  // such as --list-backups, go to program_ directly.
  ProgramResult Run(std::vector<std::string> options, const std::string& input = "") {
    options.push_back(cmd_);
    options.push_back(project().string());
    return program_.Run(options, input);
  }

  fs::path project() const { return dir_.path() / "project"; }

  TempDir dir_;
  PatchloomRunProgram program_;
  std::string cmd_;
  std::map<std::string, std::string> before_;
  std::map<std::string, std::string> after_;
};

TEST_F(CopyFileCli, ARunCopiesARerunChangesNothingAndARestoreTakesTheCopyAway) {
  const ProgramResult first = Run({"--summary"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Tree(project()), after_);
  EXPECT_EQ(first.err, "1 file changed, 1 file copied, 1 block inserted, 0 skipped as duplicates, "
                       "0 columns added\n");

  const ProgramResult again = Run({"--summary"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Tree(project()), after_);
  EXPECT_EQ(again.err, "patchloom-run: CopyFile at line 2 of " + cmd_ +
                           ": plugins/shop/config.php holds already what this run makes of " +
                           dir_.str() + "/addon/files/config.php; it is left as it is\n"
                           "0 files changed, 0 blocks inserted, 0 skipped as duplicates, "
                           "0 columns added\n");

  const ProgramResult list = program_.Run({"--list-backups"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // A backup's name is the text before the first blank of the listing. Restoring it must give the
  // tree from before the first run, so the rerun in between must not have put a backup of its own
  // in that place.
  const std::string name = list.out.substr(0, list.out.find(' '));
  const ProgramResult restore = program_.Run({"--restore", name});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_EQ(Tree(project()), before_);
}

TEST_F(CopyFileCli, TheDryRunsDiffCreatesTheFileWithPatchAndTheJsonReportNamesTheCopy) {
  const ProgramResult dry = Run({"--dry-run", "--diff"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Tree(project()), before_);
  // rfind with position 0 matches only at the start of the output, so nothing may come before the
  // diff. The hunk "-0,0 +1,3" stands for no old lines and the three lines of kFilled, and
  // /dev/null tells patch to create the file.
  EXPECT_EQ(dry.out.rfind("--- /dev/null\n+++ b/plugins/shop/config.php\n@@ -0,0 +1,3 @@\n", 0),
            0u)
      << dry.out;
  // The diff is saved outside project, or the comparison of the patched tree would find it as an
  // extra file.
  const std::string diff = dir_.Write("copy.diff", dry.out);
  const ProgramResult patched =
      RunProgram("/usr/bin/patch", {"-p1", "-s", "-d", project().string(), "-i", diff});
  ASSERT_EQ(patched.exitCode, 0) << patched.out << patched.err;
  EXPECT_EQ(Tree(project()), after_);
  // What patch made has to go first. With the same bytes still in place, the next run would find
  // nothing to do and could not report the copy as "created".
  fs::remove_all(project() / "plugins");

  const ProgramResult json = Run({"--report=json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
  const QJsonArray files = report["files"].toArray();
  ASSERT_EQ(files.size(), 1);
  const QJsonObject file = files[0].toObject();
  EXPECT_EQ(file["name"].toString().toStdString(), "plugins/shop/config.php");
  EXPECT_EQ(file["inserted"].toInt(), 1);
  EXPECT_TRUE(file["written"].toBool());
  const QJsonObject copy = file["copy"].toObject();
  EXPECT_EQ(copy["from"].toString().toStdString(), dir_.str() + "/addon/files/config.php");
  EXPECT_EQ(copy["result"].toString().toStdString(), "created");
}

TEST_F(CopyFileCli, ATargetWithOtherBytesFailsWithoutATerminalUnlessTheOptionSaysOtherwise) {
  // This content differs from what the run would make and also lacks the anchor "// SETTINGS", so
  // a skipped copy leaves the later Insert no place in it.
  dir_.Write("project/plugins/shop/config.php", "<?php\n// mine\n");
  const auto edited = Tree(project());
  const std::string target = project().string() + "/plugins/shop/config.php";

  // With no option and no terminal to ask on, the run fails with exit code 1 and writes nothing.
  // An unknown value for the option, tried last, gives 2 instead.
  const ProgramResult quit = Run({});
  EXPECT_EQ(quit.exitCode, 1);
  EXPECT_NE(quit.err.find("File already exists with other content (" + target + ")"),
            std::string::npos)
      << quit.err;
  EXPECT_EQ(Tree(project()), edited);

  const ProgramResult skip = Run({"--on-existing-file=skip"});
  EXPECT_EQ(skip.exitCode, 0) << skip.err;
  EXPECT_EQ(Tree(project()), edited);

  const ProgramResult replace = Run({"--on-existing-file=replace"});
  EXPECT_EQ(replace.exitCode, 0) << replace.err;
  EXPECT_EQ(Tree(project()), after_);

  const ProgramResult bad = Run({"--on-existing-file=maybe"});
  EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(CopyFileCli, AskedOnTheTerminalAnAnswerIsItsWordOrItsLetterInAnyCase) {
  const std::string prompt = "[r]eplace it, [s]kip the copy or [q]uit? ";
  // Both files named as paths, whichever slash the statement and the command file's own path use.
  const std::string question =
      project().string() +
      "/plugins/shop/config.php exists with other content than the copy of " + dir_.str() +
      "/addon/files/config.php that this run makes of it";
  // In the first case "x" is no answer, so the prompt comes a second time and "R" then replaces
  // the file. In the last case the input ends before an answer, which counts as quitting and gives
  // exit code 1.
  const struct {
    const char* input;
    int exitCode;
    int prompts;
    bool replaced;
  } cases[] = {
      {"x\nR\n", 0, 2, true},  {"replace\n", 0, 1, true}, {"Skip\n", 0, 1, false},
      {"q\n", 1, 1, false},     {"", 1, 1, false},
  };
  for (const auto& c : cases) {
    // Written anew for each case, because a case that replaces the file would leave the next one
    // nothing to ask about.
    dir_.Write("project/plugins/shop/config.php", "<?php\n// mine\n");
    const auto edited = Tree(project());
    const ProgramResult r = Run({"--on-existing-file=ask"}, c.input);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.input << r.err;
    std::size_t prompts = 0;
    // Counts the prompts by searching again from one character past each find, until none is left.
    for (std::size_t at = r.err.find(prompt); at != std::string::npos;
         at = r.err.find(prompt, at + 1)) {
      ++prompts;
    }
    EXPECT_EQ(prompts, static_cast<std::size_t>(c.prompts)) << c.input << r.err;
    EXPECT_NE(r.err.find(question), std::string::npos) << r.err;
    EXPECT_EQ(Tree(project()), c.replaced ? after_ : edited) << c.input;
  }
}

TEST_F(CopyFileCli, TheCheckReportsAMissingSourceWithoutARootPath) {
  // Only the first source is missing. The second CopyFile names an existing template, so a total
  // of one error shows that the check looks at each source by itself. No root path is given, so
  // the targets cannot be looked up.
  const std::string cmd = dir_.Write("addon/broken.tbt",
                                     "Proc Broken\r\n"
                                     "CopyFile(\"files/missing.php\", \"x.php\")\r\n"
                                     "CopyFile(\"files/config.php\", \"y.php\")\r\n"
                                     "End Proc\r\n");
  const ProgramResult check = program_.Run({"--check", cmd});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, cmd + ", line 2: File does not exist (" + dir_.str() +
                           "/addon/files/missing.php)\n"
                           "    >>> CopyFile(\"files/missing.php\", \"x.php\")\n"
                           "1 error, 0 blocks already present, 0 notes in " +
                           cmd + "\n");
}

}  // namespace
