// patchloom-run's reports for scripts: --report=json, --summary and the notes on standard error.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

// Runs patchloom-run on small generated command files and compares its JSON report, its notes on
// standard error, its exit code and the files left on disk with exact expected texts. A test
// writes target files under "site", sets the command file through WriteCmd or by hand, and then
// calls Run; Json turns the captured standard output into an object. Expected line numbers count
// from the "Proc Demo" line that WriteCmd puts first. Runs within one test share the target folder
// and the configuration folder, so an earlier run's edits, backup and remembered values are there
// for the next one.
class ReportTest : public ::testing::Test {
 protected:
  // Options go first, then the command file and the target root. cmd_ must be set before the call,
  // since it is read here and not passed in.
  ProgramResult Run(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.push_back(cmd_);
    args.push_back(dir_.str() + "/site");
    return program_.Run(args);
  }

  void WriteCmd(const std::string& body) {
    cmd_ = dir_.Write("main.tbt", "Proc Demo\r\n" + body + "End Proc\r\n");
  }

  // The whole of standard output as one JSON object; fails the test when it is anything else.
  static QJsonObject Json(const ProgramResult& r) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    EXPECT_TRUE(doc.isObject()) << r.out;
    // The first newline must also be the last byte, which rules out indented JSON and any text
    // after the object. Empty output would pass this line, as both sides become the largest
    // size_t, but the parse check above has then failed already.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    return doc.object();
  }

  TempDir dir_;
  PatchloomRunProgram program_;
  std::string cmd_;
};

constexpr const char* kTwoInserts =
    "Insert(Above, \"// MENU\", \"admin\\index.php\", \"//END\")\r\n"
    "<li>Login</li>\r\n"
    "//END\r\n"
    "Insert(Above, \"// MNEU\", \"admin\\index.php\", \"//END\")\r\n"
    "<li>Logout</li>\r\n"
    "//END\r\n";

