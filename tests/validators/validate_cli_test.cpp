// patchloom-run with validators: a file that fails its own is never written, in a run, a dry run
// and a check alike; with the real php, node, python3 and xmllint.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"

namespace {

const char* kPage = "<?php\n// MENU\necho 'shop';\n";

// The tests put the project below dir_/project and the command file beside it, outside the root,
// then start the real program through program_ and look at its exit code, its two outputs and the
// files left on disk.
class ValidateCli : public ::testing::Test {
 protected:
  // The command file that inserts `block` above `anchor` (in quotes, or EOF) in `file`.
  std::string InsertInto(const std::string& file, const std::string& anchor,
                         const std::string& block) {
    // The name is fixed, so each call replaces the command file that the next Run takes. The
    // anchor comes with its own quotes because EOF must stand without them.
    return dir_.Write("cmd.tbt", "Proc Change\nInsert(Above, " + anchor + ", \"" + file +
                                     "\", \"END\")\n" + block + "\nEND\nEnd Proc\n");
  }
  // The options are taken by value: the command file and the root are added to a copy, and a
  // caller can use its own list again for the next run.
  ProgramResult Run(std::vector<std::string> options) {
    options.push_back(dir_.str() + "/cmd.tbt");
    options.push_back(root());
    return program_.Run(options);
  }
  std::string root() const { return dir_.str() + "/project"; }
  // The file as messages name it: the root path, a backslash, the name.
  std::string Shown(const std::string& name) const { return root() + "/" + name; }
  // Asked of the program itself; empty output is the sign that no run has saved a file before
  // writing it.
  std::string Backups() const { return program_.Run({"--list-backups"}).out; }

