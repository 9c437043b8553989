// The backup commands of patchloom-run once more, as a script meets them: a second undo or
// restore that has nothing left to do says so and succeeds, and every command prints one JSON
// object with --report=json, whatever its outcome.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "support/PatchloomRunProgram.h"
#include "support/TempDir.h"

namespace {

class BackupJson : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("project/a.php", "a\r\n");
    dir_.Write("project/inc/b.php", "b\r\n");
    cmd_ = dir_.Write("cmd.tbt",
                      "Proc Menu\r\n"
                      "Insert(Above, EOF, \"a.php\", \"//END\")\r\nx\r\n//END\r\n"
                      "Insert(Above, EOF, \"inc\\b.php\", \"//END\")\r\nx\r\n//END\r\n"
                      "End Proc\r\n");
  }

  ProgramResult Run(const std::vector<std::string>& args) { return program_.Run(args); }
  std::string root() const { return dir_.str() + "/project"; }
  std::vector<std::string> Texts() const {
    return {dir_.Read("project/a.php"), dir_.Read("project/inc/b.php")};
  }
  // The one JSON object a command printed; fails the test when standard output holds anything
  // else.
  QJsonObject Json(const ProgramResult& r) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    EXPECT_TRUE(doc.isObject()) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    return doc.object();
  }
  std::vector<std::string> Backups() {
    std::vector<std::string> names;
    for (const QJsonValue& b : Json(Run({"--list-backups", "--report=json"}))["backups"].toArray()) {
      names.push_back(b.toObject()["name"].toString().toStdString());
    }
    return names;
  }

  const std::vector<std::string> kOld = {"a\r\n", "b\r\n"};
  const std::vector<std::string> kNew = {"a\r\nx\r\n", "b\r\nx\r\n"};
  TempDir dir_;
  PatchloomRunProgram program_;
  std::string cmd_;
};

// Undoing or restoring the same backup twice: the second time nothing is written and nothing
// is called a conflict, as text and as JSON; once the first is taken back in turn, the second
// does its work again.
TEST_F(BackupJson, ASecondUndoOrRestoreSaysItWasDoneAlready) {
  ASSERT_EQ(Run({cmd_, root()}).exitCode, 0);
  const std::string run = Backups().at(0);
  ASSERT_EQ(Run({"--undo", run}).exitCode, 0);
  const std::string undo = Backups().at(0);
  ASSERT_EQ(Texts(), kOld);

  const ProgramResult again = Run({"--undo", run});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "The changes of backup " + run + " were already taken back by backup " +
                           undo + "; nothing was written.\n");
  EXPECT_EQ(again.err, "");
  const QJsonObject undoJson = Json(Run({"--undo", run, "--report=json"}));
  EXPECT_EQ(undoJson["status"].toString(), "alreadyDone");
  EXPECT_EQ(undoJson["takenBackBy"].toString().toStdString(), undo);
  EXPECT_EQ(undoJson["exitStatus"].toInt(), 0);
  EXPECT_TRUE(undoJson["conflicts"].toArray().isEmpty());
  EXPECT_EQ(Backups().size(), 2u);

  // The undo undone: the changes are back, so a change edited since is a conflict again, and
  // without one the run's undo works again.
  ASSERT_EQ(Run({"--undo", undo}).exitCode, 0);
  ASSERT_EQ(Texts(), kNew);
  dir_.Write("project/a.php", "a\r\nX\r\n");
  EXPECT_EQ(Json(Run({"--undo", run, "--report=json"}))["status"].toString(), "conflict");
  dir_.Write("project/a.php", kNew[0]);
  EXPECT_EQ(Json(Run({"--undo", run, "--report=json"}))["status"].toString(), "success");
  ASSERT_EQ(Texts(), kOld);

  // The same for a restore, over a run made anew.
  ASSERT_EQ(Run({cmd_, root()}).exitCode, 0);
  const std::string second = Backups().at(0);
  ASSERT_EQ(Run({"--restore", second}).exitCode, 0);
  const std::string restore = Backups().at(0);
  const std::size_t count = Backups().size();
  const ProgramResult twice = Run({"--restore", second});
  EXPECT_EQ(twice.exitCode, 0) << twice.err;
  EXPECT_EQ(twice.out, "The files of backup " + second + " were already restored by backup " +
                           restore + "; nothing was written.\n");
  const QJsonObject restoreJson = Json(Run({"--restore", second, "--report=json"}));
  EXPECT_EQ(restoreJson["status"].toString(), "alreadyDone");
  EXPECT_EQ(restoreJson["takenBackBy"].toString().toStdString(), restore);
  EXPECT_EQ(Backups().size(), count);
  EXPECT_EQ(Texts(), kOld);

  // A file changed by someone else after the run is still a conflict.
  ASSERT_EQ(Run({cmd_, root()}).exitCode, 0);
  dir_.Write("project/a.php", "mine\r\n");
  EXPECT_EQ(Run({"--restore", Backups().at(0)}).exitCode, 1);
  EXPECT_EQ(Run({"--undo", Backups().at(0)}).exitCode, 1);
}

// --restore, --undo, --recover and --list-backups print one JSON object on standard output for
// every outcome, and nothing else there.
TEST_F(BackupJson, EveryBackupCommandPrintsOneJsonObject) {
  const QJsonObject empty = Json(Run({"--list-backups", "--report=json"}));
  EXPECT_EQ(empty["action"].toString(), "listBackups");
  EXPECT_EQ(empty["status"].toString(), "success");
  EXPECT_TRUE(empty["backups"].toArray().isEmpty());

  ASSERT_EQ(Run({cmd_, root()}).exitCode, 0);
  const QJsonObject list = Json(Run({"--list-backups", "--report=json"}));
  ASSERT_EQ(list["backups"].toArray().size(), 1);
  const QJsonObject entry = list["backups"].toArray()[0].toObject();
  EXPECT_EQ(entry["procName"].toString(), "Menu");
  EXPECT_EQ(entry["rootPath"].toString().toStdString(), root());
  EXPECT_EQ(entry["files"].toInt(), 2);
  EXPECT_EQ(entry["state"].toString(), "done");
  const std::string name = entry["name"].toString().toStdString();

  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* status;
    int exitStatus;
  } cases[] = {
      {"restore of no backup", {"--restore", "1999-01-01_00-00-00"}, "failed", 1},
      {"undo of no backup", {"--undo", "1999-01-01_00-00-00"}, "failed", 1},
      {"recover with nothing to recover", {"--recover"}, "success", 0},
      {"restore", {"--restore", name}, "success", 0},
      {"restore again", {"--restore", name}, "alreadyDone", 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--report=json");
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitStatus) << c.name << ": " << r.err;
    const QJsonObject report = Json(r);
    EXPECT_EQ(report["status"].toString().toStdString(), c.status) << c.name << ": " << r.out;
    EXPECT_EQ(report["exitStatus"].toInt(), c.exitStatus) << c.name;
    if (c.exitStatus != 0) {
      EXPECT_EQ(report["error"].toObject()["description"].toString().toStdString(),
                "There is no backup 1999-01-01_00-00-00")
          << c.name;
    }
  }
  dir_.Write("project/a.php", "mine\r\n");
  const ProgramResult conflict = Run({"--restore", Backups().at(0), "--report=json"});
  EXPECT_EQ(conflict.exitCode, 1);
  const QJsonObject refused = Json(conflict);
  EXPECT_EQ(refused["status"].toString(), "conflict");
  EXPECT_EQ(refused["conflicts"].toArray(), QJsonArray{"a.php"});
  EXPECT_TRUE(refused["backup"].isNull());
}

}  // namespace
