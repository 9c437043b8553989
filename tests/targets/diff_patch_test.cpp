// The diff of patchloom-run --diff as a user takes it: applied with GNU patch and with
// git apply to an untouched copy of the project, it must give exactly what a real run writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TargetTestSupport.h"
#include "support/PatchloomRunProgram.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Files of every kind of line end, with the anchor on a last line without line end, a lone CR,
// a file without any line end and names written with backslashes, dot steps and blanks.
const std::map<std::string, std::string> kProject = {
    {"crlf.php", "<?php\r\n  //MENU\r\n?>\r\n"},
    {"lf.php", "<ul>\n  //MENU\n</ul>\n"},
    {"mixed.php", "a\r\n  //MENU\nb\r\n"},
    {"nofinal.php", "x\n\t//MENU"},
    {"tail.txt", "x\r\ny"},
    {"lonecr.php", "a\rb\n//MENU\n"},
    {"onlycr.txt", "p\r"},
    {"sub/deep.php", "//MENU\n"},
    {"up.php", "//MENU\r\n"},
    {"untouched.php", "//NONE\n"},
    {"sub dir/my page.php", "//MENU\n"},
};

const char* kCommandFile =
    "Proc P\r\n"
    "Insert(Above, \"//MENU\", \"crlf.php\", \"END\")\r\n"
    "item();\r\n"
    "END\r\n"
    "% include \"lf.tbt\"\r\n"
    "Insert(Above, \"//MENU\", \"mixed.php\", \"END\")\r\n"
    "one\r\n"
    "\r\n"
    "two\r\n"
    "END\r\n"
    "Insert(Above, \"//MENU\", \"nofinal.php\", \"END\")\r\n"
    "last\r\n"
    "END\r\n"
    "Insert(Above, EOF, \"tail.txt\", \"END\")\r\n"
    "z\r\n"
    "END\r\n"
    "Insert(Above, \"//MENU\", \"lonecr.php\", \"END\")\r\n"
    "c\rd\r\n"
    "END\r\n"
    "Insert(Above, EOF, \"onlycr.txt\", \"END\")\r\n"
    "q\r\n"
    "END\r\n"
    "Insert(Above, \"//MENU\", \"sub\\deep.php\", \"END\")\r\n"
    "deep\r\n"
    "END\r\n"
    "Insert(Above, \"//MENU\", \".\\sub\\..\\up.php\", \"END\")\r\n"
    "up\r\n"
    "END\r\n"
    "Insert(Above, \"//MENU\", \"sub dir\\my page.php\", \"END\")\r\n"
    "blank\r\n"
    "END\r\n"
    "Insert(Above, \"//MENU\", \"untouched.php\", \"END\")\r\n"
    "never\r\n"
    "END\r\n"
    "End Proc\r\n";

// An LF include, so that blocks of both kinds of command file are in the diff.
const char* kLfInclude =
    "Insert(Above, \"//MENU\", \"lf.php\", \"END\")\n"
    "<li>x</li>\n"
    "END\n";

class DiffPatch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("cmd.tbt", kCommandFile);
    dir_.Write("lf.tbt", kLfInclude);
    for (const char* tree : {"ran", "pristine"}) {
      for (const auto& [name, content] : kProject) dir_.Write(std::string(tree) + "/" + name, content);
    }
  }

  ProgramResult Patchloom(const std::vector<std::string>& options, const std::string& tree) {
    std::vector<std::string> args = options;
    args.push_back(dir_.str() + "/cmd.tbt");
    args.push_back(dir_.str() + "/" + tree);
    return program_.Run(args);
  }

  // A fresh copy of the untouched project, for one tool to patch.
  std::string CopyOfPristine(const std::string& name) {
    const fs::path copy = dir_.path() / name;
    fs::copy(dir_.path() / "pristine", copy, fs::copy_options::recursive);
    return copy.string();
  }

  TempDir dir_;
  PatchloomRunProgram program_;
};