TEST_F(ReportTest, JsonReportCountsWhatTheRunDidAndARerunChangesNothing) {
  const std::string original = "<ul>\r\n// MENU\r\n</ul>\r\n";
  dir_.Write("site/admin/index.php", original);
  WriteCmd(kTwoInserts);

  const ProgramResult first = Run({"--report=json", "--diff", "--summary"});
  EXPECT_EQ(first.exitCode, 0);
  const std::string misspelt = "patchloom-run: Insert at line 5 of " + cmd_ +
                               ": the anchor \"// MNEU\" occurs nowhere in admin/index.php; "
                               "nothing was inserted\n";
  // The whole of standard error is compared, so a note that is not expected here fails the test
  // too. A missing anchor is only noted: the exit code stays 0.
  EXPECT_EQ(first.err,
            misspelt + "1 file changed, 1 block inserted, 0 skipped as duplicates, 0 columns added\n");
  const QJsonObject report = Json(first);
  EXPECT_EQ(report["status"].toString(), "success");
  // The default given to toInt or toBool is a value the test does not expect, so a missing key or
  // a wrong type cannot pass as 0 or false.
  EXPECT_EQ(report["exitStatus"].toInt(-1), 0);
  EXPECT_EQ(report["procedure"].toString(), "Demo");
  EXPECT_EQ(report["message"].toString(), "'Demo' has been processed successfully.");
  EXPECT_FALSE(report["dryRun"].toBool(true));
  // isNull() is false for a missing key, which Qt calls undefined, so the key has to be there with
  // the value null.
  EXPECT_TRUE(report["error"].isNull());
  // The run's backup, the name that --restore takes.
  const QString backup = report["backup"].toString();
  // An empty name would make the folder check below pass on "Backups" itself; the length check
  // rules that out.
  EXPECT_EQ(backup.size(), 19) << backup.toStdString();
  EXPECT_TRUE(QDir(QString::fromStdString(program_.configHome().str() + "/Patchloom/Backups/") +
                   backup)
                  .exists());
  EXPECT_EQ(report["columns"].toArray().size(), 0);
  EXPECT_EQ(report["sql"].toArray().size(), 0);
  EXPECT_FALSE(report["sqlExecuted"].toBool(true));  // no AddField: no SQL ran
  const QJsonArray files = report["files"].toArray();
  // Two Insert statements on the same file give one entry with both results added up. The
  // assertion stops the test before files[0] is read from an empty array.
  ASSERT_EQ(files.size(), 1);
  const QJsonObject file = files[0].toObject();
  // A path of the report is a path: "/" between its names, whatever the command file wrote.
  EXPECT_EQ(file["name"].toString(), "admin/index.php");
  EXPECT_EQ(file["inserted"].toInt(-1), 1);
  EXPECT_EQ(file["skipped"].toInt(-1), 0);
  EXPECT_EQ(file["anchorNotFound"].toInt(-1), 1);
  EXPECT_TRUE(file["changed"].toBool());
  EXPECT_TRUE(file["written"].toBool());
  // The hunk grows from 3 lines to 4. Content lines keep the CRLF of the target file, while the
  // header lines of the diff end in a bare LF.
  EXPECT_EQ(file["diff"].toString(),
            "--- a/admin/index.php\n+++ b/admin/index.php\n@@ -1,3 +1,4 @@\n <ul>\r\n"
            "+<li>Login</li>\r\n // MENU\r\n </ul>\r\n");
  const std::string changed = "<ul>\r\n<li>Login</li>\r\n// MENU\r\n</ul>\r\n";
  EXPECT_EQ(dir_.Read("site/admin/index.php"), changed);

  const ProgramResult again = Run({"--report=json", "--on-duplicate=skip", "--summary"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.err,
            "patchloom-run: the file ( \"admin/index.php\" ) already contains the code to insert, "
            "found at line 2; skipped (--on-duplicate=skip)\n" +
                misspelt + "0 files changed, 0 blocks inserted, 1 skipped as duplicates, 0 columns added\n");
  const QJsonObject rerun = Json(again)["files"].toArray()[0].toObject();
  const QJsonArray duplicates = rerun["duplicates"].toArray();
  ASSERT_EQ(duplicates.size(), 1);
  EXPECT_EQ(duplicates[0].toObject()["line"].toInt(-1), 2);
  EXPECT_FALSE(duplicates[0].toObject()["afterOtherText"].toBool(true));
  EXPECT_EQ(duplicates[0].toObject()["lineText"].toString(), "<li>Login</li>");
  EXPECT_EQ(duplicates[0].toObject()["answer"].toString(), "skip");
  EXPECT_EQ(rerun["inserted"].toInt(-1), 0);
  EXPECT_EQ(rerun["skipped"].toInt(-1), 1);
  EXPECT_FALSE(rerun["changed"].toBool(true));
  EXPECT_FALSE(rerun["written"].toBool(true));
  EXPECT_FALSE(rerun.contains("diff"));
  EXPECT_EQ(dir_.Read("site/admin/index.php"), changed);
}

// The summary counts and "changed" read as in a real run; only "written" and the untouched file on
// disk tell the two apart.
TEST_F(ReportTest, DryRunReportsWhatWouldBeWritten) {
  dir_.Write("site/a.php", "// MENU\r\n");
  WriteCmd("Insert(Above, \"// MENU\", \"a.php\", \"//END\")\r\nx\r\n//END\r\n");
  const ProgramResult r = Run({"--report=json", "--dry-run", "--summary"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "1 file changed, 1 block inserted, 0 skipped as duplicates, 0 columns added\n");
  const QJsonObject report = Json(r);
  EXPECT_TRUE(report["dryRun"].toBool());
  const QJsonObject file = report["files"].toArray()[0].toObject();
  EXPECT_TRUE(file["changed"].toBool());
  EXPECT_FALSE(file["written"].toBool(true));
  EXPECT_EQ(dir_.Read("site/a.php"), "// MENU\r\n");
}

struct OutcomeCase {
  const char* name;
  std::vector<std::string> options;
  std::string body;
  const char* status;
  const char* source;       // nullptr: null
  const char* description;
  int lineNumber;           // 0: no position
  const char* lineText;
};

const OutcomeCase kOutcomeCases[] = {
    {"Failed", {}, "  #A# = 1\r\n", "failed", "Scan", "A string expected", 2, "  #A# = 1"},
    {"Cancelled", {"--cancel-edit"}, "Edit(\"Settings\", \"#A#\")\r\n", "cancelled", "User",
     "Canceled By User", 2, "Edit(\"Settings\", \"#A#\")"},
    {"DuplicateQuit", {}, "Insert(Above, EOF, \"a.php\", \"//END\")\r\nx\r\n//END\r\n",
     "cancelled", "User", "Canceled By User", 4, "//END"},
    {"Overflow", {"--max-placeholders=18"}, "", "overflow", nullptr, "Index Overflow", 19,
     "#V17# = \"\""},
};

TEST_F(ReportTest, JsonReportOfEveryOutcome) {
  for (const OutcomeCase& c : kOutcomeCases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that every run starts from the same "x" whatever the one
    // before it did.
    dir_.Write("site/a.php", "x\r\n");
    std::string body = c.body;
    if (std::string(c.name) == "Overflow") {
      for (int i = 0; i < 19; ++i) body += "#V" + std::to_string(i) + "# = \"\"\r\n";
    }
    WriteCmd(body);
    std::vector<std::string> options = c.options;
    options.push_back("--report=json");
    const ProgramResult r = Run(options);
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject report = Json(r);
    EXPECT_EQ(report["status"].toString(), c.status);
    EXPECT_EQ(report["exitStatus"].toInt(-1), 1);
    const QJsonObject error = report["error"].toObject();
    // toString() gives an empty string for null as well, so a null source needs its own check.
    if (c.source == nullptr) {
      EXPECT_TRUE(error["source"].isNull());
    } else {
      EXPECT_EQ(error["source"].toString(), c.source);
    }
    EXPECT_EQ(error["description"].toString(), c.description);
    EXPECT_EQ(error["commandFile"].toString(), QString::fromStdString(cmd_));
    EXPECT_EQ(error["lineNumber"].toInt(-1), c.lineNumber);
    EXPECT_EQ(error["lineText"].toString(), c.lineText);
  }
}

TEST_F(ReportTest, MissingCommandFileHasNoPosition) {
  // Set by hand, as WriteCmd would create the file. With a JSON report the failure goes into the
  // report alone and standard error stays empty; the path appears in the message, while
  // "commandFile" is null.
  cmd_ = dir_.str() + "/none.tbt";
  const ProgramResult r = Run({"--report=json"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "");
  const QJsonObject report = Json(r);
  EXPECT_EQ(report["status"].toString(), "failed");
  EXPECT_TRUE(report["procedure"].isNull());
  EXPECT_EQ(report["message"].toString(), QString::fromStdString("File does not exist (" + cmd_ + ")"));
  const QJsonObject error = report["error"].toObject();
  EXPECT_EQ(error["source"].toString(), "Gen");
  EXPECT_TRUE(error["lineText"].isNull());
  EXPECT_TRUE(error["commandFile"].isNull());
  EXPECT_TRUE(error["lineNumber"].isNull());
}

TEST_F(ReportTest, TextsAreUtf8WhereValidAndLatin1Otherwise) {
  dir_.Write("site/utf8.php", "// MENU\r\n");
  dir_.Write("site/latin1.php", "// MENU\r\n");
  // One command file holds the word in both encodings, so it is not valid UTF-8 as a whole. Each
  // diff still has to come out right, which needs the choice of encoding to be made per text: C3
  // A9 is read as UTF-8, a lone E9 as Latin-1.
  WriteCmd("Insert(Above, \"// MENU\", \"utf8.php\", \"//END\")\r\n\xc3\xa9t\xc3\xa9\r\n//END\r\n"
           "Insert(Above, \"// MENU\", \"latin1.php\", \"//END\")\r\n\xe9t\xe9\r\n//END\r\n");
  const QJsonArray files = Json(Run({"--report=json", "--diff"}))["files"].toArray();
  ASSERT_EQ(files.size(), 2);
  // Both read as the same word: a Latin-1 byte is one character.
  const std::string word = "\xc3\xa9t\xc3\xa9";
  EXPECT_EQ(files[0].toObject()["diff"].toString().toStdString(),
            "--- a/utf8.php\n+++ b/utf8.php\n@@ -1 +1,2 @@\n+" + word + "\r\n // MENU\r\n");
  EXPECT_EQ(files[1].toObject()["diff"].toString().toStdString(),
            "--- a/latin1.php\n+++ b/latin1.php\n@@ -1 +1,2 @@\n+" + word + "\r\n // MENU\r\n");
}

TEST_F(ReportTest, VariableListsAndUnusedSetsAreNoted) {
  dir_.Write("site/a.php", "x\r\n");
  // An earlier run remembers #Table#.
  WriteCmd("Edit(\"Settings\", \"#Table#\")\r\n");
  ASSERT_EQ(Run({"--set", "#Table#=wp_users"}).exitCode, 0);

  WriteCmd("#Table# = \"wp_options\"\r\n#Prefix# = \"wp_\"\r\n"
           "Edit(\"Settings\", \"#Table#, #Prefix#, #Len#, #Name#\")\r\n");
  // Each variable takes its value from a different place: #Table# from the earlier run, over the
  // command file's own assignment, #Prefix# from the command file, #Name# from --set, and #Len#
  // from nowhere. Names are case-sensitive, so #len# does not fill #Len#; an unused --set is noted
  // but does not fail the run.
  const ProgramResult r = Run({"--use-remembered", "--set", "#Name#=shop", "--set", "#len#=5",
                               "--set", "#Nmae#=x"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "'Demo' has been processed successfully.\n");
  EXPECT_EQ(r.err,
            "patchloom-run: variable list \"Settings\" confirmed without a terminal:\n"
            "patchloom-run:   #Table# = \"wp_users\" (remembered; the command file assigns "
            "\"wp_options\")\n"
            "patchloom-run:   #Prefix# = \"wp_\" (the command file)\n"
            "patchloom-run:   #Len# = \"\" (not set anywhere)\n"
            "patchloom-run:   #Name# = \"shop\" (--set)\n"
            "patchloom-run: --set #len# was not used: no variable list showed it (a list showed "
            "#Len#)\n"
            "patchloom-run: --set #Nmae# was not used: no variable list showed it\n");

  // With --use-defaults the command file's assignments win over remembered values, so #Table# is
  // "wp_options" again. #Name# has no assignment and falls back to "shop", remembered from the run
  // above. The notes stay on standard error, so standard output is still pure JSON.
  const ProgramResult defaults = Run({"--use-remembered", "--use-defaults", "--report=json"});
  EXPECT_EQ(defaults.err,
            "patchloom-run: variable list \"Settings\" confirmed without a terminal:\n"
            "patchloom-run:   #Table# = \"wp_options\" (default)\n"
            "patchloom-run:   #Prefix# = \"wp_\" (default)\n"
            "patchloom-run:   #Len# = \"\" (not set anywhere)\n"
            "patchloom-run:   #Name# = \"shop\" (remembered)\n");
  EXPECT_EQ(Json(defaults)["status"].toString(), "success");
}

TEST_F(ReportTest, BadReportAndExistingColumnAnswersAreUsageErrors) {
  WriteCmd("");
  for (const char* option : {"--report=xml", "--existing-column=maybe"}) {
    const ProgramResult r = Run({option});
    // A usage error exits with 2, unlike the 1 of a run that failed or was cancelled, and prints
    // no report.
    EXPECT_EQ(r.exitCode, 2) << option;
    EXPECT_EQ(r.out, "");
    const std::string name = std::string(option).substr(0, std::string(option).find('='));
    const std::string expected = name == "--report" ? "patchloom-run: --report takes text or json\n"
                                                    : "patchloom-run: --existing-column takes fail or skip\n";
    // Only the start of standard error is compared, so more text may follow the message.
    EXPECT_EQ(r.err.substr(0, expected.size()), expected);
  }
}

}  // namespace
