/*
 * Drives the main window by clicks and keys, with settings and files in a temporary folder,
 * scripted pickers and a database connector that is unavailable. Start builds the window, which
 * fills its fields from the command line or the settings; ClickRun presses Run and collects the
 * message boxes; LastRun then tells what the run was given, and Stored what the settings hold. The
 * tests pin down that a picked path is stored while a typed or given one is not, and that an empty
 * field is reported before a run begins.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <memory>

#include "ScriptedPickers.h"
#include "app/MainWindow.h"
#include "backups/DiskFolderOps.h"
#include "interpreter/DiskFileSystem.h"
#include "support/ModalSteps.h"
#include "support/RunHarness.h"
#include "database/AddFieldState.h"
#include "ui/Twips.h"
#include "variables/QtSettingsStore.h"

namespace {

// The folder need not exist: it shows up only as the start of the path offered at a first start,
// /opt/patchloom/bin/CmdFiles.
const char* kProgramFolder = "/opt/patchloom/bin";
const QStringList kCmdFilters = {"Command Files (*.tbt)"};

// A window as the program builds it, with the settings in a temporary folder and scripted
// pickers; "restarting" builds a new window on the same settings.
class MainWindowTest : public ::testing::Test {
 protected:
  // setPath has no effect on QSettings objects that exist already, so it must come before the
  // first read or write. Without it the tests would work on the settings of the user who runs
  // them.
  MainWindowTest() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.str() + "/config"));
  }

  MainWindow& Start(const std::string& commandLine = "") {
    // The new window is built before the assignment destroys the old one. Pointers taken from
    // CmdField, RootField or Button before a second Start are dangling after it.
    window = std::make_unique<MainWindow>(
        MainStartup{commandLine, kProgramFolder, 1, 20},
        MainServices{settings, db, pickers, backups, disk, folders});
    window->show();
    return *window;
  }

  std::string Stored(const std::string& section) {
    return settings.Read(section, "Path", "<none>");
  }
  QLineEdit* CmdField() { return Child<QLineEdit>(window.get(), "tb_CmdFilePath"); }
  QLineEdit* RootField() { return Child<QLineEdit>(window.get(), "tb_RootPath"); }
  QPushButton* Button(const char* name) { return Child<QPushButton>(window.get(), name); }
  // Fields are filled from UTF-8 but read back as Latin-1, which agrees only for ASCII. A path
  // with other characters would not compare equal here.
  std::string Text(QLineEdit* field) { return field->text().toLatin1().toStdString(); }

  // Clicks Run and answers every box the run shows with OK; returns them in order, and for each
  // whether the Run button was enabled while it was open.
  std::vector<SeenBox> ClickRun(std::vector<bool>* enabledDuringBoxes = nullptr) {
    // The list is shared with the callback, so it stays valid for as long as a copy of the
    // callback exists, even after this method has returned.
    auto boxes = std::make_shared<std::vector<SeenBox>>();
    std::function<void(QWidget*)> answer = [this, boxes, enabledDuringBoxes](QWidget* m) {
      // The button's state is taken before the box is answered, because the answer closes the box
      // and lets the run go on.
      if (enabledDuringBoxes) enabledDuringBoxes->push_back(Button("btnRunCmdFile")->isEnabled());
      boxes->push_back(AnswerBox(m));
    };
    // The callback has to be in place before the click: a modal box holds up mouseClick until
    // something answers it.
    WhenModalOpens(answer);
    QTest::mouseClick(Button("btnRunCmdFile"), Qt::LeftButton);
    return *boxes;
  }

  // Declared before the backup store, whose path is made from this folder when the members are
  // initialised.
  TempDir dir;
  QtSettingsStore settings;
  UnavailableDbConnector db;
  ScriptedPickers pickers;
  const BackupStore backups{dir.str() + "/backups"};
  DiskFileSystem disk;    // a dropped path is a folder or a file as the disk says
  DiskFolderOps folders;
  // Declared last and so destroyed first, while the settings, pickers and stores that were handed
  // to the window still exist.
  std::unique_ptr<MainWindow> window;
};

TEST(MainCaption, VersionNumbersInDecimal) {
  EXPECT_EQ(MainCaption(1, 20), "Patchloom v1.20");
  // The minor number is printed as a plain integer without padding: 5 gives v1.5 and 20 gives
  // v1.20.
  EXPECT_EQ(MainCaption(1, 5), "Patchloom v1.5");
  EXPECT_EQ(MainCaption(2, 0), "Patchloom v2.0");
}

// The program's own name at index 0 is left out, and one blank goes between arguments without
// trimming or quoting. The argument " x" therefore ends up behind two blanks, and a count of 1
// gives an empty text.
TEST(CommandLineText, ArgumentsJoinedByBlanks) {
  const char* twoWords[] = {"patchloom", "a.tbt", "b.tbt"};
  EXPECT_EQ(CommandLineText(3, twoWords), "a.tbt b.tbt");
  const char* none[] = {"patchloom"};
  EXPECT_EQ(CommandLineText(1, none), "");
  const char* inner[] = {"patchloom", "C:\\My Scripts\\setup.tbt", " x"};
  EXPECT_EQ(CommandLineText(3, inner), "C:\\My Scripts\\setup.tbt  x");
}

// The arrangement, built with layouts: the captions and parents of the controls, the two group
// boxes one below the other with their button right of their field, Run below them.
TEST_F(MainWindowTest, ArrangementAndCaptions) {
  MainWindow& w = Start();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Patchloom v1.20"));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Only a lower bound, as the layout may make the window wider than the computed size.
  EXPECT_GE(w.width(), TwipsSize(7104, 2184, &w).width());

  struct Case {
    const char* name;
    const char* parent;
    const char* text;  // as shown, the access key's "&" left out
  };
  const Case cases[] = {
      {"grpCmdFilePath", "MainWindow", "Command File Path :"},
      {"tb_CmdFilePath", "grpCmdFilePath", ""},
      {"SelectCmdFilePath", "grpCmdFilePath", "Select"},
      {"grpRootPath", "MainWindow", "Root Path : "},
      {"tb_RootPath", "grpRootPath", ""},
      {"SelectRootPath", "grpRootPath", "Select"},
      {"btnRunCmdFile", "MainWindow", "Run Command File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = Child<QWidget>(&w, c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    // A line edit matches neither cast, so its text stays empty, as the table expects. The blank
    // at the end of "Root Path : " is part of the caption and is compared too.
    QString text;
    if (auto* box = qobject_cast<QGroupBox*>(control)) text = box->title();
    if (auto* button = qobject_cast<QPushButton*>(control)) text = button->text();
    EXPECT_EQ(text.remove(QLatin1Char('&')), QString::fromLatin1(c.text));
  }
  auto* cmdFileGroup = Child<QWidget>(&w, "grpCmdFilePath");
  auto* rootGroup = Child<QWidget>(&w, "grpRootPath");
  // geometry() is relative to the parent, so only siblings can be compared: the two groups and Run
  // lie in the window, and each field lies in a group with its button.
  EXPECT_LT(cmdFileGroup->geometry().bottom(), rootGroup->geometry().top());
  EXPECT_LT(rootGroup->geometry().bottom(), Button("btnRunCmdFile")->geometry().top());
  EXPECT_LT(CmdField()->geometry().right(), Button("SelectCmdFilePath")->geometry().left());
  EXPECT_LT(RootField()->geometry().right(), Button("SelectRootPath")->geometry().left());
}

TEST_F(MainWindowTest, WideningTheWindowWidensTheFields) {
  MainWindow& w = Start();
  const int field = CmdField()->width();
  w.resize(w.width() + 300, w.height());
  // The layout hands out the new width when events are processed; the field widths are read only
  // after that.
  QApplication::processEvents();
  // The fields take up the whole 300 pixels, so nothing else in their rows grows. Both are
  // compared with the first field's old width, which also shows that they started equally wide.
  EXPECT_EQ(CmdField()->width(), field + 300);
  EXPECT_EQ(RootField()->width(), field + 300);
}

TEST_F(MainWindowTest, TabOrderStartsInTheCommandFileField) {
  MainWindow& w = Start();
  w.activateWindow();
  // Keyboard focus is only dependable in the active window, so the test stops here if activation
  // fails.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(FocusName(), QStringLiteral("tb_CmdFilePath"));
  // Top to bottom, left to right, the fields before their buttons (Cancel shows only in a run).
  const char* order[] = {"SelectCmdFilePath", "tb_RootPath", "SelectRootPath", "btnRunCmdFile",
                         "btnBackups", "cbReview", "tb_CmdFilePath"};
  // The seventh Tab leads back to the field where the test began, which shows that the order is a
  // closed circle without further stops.
  for (const char* name : order) {
    QTest::keyClick(&w, Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QString::fromLatin1(name));
  }
}

TEST_F(MainWindowTest, NoFieldTextIsSelectedAfterStartOrAfterARun) {
  // A command file without a root path makes each run end in a single box, before the file is
  // looked at, so /c/setup.tbt need not exist.
  MainWindow& w = Start("/c/setup.tbt");
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(FocusName(), QStringLiteral("tb_CmdFilePath"));
  EXPECT_EQ(CmdField()->selectedText(), QString());

  // Run by mouse and by keyboard: the button has the focus before the run (as the click or
  // the Tab to it gives it) and again after it.
  const std::function<void()> runs[] = {
      [this] { QTest::mouseClick(Button("btnRunCmdFile"), Qt::LeftButton); },
      [this] { QTest::keyClick(Button("btnRunCmdFile"), Qt::Key_Space); },
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "mouse" : "keyboard");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Button("btnRunCmdFile")->setFocus(Qt::TabFocusReason);
    // The marker differs from an empty selection, so the check after the run fails if no box was
    // opened at all.
    QString selectedDuringRun = QStringLiteral("<no box>");
    WhenModalOpens([&](QWidget* box) {
      selectedDuringRun = CmdField()->selectedText();
      EXPECT_EQ(AnswerBox(box), (SeenBox{"Root Path is empty.", "Error", QMessageBox::Critical}));
    });
    run();
    EXPECT_EQ(selectedDuringRun, QString());
    // focusWidget() may return null, and the next line dereferences it.
    ASSERT_NE(w.focusWidget(), nullptr);
    EXPECT_EQ(w.focusWidget()->objectName(), QStringLiteral("btnRunCmdFile"));
    EXPECT_EQ(CmdField()->selectedText(), QString());
    EXPECT_EQ(RootField()->selectedText(), QString());
  }
}

TEST_F(MainWindowTest, LoadFillsTheFields) {
  struct Case {
    const char* what;
    std::string commandLine;
    std::string storedCmd;   // "" for none
    std::string storedRoot;  // "" for none
    std::string cmdField;
    std::string rootField;
  };
  // A given command line takes the place of the stored command file, while the root path comes
  // from the settings either way. In the third case three quotes are dropped and three blanks
  // stay, which gives " ab c ".
  const Case cases[] = {
      {"quoted path on the command line", "\"C:\\My Scripts\\setup.tbt\"", "/old/x.tbt", "/r",
       "C:\\My Scripts\\setup.tbt", "/r"},
      {"two words taken whole", "a.tbt b.tbt", "", "", "a.tbt b.tbt", ""},
      {"quotes removed wherever they stand, blanks kept", " a\"b \"c\" ", "", "", " ab c ", ""},
      {"first start", "", "", "", "/opt/patchloom/bin/CmdFiles", ""},
      {"stored values", "", "/p/cmd/setup.tbt", "/p/site", "/p/cmd/setup.tbt", "/p/site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a settings folder named after it. In a shared one, "first start" would find
    // the paths that the first case wrote.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.str() + "/" + c.what));
    // Written before Start, because the new window takes its field texts from the settings.
    if (!c.storedCmd.empty()) settings.Write("CmdFilePath", "Path", c.storedCmd);
    if (!c.storedRoot.empty()) settings.Write("RootPath", "Path", c.storedRoot);
    Start(c.commandLine);
    EXPECT_EQ(Text(CmdField()), c.cmdField);
    EXPECT_EQ(Text(RootField()), c.rootField);
    // Load stores nothing, whatever the command line held.
    EXPECT_EQ(Stored("CmdFilePath"), c.storedCmd.empty() ? "<none>" : c.storedCmd);
    EXPECT_EQ(Stored("RootPath"), c.storedRoot.empty() ? "<none>" : c.storedRoot);
  }
}

TEST_F(MainWindowTest, EmptyFieldsAreReportedFirstCommandFile) {
  struct Case {
    const char* cmd;
    const char* root;
    const char* text;
  };
  // With both fields empty only the command file is reported; the root path is checked once the
  // first field is filled.
  const Case cases[] = {
      {"", "", "Command File Path is empty."},
      {"", "/site", "Command File Path is empty."},
      {"/c/setup.tbt", "", "Root Path is empty."},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + " | " + c.root);
    CmdField()->setText(c.cmd);
    RootField()->setText(c.root);
    std::vector<bool> enabled;
    const std::vector<SeenBox> boxes = ClickRun(&enabled);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{c.text, "Error", QMessageBox::Critical}}));
    // One entry for the one box: the button is already disabled while the empty field is being
    // reported.
    EXPECT_EQ(enabled, std::vector<bool>{false});
    EXPECT_TRUE(Button("btnRunCmdFile")->isEnabled());
    // The same window serves all three cases, so an empty name here also means that none of the
    // earlier cases started a run.
    EXPECT_EQ(window->LastRun().procName, "");  // no run was started
  }
}

TEST_F(MainWindowTest, RunButtonIsDisabledForTheWholeRun) {
  const std::string cmd = dir.Write("check.tbt", "Proc Check\r\nEnd Proc\r\n");
  Start();
  struct Case {
    std::string cmd;
    SeenBox report;
  };
  // One run succeeds and one fails, and both must enable the button again. A failed run shows a
  // Warning box, whereas an empty field shows a Critical one.
  const Case cases[] = {
      {cmd, {"'Check' has been processed successfully.", "Success", QMessageBox::Information}},
      {cmd + ".missing",
       {"File does not exist (" + cmd + ".missing)", "Error", QMessageBox::Warning}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    CmdField()->setText(QString::fromStdString(c.cmd));
    RootField()->setText(QString::fromStdString(dir.str()));
    std::vector<bool> enabled;
    EXPECT_EQ(ClickRun(&enabled), std::vector<SeenBox>{c.report});
    EXPECT_EQ(enabled, std::vector<bool>{false});
    EXPECT_TRUE(Button("btnRunCmdFile")->isEnabled());
  }
}

TEST_F(MainWindowTest, ExistingColumnSettingIsReadAtEveryRun) {
  const std::string cmd = dir.Write("check.tbt", "Proc Check\r\nEnd Proc\r\n");
  Start();
  CmdField()->setText(QString::fromStdString(cmd));
  RootField()->setText(QString::fromStdString(dir.str()));
  struct Case {
    const char* stored;  // nullptr: nothing stored
    ExistingColumnRule rule;
  };
  // Only the exact text "skip" selects kSkip; "Skip" and an empty value count as kFail. The case
  // with nothing stored must come first, as no later step removes the value. "skip" is repeated
  // before the empty value so that kFail there cannot be left over from an earlier run.
  const Case cases[] = {{nullptr, ExistingColumnRule::kFail},
                        {"skip", ExistingColumnRule::kSkip},
                        {"fail", ExistingColumnRule::kFail},
                        {"Skip", ExistingColumnRule::kFail},
                        {"skip", ExistingColumnRule::kSkip},
                        {"", ExistingColumnRule::kFail}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // The window stays open while the setting changes, so a value read only at its start would
    // fail from the second case on.
    if (c.stored) settings.Write("AddField", "ExistingColumn", c.stored);
    EXPECT_EQ(ClickRun().size(), 1u);
    EXPECT_EQ(window->LastRun().options.For<AddFieldOptions>().existingColumn, c.rule);
  }
}

TEST_F(MainWindowTest, TypedPathsAreRunExactlyButNotStored) {
  const std::string cmd = dir.Write("check.tbt", "Proc Check\r\nEnd Proc\r\n");
  // These differ from the paths typed below, so storing a typed one would show at the end.
  settings.Write("CmdFilePath", "Path", "/stored/setup.tbt");
  settings.Write("RootPath", "Path", "/stored/site");
  Start();
  CmdField()->clear();
  QTest::keyClicks(CmdField(), QString::fromStdString(cmd));
  RootField()->clear();
  QTest::keyClicks(RootField(), " ");  // a single blank is not empty, and no folder
  EXPECT_EQ(ClickRun(), (std::vector<SeenBox>{{"Root path does not exist ( )", "Error",
                                               QMessageBox::Warning}}));
  // The run was started with the blank as its root path, unlike with an empty field, where LastRun
  // stays untouched.
  EXPECT_EQ(window->LastRun().rootPath, " ");
  RootField()->clear();
  QTest::keyClicks(RootField(), QString::fromStdString(dir.str()));
  EXPECT_EQ(ClickRun().size(), 1u);
  EXPECT_EQ(window->LastRun().procName, "Check");

  // A blank after the name is part of the path the run gets.
  QTest::keyClick(CmdField(), Qt::Key_End);
  QTest::keyClicks(CmdField(), " ");
  EXPECT_EQ(ClickRun(),
            (std::vector<SeenBox>{{"File does not exist (" + cmd + " )", "Error",
                                   QMessageBox::Warning}}));

  EXPECT_EQ(Stored("CmdFilePath"), "/stored/setup.tbt");
  EXPECT_EQ(Stored("RootPath"), "/stored/site");
  // A new window on the same settings shows the stored paths again, not the ones that were typed
  // and run.
  Start();
  EXPECT_EQ(Text(CmdField()), "/stored/setup.tbt");
  EXPECT_EQ(Text(RootField()), "/stored/site");
}

TEST_F(MainWindowTest, PickedCommandFileIsShownAndStored) {
  Start();
  // Set in the field only, so the path that reaches the picker must come from the field and not
  // from the settings.
  CmdField()->setText("/p/cmd/old.tbt");
  pickers.fileAnswer = "/p/cmd/new.tbt";
  QTest::mouseClick(Button("SelectCmdFilePath"), Qt::LeftButton);
  // The calls are indexed below, so the test must stop here if the picker was not asked.
  ASSERT_EQ(pickers.fileCalls.size(), 1u);
  EXPECT_EQ(pickers.fileCalls[0].parent, window.get());
  EXPECT_EQ(pickers.fileCalls[0].path, "/p/cmd/old.tbt");
  EXPECT_EQ(pickers.fileCalls[0].title, "Command File");
  EXPECT_EQ(pickers.fileCalls[0].filters, kCmdFilters);
  EXPECT_EQ(Text(CmdField()), "/p/cmd/new.tbt");
  EXPECT_EQ(Stored("CmdFilePath"), "/p/cmd/new.tbt");
}

TEST_F(MainWindowTest, PickedRootPathIsShownAndStored) {
  Start();
  RootField()->setText("/p/old");
  pickers.folderAnswer = "/p/site";
  QTest::mouseClick(Button("SelectRootPath"), Qt::LeftButton);
  // The second click starts from /p/site, the answer to the first. The recorded captions grow from
  // one to two, so the caption is set anew before each pick.
  QTest::mouseClick(Button("SelectRootPath"), Qt::LeftButton);
  ASSERT_EQ(pickers.folderCalls.size(), 2u);
  EXPECT_EQ(pickers.folderCalls[0].path, "/p/old");
  EXPECT_EQ(pickers.folderCalls[0].captionsBefore, std::vector<std::string>{"Select Root Path"});
  EXPECT_EQ(pickers.folderCalls[1].path, "/p/site");
  EXPECT_EQ(pickers.folderCalls[1].captionsBefore,
            (std::vector<std::string>{"Select Root Path", "Select Root Path"}));
  EXPECT_EQ(Text(RootField()), "/p/site");
  EXPECT_EQ(Stored("RootPath"), "/p/site");
}

TEST_F(MainWindowTest, CancelledPicksChangeNothing) {
  settings.Write("CmdFilePath", "Path", "/stored/setup.tbt");
  Start();
  RootField()->setText("/typed/site");
  // The pickers have no answer set, which stands for a cancelled pick. The call counts below prove
  // that both were asked, so the unchanged fields are not due to clicks that did nothing.
  QTest::mouseClick(Button("SelectCmdFilePath"), Qt::LeftButton);
  QTest::mouseClick(Button("SelectRootPath"), Qt::LeftButton);
  EXPECT_EQ(pickers.fileCalls.size(), 1u);
  EXPECT_EQ(pickers.folderCalls.size(), 1u);
  EXPECT_EQ(Text(CmdField()), "/stored/setup.tbt");
  EXPECT_EQ(Text(RootField()), "/typed/site");
  EXPECT_EQ(Stored("CmdFilePath"), "/stored/setup.tbt");
  EXPECT_EQ(Stored("RootPath"), "<none>");
}

TEST_F(MainWindowTest, PickAfterACommandLineStartIsUsedAtTheNextStart) {
  settings.Write("CmdFilePath", "Path", "/stored/setup.tbt");
  Start("\"/given/a.tbt\"");
  // The given path is shown but leaves the stored one alone. Only the pick below replaces it, and
  // the next start without a command line then shows /picked/b.tbt.
  EXPECT_EQ(Stored("CmdFilePath"), "/stored/setup.tbt");
  pickers.fileAnswer = "/picked/b.tbt";
  QTest::mouseClick(Button("SelectCmdFilePath"), Qt::LeftButton);
  EXPECT_EQ(pickers.fileCalls.at(0).path, "/given/a.tbt");
  Start();
  EXPECT_EQ(Text(CmdField()), "/picked/b.tbt");
}

}  // namespace
