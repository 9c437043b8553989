// patchloom-run installing an add-on with Insert and taking it out again with Remove: the built
// program on real files, no terminal.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

// Files of every kind the round trip must keep: CR LF, LF with a tab before the anchor and a
// last line without line end, an anchor on the first line, a file that gets its block at the
// end.
const std::map<std::string, std::string> kProject = {
    {"a.php", "<?php\r\n  //MENU\r\n?>\r\n"},
    {"inc/b.txt", "x\n\t//MENU\ny"},
    {"c.php", "//MENU\n//MENU\n"},
    {"d.ini", "[main]\n"},
};

// The add-on's block, as its command files hold it; the same block in each statement.
const std::string kBlock = "  item();\r\n\r\n\tmore();\r\n";

std::string Statement(const std::string& head) { return head + "\r\n" + kBlock + "//END\r\n"; }

const std::string kInstall = "Proc Install\r\n" +
                             Statement("Insert(Above, \"//MENU\", \"a.php\", \"//END\")") +
                             Statement("Insert(Above, \"//MENU\", \"inc\\b.txt\", \"//END\")") +
                             Statement("Insert(Above, \"//MENU\", \"c.php\", \"//END\")") +
                             Statement("Insert(Above, EOF, \"d.ini\", \"//END\")") +
                             "End Proc\r\n";

// The install file with each Insert turned into a Remove.
const std::string kUninstall = "Proc Uninstall\r\n" + Statement("Remove(\"a.php\", \"//END\")") +
                               Statement("Remove(\"inc\\b.txt\", \"//END\")") +
                               Statement("Remove(\"c.php\", \"//END\")") +
                               Statement("Remove(\"d.ini\", \"//END\")") + "End Proc\r\n";

class RemoveCli : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, content] : kProject) dir_.Write("project/" + name, content);
    install_ = dir_.Write("install.tbt", kInstall);
    uninstall_ = dir_.Write("uninstall.tbt", kUninstall);
  }

  ProgramResult Run(const std::string& cmd, std::vector<std::string> options = {}) {
    options.push_back(cmd);
    options.push_back(root());
    return program_.Run(options);
  }

  std::string root() const { return dir_.str() + "/project"; }
  std::map<std::string, std::string> Project() const { return Snapshot(dir_.path() / "project"); }

  static QJsonObject Json(const ProgramResult& r) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    return doc.object();
  }

  TempDir dir_;
  PatchloomRunProgram program_;
  std::string install_;
  std::string uninstall_;
};

TEST_F(RemoveCli, UninstallGivesBackTheProjectByteForByte) {
  const ProgramResult installed = Run(install_);
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  ASSERT_EQ(dir_.Read("project/a.php"), "<?php\r\n    item();\r\n\r\n  \tmore();\r\n  //MENU\r\n?>\r\n");

  const ProgramResult removed = Run(uninstall_);
  EXPECT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(removed.out, "'Uninstall' has been processed successfully.\n");
  EXPECT_EQ(removed.err, "");
  EXPECT_EQ(Project(), kProject);
}

