// The window with a validator in the settings: a file that fails it is written by no run; the
// error report says why, and the review marks the file and offers no Write Files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "ScriptedPickers.h"
#include "app/MainWindow.h"
#include "qt/QtText.h"
#include "support/MemoryRunHarness.h"
#include "support/ModalSteps.h"
#include "support/TempDir.h"
#include "variables/QtSettingsStore.h"

namespace {

// Fails a file that holds "bad", naming the file it was given, as php -l does.
const char* kValidator =
    "sh -c 'if grep -q bad \"$0\"; then echo \"bad on line 2 of $0\"; exit 1; fi' %s";

// Each test gets a fresh window over an in-memory site. One procedure adds "bad();" to a.php and
// "good();" to b.php, so exactly one of the two files fails the validator.
class WindowValidateTest : public ::testing::Test {
 protected:
  WindowValidateTest() {
    // QSettings applies this path only to objects created afterwards, so it is set before anything
    // is written. User-scope settings then land below the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.str()));
    settings.Write("Validate", "php", kValidator);
    dir.Write("site/a.php", "<?php\n");
    dir.Write("site/b.php", "<?php\n");
    cmd = dir.Write("cmd.tbt",
                    "Proc Two\n"
                    "Insert(Above, EOF, \"a.php\", \"END\")\nbad();\nEND\n"
                    "Insert(Above, EOF, \"b.php\", \"END\")\ngood();\nEND\n"
                    "End Proc\n");
    window = std::make_unique<MainWindow>(
        MainStartup{"", "/opt/patchloom", 1, 20},
        MainServices{settings, db, pickers, backups, files, files});
    window->show();
    window->activateWindow();
    // The ASSERT macros cannot be used in a constructor, so a window that stays inactive is
    // recorded as a failure and the setup goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Child<QLineEdit>(window.get(), "tb_CmdFilePath")->setText(ToQt(cmd));
    Child<QLineEdit>(window.get(), "tb_RootPath")->setText(ToQt(dir.str() + "/site"));
  }

  // The answer is arranged before the click because the tests read what it captured as soon as
  // this returns.
  void Run(std::function<void(QWidget*)> answer) {
    WhenModalOpens(std::move(answer));
    QTest::mouseClick(Child<QPushButton>(window.get(), "btnRunCmdFile"), Qt::LeftButton);
  }

  // The command appears as configured, its %s unfilled, while the validator's own output names the
  // target by its project path.
  const std::string kFailure =
      "Validation failed (/w/site/a.php): " + std::string(kValidator) +
      " exited 1\r\nbad on line 2 of /w/site/a.php";

  TempDir config;
  MemoryFileSystem files;
  MemoryFolder dir{files, "/w"};
  QtSettingsStore settings;
  UnavailableDbConnector db;
  ScriptedPickers pickers;
  const BackupStore backups{"/w/backups"};
  std::string cmd;
  // Declared last and so destroyed first, while the services handed to it still exist.
  std::unique_ptr<MainWindow> window;
};

// b.php passes the validator, yet it must stay untouched too: one failing file holds back the
// whole run.
TEST_F(WindowValidateTest, TheErrorReportSaysWhichFileFailedAndNothingIsWritten) {
  SeenBox box;
  Run([&](QWidget* modal) { box = AnswerBox(modal); });
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_EQ(box.text.substr(0, kFailure.size()), kFailure);
  EXPECT_EQ(dir.Read("site/a.php"), "<?php\n");
  EXPECT_EQ(dir.Read("site/b.php"), "<?php\n");
}

TEST_F(WindowValidateTest, TheReviewMarksTheFileThatFailedAndOffersOnlyCancel) {
  Child<QCheckBox>(window.get(), "cbReview")->setChecked(true);
  QStringList rows;
  QString tip;
  // Starts as true so that the test also fails if the review never opens.
  bool writeEnabled = true;
  SeenBox box;
  Run([&](QWidget* review) {
    const QAbstractItemModel* list = Child<QTreeView>(review, "lvFiles")->model();
    for (int i = 0; i < list->rowCount(); ++i) rows << list->index(i, 0).data().toString();
    tip = list->index(0, 0).data(Qt::ToolTipRole).toString();
    writeEnabled = Child<QPushButton>(review, "btnWrite")->isEnabled();
    // Registered from inside the review's handler, just before Cancel, because the error report is
    // a second dialog that follows the review.
    WhenModalOpens([&](QWidget* modal) { box = AnswerBox(modal); });
    QTest::mouseClick(Child<QPushButton>(review, "btnCancel"), Qt::LeftButton);
  });
  EXPECT_EQ(rows, (QStringList{QStringLiteral(u"\u2717 a.php (fails its validator)"), "b.php"}));
  EXPECT_EQ(FromQt(tip), kFailure);
  EXPECT_FALSE(writeEnabled);
  // Cancel or not, the report is the validator's, not a cancellation.
  EXPECT_EQ(box.text.substr(0, kFailure.size()), kFailure);
  EXPECT_EQ(dir.Read("site/a.php"), "<?php\n");
}

}  // namespace