TEST_F(DiffPatch, PatchAndGitApplyReproduceTheRunByteForByte) {
  const ProgramResult run = Patchloom({}, "ran");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // tail.txt and onlycr.txt end without a line end, and untouched.php has no anchor: the run
  // says so.
  const std::string unended =
      " has no line end, so the block went on after its text (--end-last-line or the setting "
      "Insert/EndLastLine=1 ends that line first)\n";
  ASSERT_EQ(run.err, "patchloom-run: Insert at line 14 of " + dir_.str() +
                         "/cmd.tbt: the last line of tail.txt" + unended +
                         "patchloom-run: Insert at line 20 of " + dir_.str() +
                         "/cmd.tbt: the last line of onlycr.txt" + unended +
                         "patchloom-run: Insert at line 32 of " + dir_.str() +
                         "/cmd.tbt: the anchor \"//MENU\" occurs nowhere in untouched.php; "
                         "nothing was inserted\n");
  const auto ran = Snapshot(dir_.path() / "ran");
  // The run did change every kind of file; untouched.php had no anchor.
  for (const auto& [name, content] : kProject) {
    EXPECT_EQ(ran.at(name) == content, name == "untouched.php") << name;
  }
  EXPECT_EQ(ran.at("lf.php"), "<ul>\n  <li>x</li>\n  //MENU\n</ul>\n");
  EXPECT_EQ(ran.at("onlycr.txt"), "p\rq\r\n");

  // With --diff, standard output is the diff and nothing else: the report goes to standard
  // error, after the notes.
  const std::string report = "'P' has been processed successfully.\n";
  const ProgramResult dry = Patchloom({"--dry-run", "--diff"}, "pristine");
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  ASSERT_EQ(dry.err, run.err + report);
  const std::string diff = dry.out;
  EXPECT_NE(diff.find("--- a/sub/deep.php\n+++ b/sub/deep.php\n"), std::string::npos);
  EXPECT_NE(diff.find("--- a/up.php\n+++ b/up.php\n"), std::string::npos);
  const std::string diffPath = dir_.Write("changes.diff", diff);

  const struct {
    const char* tool;
    std::vector<std::string> args;  // {tree}: the copy to patch
  } tools[] = {
      {"/usr/bin/patch", {"-p1", "-s", "-d", "{tree}", "-i", diffPath}},
      {"/usr/bin/git", {"-C", "{tree}", "apply", "-p1", "--whitespace=nowarn", diffPath}},
  };
  for (const auto& t : tools) {
    const std::string tree = CopyOfPristine(fs::path(t.tool).filename().string());
    std::vector<std::string> args;
    for (const std::string& arg : t.args) args.push_back(arg == "{tree}" ? tree : arg);
    // No repository above the folder may change how git takes the paths.
    const ProgramResult applied =
        RunProgram(t.tool, args, "", {{"GIT_CEILING_DIRECTORIES", dir_.path().parent_path()}});
    EXPECT_EQ(applied.exitCode, 0) << t.tool << ": " << applied.out << applied.err;
    EXPECT_EQ(applied.err, "") << t.tool;
    const auto patched = Snapshot(tree);
    EXPECT_TRUE(patched == ran) << t.tool;
    for (const auto& [name, content] : ran) {
      EXPECT_EQ(patched.count(name) ? patched.at(name) : "(missing)", content)
          << t.tool << " " << name;
    }
  }
}

TEST(DiffPatchNames, NamesWithTabsLineBreaksQuotesAndHighBytesApplyAsTheyAre) {
  // A folder named "x", LF, "+++ b" once made patch change a file the run never touched.
  const std::vector<std::string> names = {"tab\there.php", "x\n+++ b/c.php", "quo\"te.php",
                                          "caf\xc3\xa9.php", "sp ace.php"};
  TempDir dir;
  // A string may not hold a line break; the folder's name comes from a variable set for the run.
  std::string cmd = "Proc P\r\n#LF# = \"\"\r\nEdit(\"Names\", \"#LF#\")\r\n";
  for (const std::string& name : names) {
    std::string inCmd;
    for (const char c : name) {
      inCmd += c == '"' ? std::string("\"\"") : std::string(1, c == '/' ? '\\' : c);
    }
    if (inCmd.find('\n') != std::string::npos) inCmd = "#LF#\\c.php";
    cmd += "Insert(Above, EOF, \"" + inCmd + "\", \"END\")\r\nnew\r\nEND\r\n";
  }
  cmd += "End Proc\r\n";
  dir.Write("cmd.tbt", cmd);
  for (const char* tree : {"ran", "pristine"}) {
    for (const std::string& name : names) dir.Write(std::string(tree) + "/" + name, "old\n");
    dir.Write(std::string(tree) + "/c.php", "decoy\n");  // what the unquoted name pointed at
    dir.Write(std::string(tree) + "/b/c.php", "decoy\n");
  }
  PatchloomRunProgram program;
  const std::string folder = "--set=#LF#=x\n+++ b";
  const ProgramResult run = program.Run({folder, dir.str() + "/cmd.tbt", dir.str() + "/ran"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto ran = Snapshot(dir.path() / "ran");
  const ProgramResult dry =
      program.Run({folder, "--dry-run", "--diff", dir.str() + "/cmd.tbt", dir.str() + "/pristine"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.out.find("--- \"a/x\\n+++ b/c.php\"\n+++ \"b/x\\n+++ b/c.php\"\n"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("--- \"a/caf\\303\\251.php\"\n"), std::string::npos) << dry.out;
  const std::string diffPath = dir.Write("changes.diff", dry.out.substr(0, dry.out.rfind("'P'")));
  for (const char* tool : {"/usr/bin/patch", "/usr/bin/git"}) {
    const fs::path tree = dir.path() / fs::path(tool).filename();
    fs::copy(dir.path() / "pristine", tree, fs::copy_options::recursive);
    const std::vector<std::string> args =
        std::string(tool) == "/usr/bin/patch"
            ? std::vector<std::string>{"-p1", "-s", "-d", tree.string(), "-i", diffPath}
            : std::vector<std::string>{"-C", tree.string(), "apply", "-p1", diffPath};
    const ProgramResult applied =
        RunProgram(tool, args, "", {{"GIT_CEILING_DIRECTORIES", dir.path().parent_path()}});
    EXPECT_EQ(applied.exitCode, 0) << tool << ": " << applied.out << applied.err;
    EXPECT_EQ(Snapshot(tree), ran) << tool;
  }
  EXPECT_EQ(ran.at("c.php"), "decoy\n");
  EXPECT_EQ(ran.at("b/c.php"), "decoy\n");
}

}  // namespace
