// A whole run through the main window, as a user makes it: the paths picked, Run, a variable
// list with one value edited, a duplicate warning answered, the final report read; then the
// files on disk and the stored settings.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "ScriptedPickers.h"
#include "app/MainWindow.h"
#include "support/MemoryRunHarness.h"
#include "support/ModalSteps.h"
#include "support/RunHarness.h"
#include "variables/QtSettingsStore.h"

namespace {

// The text a label or text box shows, each line break as LF: a text box keeps lines, not the
// characters that separated them.
std::string TextOf(QWidget* w) {
  QString text = QStringLiteral("<no text>");
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) text = plain->toPlainText();
  if (auto* rich = qobject_cast<QTextEdit*>(w)) text = rich->toPlainText();
  if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
  if (auto* line = qobject_cast<QLineEdit*>(w)) text = line->text();
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString();
}

// The row values of a list window: name and value of each row.
std::vector<std::pair<std::string, std::string>> Rows(QAbstractItemView* list) {
  std::vector<std::pair<std::string, std::string>> rows;
  const QAbstractItemModel* model = list->model();
  for (int r = 0; r < model->rowCount(); ++r) {
    rows.emplace_back(model->index(r, 0).data().toString().toStdString(),
                      model->index(r, 1).data().toString().toStdString());
  }
  return rows;
}

TEST(WholeRun, PickRunAnswerTheDialogsAndCheckFilesAndSettings) {
  TempDir config;  // the settings file on the disk; the command file and the project in memory
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(config.str()));
  MemoryFileSystem files;
  const MemoryFolder dir(files, "/w");
  const std::string cmd = dir.Write("cmd/setup.tbt",
                                    "Proc Setup\r\n"
                                    "#Name# = \"demo\"\r\n"
                                    "Edit(\"Settings\", \"#Name#\")\r\n"
                                    "Insert(Above, \"MARK\", \"page.php\", \"END\")\r\n"
                                    "x = #Name#\r\n"
                                    "END\r\n"
                                    "End Proc\r\n");
  dir.Write("site/page.php", "a\r\n  x = shop\r\n  MARK\r\n");
  const std::string root = dir.str() + "/site";

  QtSettingsStore settings;
  UnavailableDbConnector db;
  ScriptedPickers pickers;
  const BackupStore backups(dir.str() + "/backups");
  MainWindow window(MainStartup{"", "/opt/patchloom", 1, 20},
                    MainServices{settings, db, pickers, backups, files, files});
  window.show();

  pickers.fileAnswer = cmd;
  QTest::mouseClick(Child<QPushButton>(&window, "SelectCmdFilePath"), Qt::LeftButton);
  pickers.folderAnswer = root;
  QTest::mouseClick(Child<QPushButton>(&window, "SelectRootPath"), Qt::LeftButton);

  std::vector<std::pair<std::string, std::string>> rowsShown, rowsAfterEdit;
  std::string promptValue, warningPath, warningText, warningBlock;
  SeenBox report;
  bool runEnabledInList = true;

  // The variable list: edit the one row through the value prompt, then OK.
  WhenModalOpens([&](QWidget* list) {
    auto* rows = Child<QAbstractItemView>(list, "lvVarList");
    auto* edit = Child<QPushButton>(list, "btnEdit");
    auto* ok = Child<QPushButton>(list, "btnOK");
    if (!rows || !edit || !ok) {
      ADD_FAILURE() << "the variable list lacks lvVarList, btnEdit or btnOK";
      list->close();
      return;
    }
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Settings"));
    runEnabledInList = Child<QPushButton>(&window, "btnRunCmdFile")->isEnabled();
    rowsShown = Rows(rows);
    WhenModalOpens([&](QWidget* prompt) {
      auto* value = Child<QLineEdit>(prompt, "tbVal");
      auto* promptOk = Child<QPushButton>(prompt, "btnOK");
      if (!value || !promptOk) {
        ADD_FAILURE() << "the value prompt lacks tbVal or btnOK";
        prompt->close();
        return;
      }
      promptValue = value->text().toStdString();
      QTest::keyClicks(value, "shop");  // the whole value is selected: typing replaces it
      QTest::mouseClick(promptOk, Qt::LeftButton);
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    rowsAfterEdit = Rows(rows);

    // The duplicate warning: the block is in the file already; insert it anyway.
    WhenModalOpens([&](QWidget* warning) {
      auto* proceed = Child<QPushButton>(warning, "btnProceed");
      if (!proceed) {
        ADD_FAILURE() << "the duplicate warning lacks btnProceed";
        warning->close();
        return;
      }
      warningText = TextOf(Child<QWidget>(warning, "lblInstruction"));
      warningBlock = TextOf(Child<QWidget>(warning, "tbInsTxt"));
      WhenModalOpens([&](QWidget* box) { report = AnswerBox(box); });
      QTest::mouseClick(proceed, Qt::LeftButton);
    });
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  QTest::mouseClick(Child<QPushButton>(&window, "btnRunCmdFile"), Qt::LeftButton);

  EXPECT_FALSE(runEnabledInList);
  EXPECT_EQ(rowsShown, (std::vector<std::pair<std::string, std::string>>{{"#Name#", "demo"}}));
  EXPECT_EQ(promptValue, "demo");
  EXPECT_EQ(rowsAfterEdit, (std::vector<std::pair<std::string, std::string>>{{"#Name#", "shop"}}));
  EXPECT_EQ(warningText,
            "The file ( \"page.php\" ) already contains the code you are about to insert. You may "
            "be accidentally inserting the same code twice.\n\n"
            "The code was found at line 2.\n\n"
            "* To insert the code anyway, click [Proceed].\n"
            "* To skip this insertion, click [Skip].\n"
            "* To quit the procedure, click [Quit].");
  EXPECT_EQ(warningBlock, "x = shop\n");
  EXPECT_EQ(report, (SeenBox{"'Setup' has been processed successfully.", "Success",
                             QMessageBox::Information}));
  EXPECT_TRUE(Child<QPushButton>(&window, "btnRunCmdFile")->isEnabled());

  EXPECT_EQ(dir.Read("site/page.php"), "a\r\n  x = shop\r\n  x = shop\r\n  MARK\r\n");
  EXPECT_EQ(settings.Read("CmdFilePath", "Path", "<none>"), cmd);
  EXPECT_EQ(settings.Read("RootPath", "Path", "<none>"), root);
  EXPECT_EQ(settings.Read("Variables", "#Name#", "<none>"), "shop");
  EXPECT_EQ(settings.Read("Variables", "UseDefaults", "<none>"), "0");

  // A restart shows the picked paths again.
  MainWindow restarted(MainStartup{"", "/opt/patchloom", 1, 20},
                       MainServices{settings, db, pickers, backups, files, files});
  EXPECT_EQ(Child<QLineEdit>(&restarted, "tb_CmdFilePath")->text().toStdString(), cmd);
  EXPECT_EQ(Child<QLineEdit>(&restarted, "tb_RootPath")->text().toStdString(), root);
}

}  // namespace
