// patchloom-run on a big generated job: no limit on the target files of a run or the lines of a
// command file unless a setting or an option sets one, and every line number right beyond
// what 16 bits count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

QJsonObject Json(const ProgramResult& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

class BigJob : public ::testing::Test {
 protected:
  // "Proc Big", a CopyFile into a file of its own on each line from 2 to lines - 1, "End
  // Proc"; the line `bad`, when given, holds an error instead.
  std::string WriteCmd(int lines, int bad = 0) {
    std::string text = "Proc Big\r\n";
    text.reserve(static_cast<std::size_t>(lines) * 40);
    for (int line = 2; line < lines; ++line) {
      text += line == bad ? std::string("#A# = x")
                          : "CopyFile(\"src.txt\", \"out\\f" + std::to_string(line) + ".txt\")";
      text += "\r\n";
    }
    return dir_.Write("big.tbt", text + "End Proc\r\n");
  }
  std::string Root() const { return dir_.str() + "/site"; }

  void SetUp() override {
    dir_.Write("src.txt", "x\r\n");
    dir_.Write("site/keep.txt", "");
  }

  TempDir dir_;
  PatchloomRunProgram program_;
};

TEST_F(BigJob, FortyThousandLinesOverFortyThousandFilesRunAndReportTheirLines) {
  const std::string cmd = WriteCmd(40002);
  // A dry run goes through every statement as a run does, the commit's checks included; it only
  // leaves the writing out, which no limit is about.
  const ProgramResult ok = program_.Run({"--dry-run", "--summary", cmd, Root()});
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.err.rfind("40000 files changed, 40000 files copied", 0), 0u) << ok.err;

  WriteCmd(40002, 39999);
  const ProgramResult bad = program_.Run({"--report=json", cmd, Root()});
  EXPECT_EQ(bad.exitCode, 1);
  const QJsonObject error = Json(bad)["error"].toObject();
  EXPECT_EQ(error["lineNumber"].toInt(), 39999) << bad.out.substr(0, 400);
  EXPECT_EQ(error["lineText"].toString(), "#A# = x");
  EXPECT_EQ(error["description"].toString(), "A string expected");
}

// A limit comes back through its option or its setting, the option first, and fails the run at
// the first file or line past it; a limit that is not a number is refused.
TEST_F(BigJob, LimitsComeBackThroughTheSettingsAndTheOptions) {
  const std::string cmd = WriteCmd(40);
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string settings;
    std::string description;
    int lineNumber;
  } cases[] = {
      {"--max-target-files", {"--max-target-files=10"}, "",
       "Too many target files in one run: at most 10 can be held", 12},
      {"Limits/MaxTargetFiles", {}, "[Limits]\nMaxTargetFiles=5\n",
       "Too many target files in one run: at most 5 can be held", 7},
      {"the option before the setting", {"--max-target-files=10"},
       "[Limits]\nMaxTargetFiles=5\n", "Too many target files in one run: at most 10 can be held",
       12},
      {"--max-command-lines", {"--max-command-lines=20"}, "",
       "Command file too long: more than 20 lines (" + cmd + ")", 20},
      {"Limits/MaxCommandLines", {}, "[Limits]\nMaxCommandLines=30\n",
       "Command file too long: more than 30 lines (" + cmd + ")", 30},
      {"a setting that is no number", {}, "[Limits]\nMaxCommandLines=many\n",
       "The setting MaxCommandLines in the section Limits ( many ) is not a number of lines (0 "
       "for no limit)",
       0},
  };
  for (const auto& c : cases) {
    program_.configHome().Write("Patchloom/Patchloom.conf", c.settings);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--report=json", cmd, Root()});
    const ProgramResult r = program_.Run(args);
    EXPECT_EQ(r.exitCode, 1) << c.name;
    const QJsonObject error = Json(r)["error"].toObject();
    EXPECT_EQ(error["description"].toString().toStdString(), c.description) << c.name;
    if (c.lineNumber != 0) {
      EXPECT_EQ(error["lineNumber"].toInt(), c.lineNumber) << c.name;
    }
  }
  program_.configHome().Write("Patchloom/Patchloom.conf", "[Limits]\nMaxTargetFiles=5\n");
  EXPECT_EQ(program_.Run({"--max-target-files=0", "--dry-run", cmd, Root()}).exitCode, 0);
  const ProgramResult refused = program_.Run({"--max-command-lines=x", cmd, Root()});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--max-command-lines takes a number of lines, 0 for no limit"),
            std::string::npos)
      << refused.err;
}

}  // namespace