  TempDir dir_;
  PatchloomRunProgram program_;
};

TEST_F(ValidateCli, ABrokenPhpFileFailsTheRunBeforeAnythingIsWritten) {
  dir_.Write("project/a.php", kPage);
  InsertInto("a.php", "\"// MENU\"", "$x = ;");
  // Both rounds use the same project and command file. That works only because a failed run leaves
  // a.php as it was, which the end of each round checks.
  for (const bool dryRun : {false, true}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    std::vector<std::string> options = {"--validate", "php=php -l %s"};
    if (dryRun) options.push_back("--dry-run");
    const ProgramResult r = Run(options);
    EXPECT_EQ(r.exitCode, 1);
    const std::string first = "Validation failed (" + Shown("a.php") + "): php -l %s exited 255\n";
    // Only the beginning is compared, since php's own text follows this line.
    EXPECT_EQ(r.err.substr(0, first.size()), first) << r.err;
    // php's own message, about the project's file rather than the copy it was given.
    EXPECT_NE(r.err.find("syntax error, unexpected token \";\" in " + Shown("a.php") + " on line 2"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("patchloom-validate"), std::string::npos) << r.err;
    EXPECT_EQ(dir_.Read("project/a.php"), kPage);
    EXPECT_EQ(Backups(), "");
  }
}

TEST_F(ValidateCli, AValidFilePassesAndIsWritten) {
  dir_.Write("project/a.php", kPage);
  InsertInto("a.php", "\"// MENU\"", "$x = 1;");
  // The dry run goes first: it has to pass the validator and still leave the page alone, so that
  // the second run finds the anchor in an unchanged file and the block is inserted once.
  const ProgramResult dry = Run({"--validate", "php=php -l %s", "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(dir_.Read("project/a.php"), kPage);
  const ProgramResult r = Run({"--validate", "php=php -l %s"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir_.Read("project/a.php"), "<?php\n$x = 1;\n// MENU\necho 'shop';\n");
  // The counterpart of the failing run: a file that was really written has left a backup.
  EXPECT_NE(Backups(), "");
}

TEST_F(ValidateCli, EachKindOfFileHasItsOwnValidator) {
  // The option is given once for each extension, and all four are in force in every run; the
  // file's extension picks the one that is used.
  const std::vector<std::string> validators = {
      "--validate", "php=php -l %s", "--validate", "js=node --check %s",
      "--validate", "json=python3 -m json.tool %s", "--validate", "xml=xmllint --noout %s"};
  // Each block fits the place where it goes. In data.json, `, "b": 2` above the closing brace
  // gives {"a": 1, "b": 2}, while the bad block lacks only the colon.
  const struct {
    const char* file;
    const char* content;
    const char* anchor;
    const char* good;
    const char* bad;
    const char* message;  // a part of the validator's message for the bad block
  } cases[] = {
      {"a.php", "<?php\n// END\n", "\"// END\"", "echo 1;", "echo 1", "syntax error"},
      {"app.js", "let a = [\n// END\n];\n", "\"// END\"", "1,", "1 2,", "SyntaxError"},
      {"data.json", "{\"a\": 1\n}\n", "\"}\"", ", \"b\": 2", ", \"b\" 2",
       "Expecting ':' delimiter"},
      {"feed.xml", "<feed>\n</feed>\n", "\"</feed>\"", "<item/>", "<item>",
       "Opening and ending tag mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const bool good : {false, true}) {
      // Written anew in each round, so the good block meets the same content as the bad one did.
      dir_.Write(std::string("project/") + c.file, c.content);
      InsertInto(c.file, c.anchor, good ? c.good : c.bad);
      const ProgramResult r = Run(validators);
      EXPECT_EQ(r.exitCode, good ? 0 : 1) << r.err;
      if (good) {
        EXPECT_NE(dir_.Read(std::string("project/") + c.file), c.content);
      } else {
        EXPECT_EQ(dir_.Read(std::string("project/") + c.file), c.content);
        // Two parts are looked for separately: the program's own line with the project's file, and
        // a piece of the validator's message, whose full text belongs to the tool.
        EXPECT_NE(r.err.find("Validation failed (" + Shown(c.file) + ")"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      }
    }
  }
}

TEST_F(ValidateCli, SettingsHoldTheValidatorsAndTheOptionTurnsOneOff) {
  dir_.Write("project/a.php", kPage);
  InsertInto("a.php", "\"// MENU\"", "$x = ;");
  // The same EXT=COMMAND pair as on the command line, here as a key and its value in the section
  // Validate.
  program_.configHome().Write("Patchloom/Patchloom.conf", "[Validate]\nphp=php -l %s\n");
  const ProgramResult fromSettings = Run({});
  EXPECT_EQ(fromSettings.exitCode, 1);
  EXPECT_NE(fromSettings.err.find("Validation failed (" + Shown("a.php") + "): php -l %s exited"),
            std::string::npos)
      << fromSettings.err;
  EXPECT_EQ(dir_.Read("project/a.php"), kPage);
  // An upper-case extension is the same kind of file.
  const ProgramResult off = Run({"--validate", "PHP="});
  EXPECT_EQ(off.exitCode, 0) << off.err;
  EXPECT_NE(dir_.Read("project/a.php"), kPage);
}

// The inserted block is valid PHP, so the failure can come only from the validator itself: one
// that gives no answer counts as a failed check, not as a passed one.
TEST_F(ValidateCli, AValidatorPastItsTimeLimitOrThatCannotStartFailsTheRun) {
  dir_.Write("project/a.php", kPage);
  InsertInto("a.php", "\"// MENU\"", "$x = 1;");
  // The settings give only the time limit and the option gives the command; the two work together.
  // Half a second against a sleep of 30 keeps the test short.
  program_.configHome().Write("Patchloom/Patchloom.conf", "[Validate]\nTimeoutSeconds=0.5\n");
  const struct {
    const char* command;
    std::string first;
  } cases[] = {
      {"php=sh -c 'sleep 30' %s",
       "Validation failed (" + Shown("a.php") + "): sh -c 'sleep 30' %s did not finish within 0.5 seconds\n"},
      {"php=/nonexistent/php -l %s",
       "Validation failed (" + Shown("a.php") + "): /nonexistent/php -l %s could not be started ("},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Run({"--validate", c.command});
    EXPECT_EQ(r.exitCode, 1) << c.command;
    // The second text stops at the opening bracket because the reason after it comes from the
    // system.
    EXPECT_EQ(r.err.substr(0, c.first.size()), c.first) << r.err;
    EXPECT_EQ(dir_.Read("project/a.php"), kPage) << c.command;
  }
  EXPECT_EQ(Backups(), "");
}

// One file fails, one passes and one has no validator, all in a single run.
TEST_F(ValidateCli, TheJsonReportListsEachCheck) {
  dir_.Write("project/a.php", kPage);
  dir_.Write("project/b.php", kPage);
  dir_.Write("project/c.txt", "text\n");
  dir_.Write("cmd.tbt",
             "Proc Change\n"
             "Insert(Above, \"// MENU\", \"a.php\", \"END\")\n$x = ;\nEND\n"
             "Insert(Above, \"// MENU\", \"b.php\", \"END\")\n$x = 1;\nEND\n"
             "Insert(Above, EOF, \"c.txt\", \"END\")\nmore\nEND\n"
             "End Proc\n");
  // The report goes to standard output and is complete even though the run ends with 1.
  const ProgramResult r = Run({"--validate", "php=php -l %s", "--report=json"});
  EXPECT_EQ(r.exitCode, 1);
  const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
  EXPECT_EQ(report["status"].toString(), "failed");
  EXPECT_EQ(report["error"].toObject()["source"].toString(), "Validate");
  const QJsonArray checks = report["validation"].toArray();
  ASSERT_EQ(checks.size(), 2) << r.out;  // the text file has no validator
  const QJsonObject bad = checks[0].toObject();
  EXPECT_EQ(bad["file"].toString(), "a.php");
  EXPECT_EQ(bad["command"].toString(), "php -l %s");
  EXPECT_EQ(bad["result"].toString(), "failed");
  EXPECT_EQ(bad["exitCode"].toInt(), 255);
  EXPECT_TRUE(bad["output"].toString().contains("in " + QString::fromStdString(Shown("a.php"))))
      << r.out;
  const QJsonObject good = checks[1].toObject();
  EXPECT_EQ(good["file"].toString(), "b.php");
  EXPECT_EQ(good["result"].toString(), "passed");
  EXPECT_EQ(good["exitCode"].toInt(), 0);
  // This file passed its check and is still not written: one failure holds back every file of the
  // run.
  EXPECT_EQ(dir_.Read("project/b.php"), kPage);
}

TEST_F(ValidateCli, ACheckWithTheRootRunsTheValidators) {
  dir_.Write("project/a.php", kPage);
  InsertInto("a.php", "\"// MENU\"", "$x = ;");
  dir_.Write("project/b.php", kPage);
  // End Proc is the eighth line of this text: one line for Proc, three for each Insert and then
  // the end. The findings below are expected with that number, not with the lines of the inserted
  // blocks.
  dir_.Write("cmd.tbt",
             "Proc Change\n"
             "Insert(Above, \"// MENU\", \"a.php\", \"END\")\n$x = ;\nEND\n"
             "Insert(Above, \"// MENU\", \"b.php\", \"END\")\n$y = ;\nEND\n"
             "End Proc\n");
  const ProgramResult bad = Run({"--check", "--validate", "php=php -l %s"});
  EXPECT_EQ(bad.exitCode, 1);
  // Each file that failed is one finding on one line, at the end of the procedure.
  for (const char* name : {"a.php", "b.php"}) {
    const std::string line = ", line 8: Validation failed (" + Shown(name) +
                             "): php -l %s exited 255; PHP Parse error:  syntax error";
    EXPECT_NE(bad.out.find(line), std::string::npos) << bad.out;
  }
  // Two files failed, so the summary counts two errors: a check goes on after the first failure.
  EXPECT_NE(bad.out.find("\n2 errors, "), std::string::npos) << bad.out;
  InsertInto("a.php", "\"// MENU\"", "$x = 1;");
  const ProgramResult good = Run({"--check", "--validate", "php=php -l %s"});
  EXPECT_EQ(good.exitCode, 0) << good.out;
  // Even with a valid block a check writes nothing, so the page is still the one from the start.
  EXPECT_EQ(dir_.Read("project/a.php"), kPage);
}

TEST_F(ValidateCli, TheReviewShowsTheChangeThatFailedAndAsksNothing) {
  dir_.Write("project/a.php", kPage);
  InsertInto("a.php", "\"// MENU\"", "$x = ;");
  // The program is started directly because the fixture's Run passes no input. The "y" waits there
  // on purpose: if the question were asked after all, it would be answered with yes, and the
  // unchanged file below would no longer hold.
  const ProgramResult r =
      program_.Run({"--review", "--validate", "php=php -l %s", dir_.str() + "/cmd.tbt", root()},
                   "y\n");
  EXPECT_EQ(r.exitCode, 1);
  // The change is shown as a diff line although it failed, so that the user can see what the
  // validator complains about.
  EXPECT_NE(r.out.find("+$x = ;\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Validation failed (" + Shown("a.php") + "): php -l %s exited 255\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err.find("Write 1 file?"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.Read("project/a.php"), kPage);
}

// A wrong option ends with 2, unlike a failed validation, which ends with 1. The block itself is
// valid, so the refusal is the only reason for the untouched file.
TEST_F(ValidateCli, RefusesAValidatorOptionItCannotUse) {
  dir_.Write("project/a.php", kPage);
  InsertInto("a.php", "\"// MENU\"", "$x = 1;");
  const struct {
    const char* value;
    const char* first;
  } cases[] = {
      {"php", "patchloom-run: --validate takes EXT=COMMAND with EXT like php (got php)"},
      {"=php -l %s", "patchloom-run: --validate takes EXT=COMMAND with EXT like php (got =php -l %s)"},
      {"php=php -l", "patchloom-run: --validate php=php -l: the command has no %s for the file"},
      {"php=php '-l %s", "patchloom-run: --validate php=php '-l %s: the command has an unclosed '"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Run({"--validate", c.value});
    EXPECT_EQ(r.exitCode, 2) << c.value;
    // Only the first line is compared, without its line break; with no line break, find gives npos
    // and the whole text is taken.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first);
    EXPECT_EQ(dir_.Read("project/a.php"), kPage);
  }
}

}  // namespace