TEST_F(RemoveCli, ABlockFoundNowhereIsNotedOrFailsWithRequireAnchors) {
  // The project as it is, without the add-on: every Remove finds nothing.
  const std::string note = "patchloom-run: Remove at line 2 of " + uninstall_ +
                           ": the block occurs nowhere in a.php; nothing was removed\n";
  const ProgramResult noted = Run(uninstall_);
  EXPECT_EQ(noted.exitCode, 0);
  EXPECT_EQ(noted.err.substr(0, note.size()), note);
  EXPECT_EQ(Project(), kProject);

  // Installed, then a.php restored by hand: the run fails at its first statement and writes
  // none of the files whose blocks it did find.
  ASSERT_EQ(Run(install_).exitCode, 0);
  dir_.Write("project/a.php", kProject.at("a.php"));
  const std::map<std::string, std::string> before = Project();
  const ProgramResult failed = Run(uninstall_, {"--require-anchors"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("The block to remove occurs nowhere in a.php\n"), std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find(uninstall_ + ", line 6"), std::string::npos) << failed.err;
  EXPECT_EQ(Project(), before);
}

TEST_F(RemoveCli, DryRunReportsTheRemovedBlocksAndWritesNothing) {
  ASSERT_EQ(Run(install_).exitCode, 0);
  dir_.Write("project/d.ini", kProject.at("d.ini"));  // its block gone already
  const std::map<std::string, std::string> installed = Project();

  const ProgramResult r = Run(uninstall_, {"--dry-run", "--report=json", "--diff", "--summary"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Project(), installed);
  EXPECT_NE(r.err.find("3 files changed, 0 blocks inserted, 4 blocks removed, 0 skipped as "
                       "duplicates, 0 columns added\n"),
            std::string::npos)
      << r.err;

  const QJsonObject report = Json(r);
  const QJsonArray files = report["files"].toArray();
  ASSERT_EQ(files.size(), 4);
  const struct {
    const char* name;
    int removed;
    int notFound;
  } expected[] = {{"a.php", 1, 0}, {"inc/b.txt", 1, 0}, {"c.php", 2, 0}, {"d.ini", 0, 1}};
  for (int i = 0; i < 4; ++i) {
    const QJsonObject file = files[i].toObject();
    EXPECT_EQ(file["name"].toString().toStdString(), expected[i].name);
    EXPECT_EQ(file["removed"].toInt(), expected[i].removed) << expected[i].name;
    EXPECT_EQ(file["blockNotFound"].toInt(), expected[i].notFound) << expected[i].name;
    EXPECT_EQ(file["inserted"].toInt(), 0) << expected[i].name;
    EXPECT_EQ(file["changed"].toBool(), expected[i].removed > 0) << expected[i].name;
    EXPECT_FALSE(file["written"].toBool()) << expected[i].name;
  }
  // The diff takes out the block's lines as the file holds them, its own line ends and all.
  EXPECT_EQ(files[0].toObject()["diff"].toString().toStdString(),
            "--- a/a.php\n+++ b/a.php\n@@ -1,6 +1,3 @@\n <?php\r\n-    item();\r\n-\r\n-  \tmore();\r\n"
            "   //MENU\r\n ?>\r\n");
}

TEST_F(RemoveCli, CheckReportsEachBlockFoundNowhere) {
  // With the root path, on the project without the add-on, at each statement's end line.
  const ProgramResult found = Run(uninstall_, {"--check"});
  EXPECT_EQ(found.exitCode, 1);
  for (const auto& [line, name] : std::vector<std::pair<int, std::string>>{
           {6, "a.php"}, {11, "inc\\b.txt"}, {16, "c.php"}, {21, "d.ini"}}) {
    EXPECT_NE(found.out.find(uninstall_ + ", line " + std::to_string(line) +
                             ": The block to remove occurs nowhere in " + name + "\n"),
              std::string::npos)
        << found.out;
  }

  // After the install nothing is left to report; without a root path only the statements are
  // checked, and one with a missing argument is found, at its own line: without its end text
  // the check cannot know where its block ends.
  ASSERT_EQ(Run(install_).exitCode, 0);
  const ProgramResult clean = Run(uninstall_, {"--check"});
  EXPECT_EQ(clean.exitCode, 0) << clean.out;
  const std::string broken = dir_.Write(
      "broken.tbt", "Proc P\r\n" + Statement("Remove(\"//END\")") + "End Proc\r\n");
  const ProgramResult args = program_.Run({"--check", broken});
  EXPECT_EQ(args.exitCode, 1);
  EXPECT_NE(args.out.find(broken + ", line 2: Wrong Number of Argument in Remove\n"),
            std::string::npos)
      << args.out;
}

}  // namespace