namespace {

// A file of `size` bytes that takes no room on the disk.
void MakeSparse(const std::string& path, std::uint64_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(size)), 0);
  std::fclose(f);
}

// The largest target file a run reads: 1 GiB unless the setting or the option lowers it, the
// option first; a file past it is refused before it is read, with the limit in the message.
TEST(MaxFileSize, TheSettingAndTheOptionSetTheLargestFileARunReads) {
  TempDir dir;
  PatchloomRunProgram program;
  const std::string root = dir.str() + "/site";
  dir.Write("site/small.php", std::string(100, 'x') + "\n");  // 101 bytes
  MakeSparse(root + "/huge.php", (std::uint64_t{1} << 30) + 1);
  const auto cmdFor = [&](const std::string& file) {
    return dir.Write("c.tbt", "Proc P\r\nInsert(Above, EOF, \"" + file +
                                  "\", \"//END\")\r\ny\r\n//END\r\nEnd Proc\r\n");
  };
  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    std::string settings;
    std::string description;  // "" when the run succeeds
  } cases[] = {
      {"the default, one byte past 1 GiB", "huge.php", {}, "",
       "File is larger than 1 GiB (" + root + "/huge.php)"},
      {"the default, a small file", "small.php", {}, "", ""},
      {"Limits/MaxFileSize below the file", "small.php", {}, "[Limits]\nMaxFileSize=100\n",
       "File is larger than 100 bytes (" + root + "/small.php)"},
      {"Limits/MaxFileSize at the file", "small.php", {}, "[Limits]\nMaxFileSize=101\n", ""},
      {"--max-file-size below the file", "small.php", {"--max-file-size=64"}, "",
       "File is larger than 64 bytes (" + root + "/small.php)"},
      {"the option before the setting", "small.php", {"--max-file-size=101"},
       "[Limits]\nMaxFileSize=100\n", ""},
      {"a setting past 1 GiB", "small.php", {}, "[Limits]\nMaxFileSize=1073741825\n",
       "The setting MaxFileSize in the section Limits ( 1073741825 ) is not a number of bytes "
       "from 1 to 1073741824"},
      {"a setting of 0", "small.php", {}, "[Limits]\nMaxFileSize=0\n",
       "The setting MaxFileSize in the section Limits ( 0 ) is not a number of bytes from 1 to "
       "1073741824"},
  };
  for (const auto& c : cases) {
    program.configHome().Write("Patchloom/Patchloom.conf", c.settings);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--dry-run", "--report=json", cmdFor(c.file), root});
    const ProgramResult r = program.Run(args);
    if (c.description.empty()) {
      EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.out;
    } else {
      EXPECT_EQ(r.exitCode, 1) << c.name;
      EXPECT_EQ(Json(r)["error"].toObject()["description"].toString().toStdString(),
                c.description)
          << c.name;
    }
  }
  for (const std::string bad : {"0", "1073741825", "1k"}) {
    const ProgramResult refused =
        program.Run({"--max-file-size=" + bad, cmdFor("small.php"), root});
    EXPECT_EQ(refused.exitCode, 2) << bad;
    const std::string expected =
        "--max-file-size takes a number of bytes from 1 to 1073741824 (got " + bad + ")";
    EXPECT_NE(refused.err.find(expected), std::string::npos)
        << refused.err;
  }
}

}  // namespace
