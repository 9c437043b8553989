// The window on a desktop as a user meets it: UTF-8 paths and values, a run that leaves the
// window responsive and can be cancelled, a duplicate answer for the rest of a run, the review
// before writing, drops, the keyboard, accessible names, and the program's command line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <map>
#include <memory>

#include "ScriptedPickers.h"
#include "app/FileUrl.h"
#include "app/MainWindow.h"
#include "app/SelFolderDlg.h"
#include "backups/DiskFolderOps.h"
#include "interpreter/DiskFileSystem.h"
#include "qt/QtText.h"
#include "support/MemoryRunHarness.h"
#include "support/ModalSteps.h"
#include "support/RunHarness.h"
#include "support/RunProgram.h"
#include "targets/ExistingFileBox.h"
#include "targets/TargetFileTable.h"
#include "ui/MessageBoxes.h"
#include "variables/QtSettingsStore.h"

namespace {

// Types `text` into `w` as a keyboard does, one character at a time (QTest::keyClicks only
// types Latin-1).
void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// Where the runs of a window find their files: in memory, or on the disk for a test that needs
// it (a dropped path is a folder or a file as the disk says).
struct FilesInMemory {
  MemoryFileSystem files;
  MemoryFolder dir{files, "/w"};
  RunFileSystem& reader() { return files; }
  FolderOps& folders() { return files; }
};
struct FilesOnDisk {
  TempDir dir;
  DiskFileSystem disk;
  DiskFolderOps diskFolders;
  RunFileSystem& reader() { return disk; }
  FolderOps& folders() { return diskFolders; }
};

template <class Files>
class WindowRunOn : public ::testing::Test {
 protected:
  WindowRunOn() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.str()));
  }

  MainWindow& Start(const std::string& commandLine = "") {
    window = std::make_unique<MainWindow>(
        MainStartup{commandLine, "/opt/patchloom", 1, 20},
        MainServices{settings, db, pickers, backups, files.reader(), files.folders()});
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }

  QLineEdit* CmdField() { return Child<QLineEdit>(window.get(), "tb_CmdFilePath"); }
  QLineEdit* RootField() { return Child<QLineEdit>(window.get(), "tb_RootPath"); }
  QPushButton* Button(const char* name) { return Child<QPushButton>(window.get(), name); }

  // Clicks Run; `answer` takes the first modal window of the run.
  void Run(std::function<void(QWidget*)> answer) {
    WhenModalOpens(std::move(answer));
    QTest::mouseClick(Button("btnRunCmdFile"), Qt::LeftButton);
  }

  TempDir config;  // the settings file is always on the disk
  Files files;
  decltype(Files::dir)& dir = files.dir;
  QtSettingsStore settings;
  UnavailableDbConnector db;
  ScriptedPickers pickers;
  const BackupStore backups{dir.str() + "/backups"};
  std::unique_ptr<MainWindow> window;
};

using WindowRunTest = WindowRunOn<FilesInMemory>;
using WindowRunOnDiskTest = WindowRunOn<FilesOnDisk>;

// The review's file list as it is seen: the header, then each row, the visible columns
// separated by "|".
std::vector<std::string> ReviewList(QWidget* review) {
  std::vector<std::string> rows;
  auto* files = Child<QTreeView>(review, "lvFiles");
  if (!files) return rows;
  const QAbstractItemModel* model = files->model();
  const auto line = [&](int row) {
    std::string text;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (files->isColumnHidden(c)) continue;
      const QVariant cell = row < 0 ? model->headerData(c, Qt::Horizontal)
                                    : model->data(model->index(row, c));
      text += (text.empty() ? "" : "|") + FromQt(cell.toString());
    }
    return text;
  };
  rows.push_back(line(-1));
  for (int i = 0; i < model->rowCount(); ++i) rows.push_back(line(i));
  return rows;
}

// The report's text, title and icon, and its detail.
struct Report {
  SeenBox box;
  std::string detail;
};

Report ReadReport(QWidget* modal) {
  Report report;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) report.detail = FromQt(box->informativeText());
  report.box = AnswerBox(modal);
  return report;
}

TEST_F(WindowRunTest, Utf8PathsAndATypedValueReachTheFileAsUtf8) {
  const std::string cmd = dir.Write("Pr\xc3\xbc" "fung/cmd/add-newsletter.tbt",
                                    "Proc Greet\r\n"
                                    "Edit(\"Texts\", \"#Greeting#\")\r\n"
                                    "Insert(Above, EOF, \"index.php\", \"END\")\r\n"
                                    "echo '#Greeting#';\r\n"
                                    "END\r\n"
                                    "End Proc\r\n");
  const std::string root = dir.str() + "/W\xc3\xb6rk \xe6\x97\xa5\xe6\x9c\xac";
  dir.Write("W\xc3\xb6rk \xe6\x97\xa5\xe6\x9c\xac/index.php", "<?php\r\n");
  Start(cmd);
  EXPECT_EQ(CmdField()->text(), QString::fromUtf8(cmd.c_str()));
  RootField()->setFocus();
  TypeText(RootField(), QString::fromUtf8(root.c_str()));
  EXPECT_EQ(FromQt(RootField()->text()), root);

  Report report;
  Run([&](QWidget* list) {
    WhenModalOpens([&](QWidget* prompt) {
      TypeText(Child<QLineEdit>(prompt, "tbVal"), QStringLiteral(u"Grüße – 日本語"));
      QTest::mouseClick(Child<QPushButton>(prompt, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(list, "btnEdit"), Qt::LeftButton);
    WhenModalOpens([&](QWidget* box) { report = ReadReport(box); });
    QTest::mouseClick(Child<QPushButton>(list, "btnOK"), Qt::LeftButton);
  });
  EXPECT_EQ(report.box, (SeenBox{"'Greet' has been processed successfully.", "Success",
                                 QMessageBox::Information}));
  const std::string value = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
  EXPECT_EQ(dir.Read("W\xc3\xb6rk \xe6\x97\xa5\xe6\x9c\xac/index.php"),
            "<?php\r\necho '" + value + "';\r\n");
  EXPECT_EQ(settings.Read("Variables", "#Greeting#", "<none>"), value);
  // The success report says what changed and where the originals are kept.
  EXPECT_EQ(report.detail.substr(0, report.detail.find("\r\nBackup: ")),
            "Files changed: 1, 1 block inserted\r\n  index.php: 1 block");
  EXPECT_NE(report.detail.find("\r\nBackup: " + window->LastRun().lastBackupName),
            std::string::npos);
}

TEST_F(WindowRunTest, APickedPathThatIsNotUtf8KeepsItsBytesInTheFieldAndTheSettings) {
  const std::string root = dir.str() + "/caf\xe9";
  dir.Write("caf\xe9/index.php", "x\r\n");
  Start();
  pickers.folderAnswer = root;
  QTest::mouseClick(Button("SelectRootPath"), Qt::LeftButton);
  EXPECT_EQ(FromQt(RootField()->text()), root);
  EXPECT_EQ(QtSettingsStore().Read("RootPath", "Path", "<none>"), root);
  Start();  // a restart reads it back unchanged
  EXPECT_EQ(FromQt(RootField()->text()), root);
}

TEST_F(WindowRunTest, ADuplicateAnswerCanStandForTheRestOfTheRun) {
  dir.Write("site/page.php", "x\r\n");
  const std::string cmd = dir.Write("dup.tbt",
                                    "Proc Dup\r\n"
                                    "Insert(Above, EOF, \"page.php\", \"END\")\r\nx\r\nEND\r\n"
                                    "Insert(Above, EOF, \"page.php\", \"END\")\r\nx\r\nEND\r\n"
                                    "Insert(Above, EOF, \"page.php\", \"END\")\r\nx\r\nEND\r\n"
                                    "End Proc\r\n");
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));

  // First run: the first warning, ticked and skipped, answers the other two.
  std::vector<std::string> found;
  Report report;
  Run([&](QWidget* warning) {
    found.push_back(FromQt(Child<QLabel>(warning, "lblFound")->text()));
    EXPECT_FALSE(Child<QCheckBox>(warning, "cbForTheRest")->isChecked());
    Child<QCheckBox>(warning, "cbForTheRest")->setChecked(true);
    WhenModalOpens([&](QWidget* box) { report = ReadReport(box); });
    QTest::mouseClick(Child<QPushButton>(warning, "btnSkip"), Qt::LeftButton);
  });
  EXPECT_EQ(found, std::vector<std::string>{"Duplicate 1 of those found so far in this run"});
  EXPECT_EQ(report.box.title, "Success");
  EXPECT_EQ(report.detail, "No file was changed.");
  EXPECT_EQ(dir.Read("site/page.php"), "x\r\n");

  // The next run asks afresh: Enter (Proceed) on the first, Proceed for the rest on the second.
  found.clear();
  Run([&](QWidget* first) {
    found.push_back(FromQt(Child<QLabel>(first, "lblFound")->text()));
    EXPECT_FALSE(Child<QCheckBox>(first, "cbForTheRest")->isChecked());
    // The same window comes again, for the second duplicate.
    OnModal(QStringLiteral("WarnDup"), [&](QWidget* second) {
      found.push_back(FromQt(Child<QLabel>(second, "lblFound")->text()));
      EXPECT_FALSE(Child<QCheckBox>(second, "cbForTheRest")->isChecked());
      Child<QCheckBox>(second, "cbForTheRest")->setChecked(true);
      WhenModalOpens([&](QWidget* box) { report = ReadReport(box); });
      QTest::mouseClick(Child<QPushButton>(second, "btnProceed"), Qt::LeftButton);
    });
    QTest::keyClick(first, Qt::Key_Return);
  });
  EXPECT_EQ(found, (std::vector<std::string>{"Duplicate 1 of those found so far in this run",
                                             "Duplicate 2 of those found so far in this run"}));
  EXPECT_EQ(report.box.title, "Success");
  EXPECT_EQ(dir.Read("site/page.php"), "x\r\nx\r\nx\r\nx\r\n");
}

// A command file that runs long: one insert, then millions of assignments through includes, and
// with `lastList` a variable list at the end, which a run that was not stopped would open.
std::string LongCmdFile(const MemoryFolder& dir, int includes, bool lastList = false) {
  std::string part;
  for (int i = 0; i < 30000; ++i) part += "#A# = \"v\"\r\n";
  dir.Write("long/part.tbt", part);
  std::string cmd = "Proc Long\r\nInsert(Above, EOF, \"page.php\", \"END\")\r\nnew\r\nEND\r\n";
  for (int i = 0; i < includes; ++i) cmd += "% include \"part.tbt\"\r\n";
  if (lastList) cmd += "Edit(\"Last\", \"#A#\")\r\n";
  return dir.Write("long/long.tbt", cmd + "End Proc\r\n");
}

TEST_F(WindowRunTest, EscapeDuringARunAsksAndYesEndsItWithNothingWritten) {
  dir.Write("site/page.php", "old\r\n");
  const std::string cmd = LongCmdFile(dir, 200, true);
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));

  // While the run goes on, the window takes its events: it shows the progress, a busy cursor
  // and Cancel; Escape asks the cancel question.
  QString progress;
  QString spoken;  // what a screen reader reads of the progress line
  bool cancelShown = false;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  SeenBox question;
  Report report;
  std::function<void()> whenRunning = [&] {
    progress = Child<QLabel>(window.get(), "lblProgress")->text();
    if (progress.isEmpty()) {
      QTimer::singleShot(5, whenRunning);
      return;
    }
    spoken = QAccessible::queryAccessibleInterface(Child<QLabel>(window.get(), "lblProgress"))
                 ->text(QAccessible::Name);
    cancelShown = Button("btnCancel")->isVisible();
    cursor = window->cursor().shape();
    WhenModalOpens([&](QWidget* box) {
      WhenModalOpens([&](QWidget* end) { report = ReadReport(end); });
      question = AnswerBox(box, QMessageBox::Yes);
    });
    QTest::keyClick(window.get(), Qt::Key_Escape);
  };
  QTimer::singleShot(5, whenRunning);
  QTest::mouseClick(Button("btnRunCmdFile"), Qt::LeftButton);

  EXPECT_TRUE(progress.contains(QStringLiteral("statement"))) << progress.toStdString();
  EXPECT_EQ(spoken, progress);
  EXPECT_TRUE(cancelShown);
  EXPECT_EQ(cursor, Qt::BusyCursor);
  EXPECT_EQ(question, kCancelQuestion);
  // The run ended at the statement after the Yes: the variable list at its end never opened.
  EXPECT_EQ(report.box, (SeenBox{"Canceled By User", "Error", QMessageBox::Warning}));
  EXPECT_EQ(report.detail, "No file was written.");
  EXPECT_EQ(dir.Read("site/page.php"), "old\r\n");
  EXPECT_FALSE(Button("btnCancel")->isVisible());
  EXPECT_TRUE(Button("btnRunCmdFile")->isEnabled());
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  // The run's files are let go once it has ended.
  EXPECT_EQ(window->LastRun().Get<TargetFileTable>().size(), 0u);
}

TEST_F(WindowRunTest, NoAnswersTheCancelQuestionAndTheRunGoesOn) {
  dir.Write("site/page.php", "old\r\n");
  // Long enough that the run is still going when the question has been answered, also on a
  // loaded machine: a report that came first would be taken for the question.
  const std::string cmd = LongCmdFile(dir, 200);
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));
  Report report;
  std::function<void()> whenRunning = [&] {
    if (Child<QLabel>(window.get(), "lblProgress")->text().isEmpty()) {
      QTimer::singleShot(5, whenRunning);
      return;
    }
    WhenModalOpens([&](QWidget* box) {
      WhenModalOpens([&](QWidget* end) { report = ReadReport(end); });
      AnswerBox(box, QMessageBox::No);
    });
    QTest::mouseClick(Button("btnCancel"), Qt::LeftButton);
  };
  QTimer::singleShot(5, whenRunning);
  QTest::mouseClick(Button("btnRunCmdFile"), Qt::LeftButton);
  EXPECT_EQ(report.box.title, "Success");
  EXPECT_EQ(dir.Read("site/page.php"), "old\r\nnew\r\n");
}

TEST_F(WindowRunTest, TheRunWaitsWhileTheCancelQuestionIsOpen) {
  dir.Write("site/page.php", "old\r\n");
  const std::string cmd = LongCmdFile(dir, 200);
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));
  // The question stays open for longer than the whole run takes: a run that went on behind it
  // would write its file and end in success before Yes is pressed.
  QString before;
  QString after;
  Report report;
  std::function<void()> whenRunning = [&] {
    if (Child<QLabel>(window.get(), "lblProgress")->text().isEmpty()) {
      QTimer::singleShot(5, whenRunning);
      return;
    }
    WhenModalOpens([&](QWidget* box) {
      // A report that opened behind the question is answered, so that the test ends.
      QTimer::singleShot(1600, [&, box] {
        QWidget* top = QApplication::activeModalWidget();
        if (top != nullptr && top != box) report = ReadReport(top);
      });
      QTest::qWait(200);
      before = Child<QLabel>(window.get(), "lblProgress")->text();
      QTest::qWait(1500);
      after = Child<QLabel>(window.get(), "lblProgress")->text();
      if (report.box.title.empty()) {
        WhenModalOpens([&](QWidget* end) { report = ReadReport(end); });
      }
      AnswerBox(box, QMessageBox::Yes);
    });
    QTest::keyClick(window.get(), Qt::Key_Escape);
  };
  QTimer::singleShot(5, whenRunning);
  QTest::mouseClick(Button("btnRunCmdFile"), Qt::LeftButton);
  EXPECT_EQ(before, after);
  EXPECT_EQ(report.box, (SeenBox{"Canceled By User", "Error", QMessageBox::Warning}));
  EXPECT_EQ(dir.Read("site/page.php"), "old\r\n");
}

TEST_F(WindowRunTest, TheReviewListsTheFilesAndWritesOnlyOnWriteFiles) {
  dir.Write("site/a.php", "a\r\n");
  dir.Write("site/b.php", "b\n");
  const std::string cmd = dir.Write("two.tbt",
                                    "Proc Two\r\n"
                                    "Insert(Above, EOF, \"a.php\", \"END\")\r\nx\r\nEND\r\n"
                                    "Insert(Above, EOF, \"b.php\", \"END\")\r\ny\r\nz\r\nEND\r\n"
                                    "End Proc\r\n");
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));
  Child<QCheckBox>(window.get(), "cbReview")->setChecked(true);
  EXPECT_EQ(settings.Read("Review", "BeforeWriting", "<none>"), "1");

  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "Write Files" : "Cancel");
    std::vector<std::string> rows;
    std::string diff;
    Report report;
    Run([&](QWidget* review) {
      rows = ReviewList(review);
      diff = FromQt(Child<QPlainTextEdit>(review, "tbDiff")->toPlainText());
      WhenModalOpens([&](QWidget* box) { report = ReadReport(box); });
      QTest::mouseClick(Child<QPushButton>(review, write ? "btnWrite" : "btnCancel"),
                        Qt::LeftButton);
    });
    // Without a Remove in the run, no column for removed blocks.
    EXPECT_EQ(rows, (std::vector<std::string>{"File|Blocks Inserted|Lines|Line Ends",
                                              "a.php|1|+1|CR LF", "b.php|1|+2|LF"}));
    EXPECT_EQ(diff, "--- a/a.php\n+++ b/a.php\n@@ -1 +1,2 @@\n a\n+x");
    if (write) {
      EXPECT_EQ(report.box.title, "Success");
      EXPECT_EQ(dir.Read("site/a.php"), "a\r\nx\r\n");
      EXPECT_EQ(dir.Read("site/b.php"), "b\ny\nz\n");
    } else {
      EXPECT_EQ(report.box, (SeenBox{"Canceled By User", "Error", QMessageBox::Warning}));
      EXPECT_EQ(dir.Read("site/a.php"), "a\r\n");
      EXPECT_EQ(dir.Read("site/b.php"), "b\n");
    }
  }
  // The box is remembered.
  Start();
  EXPECT_TRUE(Child<QCheckBox>(window.get(), "cbReview")->isChecked());
}

// What helps to decide: the totals of the run, a mark and /dev/null for a file the run creates,
// UTF-8 names as text, and stepping from change to change, on into the next file and back.
TEST_F(WindowRunTest, TheReviewStepsThroughTheChangesAndTotalsThem) {
  const std::string name = "docs\\\xe6\x97\xa5\xe8\xa8\x98.txt";  // docs\日記.txt
  std::string lines;
  for (int i = 1; i <= 20; ++i) lines += "line " + std::to_string(i) + "\r\n";
  dir.Write("site/docs/\xe6\x97\xa5\xe8\xa8\x98.txt", lines);
  dir.Write("files/new.php", "n\r\n");
  const std::string cmd = dir.Write(
      "review.tbt",
      "Proc Review\r\n"
      "Insert(Above, \"line 3\", \"" + name + "\", \"END\")\r\nfirst\r\nEND\r\n"
      "Insert(Above, \"line 18\", \"" + name + "\", \"END\")\r\nsecond\r\nEND\r\n"
      "CopyFile(\"files\\new.php\", \"inc\\new.php\")\r\n"
      "End Proc\r\n");
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));
  Child<QCheckBox>(window.get(), "cbReview")->setChecked(true);

  std::vector<std::string> rows;
  std::string totals;
  std::string note;
  std::vector<std::string> steps;  // the file, the change line and the number after each step
  Report report;
  Run([&](QWidget* review) {
    rows = ReviewList(review);
    auto* label = Child<QLabel>(review, "lblTotals");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->text().contains("counting"); }, 5000));
    totals = FromQt(label->text());
    note = FromQt(Child<QLabel>(review, "lblNote")->text());
    auto* diff = Child<QPlainTextEdit>(review, "tbDiff");
    auto* files = Child<QTreeView>(review, "lvFiles");
    const auto step = [&](Qt::KeyboardModifiers modifiers) {
      QTest::keyClick(files, Qt::Key_F8, modifiers);
      steps.push_back(std::to_string(files->currentIndex().row()) + " " +
                      FromQt(diff->textCursor().block().text()) + " | " +
                      FromQt(Child<QLabel>(review, "lblChange")->text()));
    };
    steps.push_back(FromQt(diff->toPlainText().section('\n', 0, 1)));
    for (int i = 0; i < 3; ++i) step(Qt::NoModifier);
    steps.push_back(FromQt(diff->toPlainText().section('\n', 0, 1)));
    for (int i = 0; i < 2; ++i) step(Qt::ShiftModifier);
    WhenModalOpens([&](QWidget* box) { report = ReadReport(box); });
    QTest::mouseClick(Child<QPushButton>(review, "btnCancel"), Qt::LeftButton);
  });
  const std::string shown = "docs/\xe6\x97\xa5\xe8\xa8\x98.txt";
  EXPECT_EQ(rows, (std::vector<std::string>{"File|Blocks Inserted|Lines|Line Ends",
                                            shown + "|2|+2|CR LF", "inc/new.php (new)|0|+1|CR LF"}));
  EXPECT_EQ(totals, "2 files to write, 1 of them new: +3 lines");
  EXPECT_EQ(note, "Cancel writes none of these files. A column that the run added to the "
                  "database stays.");
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "--- a/" + shown + "\n+++ b/" + shown,
                       "0 @@ -1,5 +1,6 @@ | Change 1 of 2 in this file",
                       "0 @@ -15,6 +16,7 @@ | Change 2 of 2 in this file",
                       "1 @@ -0,0 +1 @@ | Change 1 of 1 in this file",
                       "--- /dev/null\n+++ b/inc/new.php",
                       "0 @@ -15,6 +16,7 @@ | Change 2 of 2 in this file",
                       "0 @@ -1,5 +1,6 @@ | Change 1 of 2 in this file"}));
  EXPECT_EQ(report.box, (SeenBox{"Canceled By User", "Error", QMessageBox::Warning}));
  EXPECT_EQ(dir.Read("site/docs/\xe6\x97\xa5\xe8\xa8\x98.txt"), lines);
}

TEST_F(WindowRunTest, TheReviewCountsRemovedBlocksAndLinesTakenOut) {
  // An upgrade of a block (two lines out, one in) and a file that only loses lines.
  dir.Write("site/c.php", "keep\r\nold 1\r\nold 2\r\n<!-- end -->\r\n");
  dir.Write("site/d.php", "a\nx\nb\nx\n");
  const std::string cmd = dir.Write("upgrade.tbt",
                                    "Proc Upgrade\r\n"
                                    "Remove(\"c.php\", \"END\")\r\nold 1\r\nold 2\r\nEND\r\n"
                                    "Insert(Above, \"<!-- end -->\", \"c.php\", \"END\")\r\n"
                                    "new\r\nEND\r\n"
                                    "Remove(\"d.php\", \"END\")\r\nx\r\nEND\r\n"
                                    "End Proc\r\n");
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));
  Child<QCheckBox>(window.get(), "cbReview")->setChecked(true);
  std::vector<std::string> rows;
  Report report;
  Run([&](QWidget* review) {
    rows = ReviewList(review);
    WhenModalOpens([&](QWidget* box) { report = ReadReport(box); });
    QTest::mouseClick(Child<QPushButton>(review, "btnCancel"), Qt::LeftButton);
  });
  const std::string minus = "\xE2\x88\x92";  // U+2212
  EXPECT_EQ(rows, (std::vector<std::string>{"File|Blocks Inserted|Blocks Removed|Lines|Line Ends",
                                            "c.php|1|1|+1 " + minus + "2|CR LF",
                                            "d.php|0|2|" + minus + "2|LF"}));
  EXPECT_EQ(report.box, (SeenBox{"Canceled By User", "Error", QMessageBox::Warning}));
  EXPECT_EQ(dir.Read("site/d.php"), "a\nx\nb\nx\n");
}

TEST(FileUrl, AFileUrlBecomesItsPath) {
  const struct {
    const char* text;
    std::string path;
  } cases[] = {
      {"file:///srv/a%20b.tbt", "/srv/a b.tbt"},
      {"file://localhost/srv/x.tbt", "/srv/x.tbt"},
      {"FILE:///srv/Pr%C3%BCfung/", "/srv/Pr\xc3\xbc" "fung/"},
      {"file:///srv/caf%E9\r\n", "/srv/caf\xe9"},
      {"file:///srv/100%", "/srv/100%"},
      {"file://otherhost/srv/x.tbt", "file://otherhost/srv/x.tbt"},
      {"/srv/plain path.tbt", "/srv/plain path.tbt"},
      {"C:\\file:///x", "C:\\file:///x"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalPathOfFileUrl(c.text), c.path) << c.text;
}

TEST_F(WindowRunOnDiskTest, FileUrlsGivenTypedOrDroppedBecomePaths) {
  const std::string cmd = dir.Write("my cmds/setup.tbt", "Proc S\r\nEnd Proc\r\n");
  dir.Write("my site/x.php", "x\r\n");
  const std::string site = dir.str() + "/my site";
  Start("file://" + dir.str() + "/my%20cmds/setup.tbt");
  EXPECT_EQ(FromQt(CmdField()->text()), cmd);

  // Typed: the field takes the path when it is left.
  RootField()->setFocus();
  RootField()->setText(ToQt("file://" + dir.str() + "/my%20site"));
  CmdField()->setFocus();
  EXPECT_EQ(FromQt(RootField()->text()), site);

  // Dropped: on a field, that field; on the window, a folder goes to the root path and a file
  // to the command file path.
  // On the window: where the Run button is, away from both frames.
  const QPoint free = Button("btnRunCmdFile")->geometry().center();
  const auto drop = [&](QWidget* target, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromUtf8(path.c_str()))});
    const QPoint at = target == window.get() ? free : target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  };
  CmdField()->clear();
  RootField()->clear();
  EXPECT_TRUE(drop(CmdField(), cmd));
  EXPECT_EQ(FromQt(CmdField()->text()), cmd);
  EXPECT_TRUE(drop(window.get(), site));
  EXPECT_EQ(FromQt(RootField()->text()), site);
  CmdField()->clear();
  EXPECT_TRUE(drop(window.get(), cmd));
  EXPECT_EQ(FromQt(CmdField()->text()), cmd);
}

// The real file system, where the program dies at the first step that does `killedAt`
// ("RenameAt b.php", say), as a killed process would.
struct KilledAtStep : FaultyFileSystem {
  std::string killedAt;

 protected:
  void Step(const std::string& operation, const std::string& name, StepKind kind) override {
    if (crashAt == 0 && operation + " " + name == killedAt) crashAt = steps + 1;
    FaultyFileSystem::Step(operation, name, kind);
  }
};

TEST_F(WindowRunOnDiskTest, ARunUndoesAnEarlierRunThatDidNotFinishAndSaysSo) {
  const std::string cmd = dir.Write("cmd.tbt",
                                    "Proc P\r\n"
                                    "Insert(Above, EOF, \"a.php\", \"//END\")\r\nx\r\n//END\r\n"
                                    "Insert(Above, EOF, \"b.php\", \"//END\")\r\nx\r\n//END\r\n"
                                    "End Proc\r\n");
  dir.Write("site/a.php", "a\r\n");
  dir.Write("site/b.php", "b\r\n");
  const std::string site = dir.str() + "/site";
  {
    // An earlier program with the same store, killed between its commit's two renames: a.php
    // has its block, b.php not yet.
    KilledAtStep killed;
    killed.killedAt = "RenameAt b.php";
    MemorySettingsStore killedSettings;
    ScriptedInteraction killedUi;
    JournalledCommit journal(backups, killedSettings, killed);
    ::Run earlier(RunServices{killedUi, killed, killedSettings, journal, StandardCommands()});
    earlier.Provide<DbConnector>(db);
    try {
      ProcessCmdFile(earlier, cmd, site);
    } catch (const SimulatedCrash&) {
    }
    ASSERT_TRUE(killed.crashed);
    ASSERT_EQ(dir.Read("site/a.php"), "a\r\nx\r\n");
    ASSERT_EQ(dir.Read("site/b.php"), "b\r\n");
  }
  const std::vector<std::string> names = backups.Names(files.folders());
  ASSERT_EQ(names.size(), 1u);
  const std::string time = backups.ReadManifest(files.folders(), names[0]).time;

  Start(cmd);
  RootField()->setText(ToQt(site));
  std::vector<SeenBox> recovery;
  Report report;
  // The first box is the recovery's when there is one; the report comes after it.
  Run([&](QWidget* box) {
    if (qobject_cast<QMessageBox*>(box) && box->windowTitle() == "Recovery") {
      WhenModalOpens([&](QWidget* last) { report = ReadReport(last); });
      recovery.push_back(AnswerBox(box));
    } else {
      report = ReadReport(box);
    }
  });
  EXPECT_EQ(recovery, (std::vector<SeenBox>{{"The run of 'P' (" + cmd + ") on " + site + " at " +
                                                 time +
                                                 " did not finish and has been undone.\r\nRestored: "
                                                 "a.php",
                                             "Recovery", QMessageBox::Information}}));
  EXPECT_EQ(report.box,
            (SeenBox{"'P' has been processed successfully.", "Success", QMessageBox::Information}));
  // The project is whole: each file has this run's block once, and nothing of the earlier one.
  EXPECT_EQ(dir.Read("site/a.php"), "a\r\nx\r\n");
  EXPECT_EQ(dir.Read("site/b.php"), "b\r\nx\r\n");
}

TEST_F(WindowRunTest, EnterPressesTheFocusedButtonAndAltKeysReachTheButtons) {
  Start();
  pickers.fileAnswer = "/srv/picked.tbt";
  Button("SelectCmdFilePath")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Button("SelectCmdFilePath"), Qt::Key_Return);
  EXPECT_EQ(pickers.fileCalls.size(), 1u);
  EXPECT_EQ(FromQt(CmdField()->text()), "/srv/picked.tbt");

  // Alt+R runs (here: the empty root path is reported), Alt+O goes to the root path field.
  RootField()->clear();
  SeenBox seen;
  WhenModalOpens([&](QWidget* box) { seen = AnswerBox(box); });
  QTest::keyClick(window.get(), Qt::Key_R, Qt::AltModifier);
  // An access key presses its button as a click that is seen, a moment later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.title.empty(); }, 5000));
  EXPECT_EQ(seen, (SeenBox{"Root Path is empty.", "Error", QMessageBox::Critical}));
  window->activateWindow();  // the offscreen platform has no window manager to give it back
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Alt+C and Alt+O reach the fields, also from the Select button beside them, which a frame's
  // access key would otherwise give the focus back to; what is typed then goes into the field.
  const struct {
    Qt::Key key;
    const char* from;
    const char* field;
  } keys[] = {{Qt::Key_O, "SelectRootPath", "tb_RootPath"},
              {Qt::Key_C, "SelectCmdFilePath", "tb_CmdFilePath"},
              {Qt::Key_O, "SelectRootPath", "tb_RootPath"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.field);
    Button(k.from)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.get(), k.key, Qt::AltModifier);
    EXPECT_EQ(FocusName(), QString::fromLatin1(k.field));
    QTest::keyClicks(QApplication::focusWidget(), "/typed");
    EXPECT_EQ(Child<QLineEdit>(window.get(), k.field)->text(), QStringLiteral("/typed"));
  }

  // Ctrl+Q closes the window.
  QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
}

// Every control a user can reach has a name that a screen reader can say, every text shown is
// exposed, and every button has an access key of its own in its window.
TEST_F(WindowRunTest, EveryControlHasAnAccessibleName) {
  dir.Write("site/page.php", "x\r\n");
  const std::string cmd = dir.Write("all.tbt",
                                    "Proc All\r\n"
                                    "Edit(\"Texts\", \"#A#\")\r\n"
                                    "Insert(Above, EOF, \"page.php\", \"END\")\r\nx\r\nEND\r\n"
                                    "End Proc\r\n");
  Start();
  CmdField()->setText(ToQt(cmd));
  RootField()->setText(ToQt(dir.str() + "/site"));
  Child<QCheckBox>(window.get(), "cbReview")->setChecked(true);

  std::vector<std::string> unnamed;
  std::vector<std::string> unread;
  std::vector<std::string> keyless;
  std::vector<std::string> checked;
  const auto check = [&](QWidget* top) {
    checked.push_back(FromQt(top->objectName()));
    std::map<QChar, QString> keys;  // access key -> the control that has it
    for (QWidget* w : top->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(top)) continue;
      const QString where = top->objectName() + "/" + w->objectName();
      // A label's text reaches a screen reader as the label's name or description.
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().trimmed().isEmpty() &&
                                                   label->textFormat() == Qt::PlainText) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString exposed = a ? a->text(QAccessible::Name) + a->text(QAccessible::Description)
                                  : QString();
        if (!exposed.contains(label->text().trimmed())) unread.push_back(FromQt(where));
      }
      QString caption;
      if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = button->text();
      if (auto* group = qobject_cast<QGroupBox*>(w)) caption = group->title();
      if (!caption.isEmpty()) {
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= caption.size()) {
          keyless.push_back(FromQt(where));
        } else {
          const QChar key = caption[amp + 1].toLower();
          if (keys.count(key) != 0) {
            keyless.push_back(FromQt(where + " shares Alt+" + key + " with " + keys[key]));
          }
          keys[key] = w->objectName();
        }
      }
      if (w->focusPolicy() == Qt::NoFocus) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      if (a == nullptr || a->text(QAccessible::Name).trimmed().isEmpty()) {
        unnamed.push_back(FromQt(top->objectName() + "/" + w->objectName() + " (" +
                                 w->metaObject()->className() + ")"));
      }
    }
  };
  check(window.get());
  // The main window's Cancel is shown during a run alone, and needs a key apart from the rest.
  Button("btnCancel")->setVisible(true);
  check(window.get());
  Button("btnCancel")->setVisible(false);
  const std::vector<std::string> selects = {
      FromQt(QAccessible::queryAccessibleInterface(Button("SelectCmdFilePath"))
                 ->text(QAccessible::Name)),
      FromQt(QAccessible::queryAccessibleInterface(Button("SelectRootPath"))
                 ->text(QAccessible::Name))};
  EXPECT_EQ(selects, (std::vector<std::string>{"Select command file", "Select root path"}));

  Run([&](QWidget* list) {
    check(list);
    WhenModalOpens([&](QWidget* prompt) {
      check(prompt);
      QTest::mouseClick(Child<QPushButton>(prompt, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(list, "btnEdit"), Qt::LeftButton);
    WhenModalOpens([&](QWidget* warning) {
      check(warning);
      WhenModalOpens([&](QWidget* review) {
        check(review);
        WhenModalOpens([&](QWidget* box) { AnswerBox(box); });
        QTest::mouseClick(Child<QPushButton>(review, "btnCancel"), Qt::LeftButton);
      });
      QTest::mouseClick(Child<QPushButton>(warning, "btnProceed"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(list, "btnOK"), Qt::LeftButton);
  });
  WhenModalOpens([&](QWidget* list) {
    check(list);
    QTest::mouseClick(Child<QPushButton>(list, "btnClose"), Qt::LeftButton);
  });
  QTest::mouseClick(Button("btnBackups"), Qt::LeftButton);
  // The folder window, the existing-file question with the diff window of its Compare, and a
  // message box.
  SelFolderDlg folder([] { return std::vector<Volume>{{"/", ""}}; });
  WhenModalOpens([&](QWidget* w) {
    check(w);
    QTest::mouseClick(Child<QPushButton>(w, "CancelButton"), Qt::LeftButton);
  });
  folder.OpenDlg(dir.str());
  ExistingFileQuestion exists("/site/config.php", "/addon/config.php");
  exists.current = "a\n";
  exists.copy = "b\n";
  OnModal(QStringLiteral("existingFileBox"), [&](QWidget* box) {
    check(box);
    OnModal(QStringLiteral("diffWindow"), [&](QWidget* changes) {
      check(changes);
      OnModal(QStringLiteral("existingFileBox"), [](QWidget* again) {
        Child<QPushButton>(again, "skipButton")->click();
      });
      Child<QPushButton>(changes, "btnClose")->click();
    });
    Child<QPushButton>(box, "compareButton")->click();
  });
  ShowExistingFileBox(nullptr, exists);
  WhenModalOpens([&](QWidget* box) {
    check(box);
    AnswerBox(box);
  });
  ShowMessageBox(nullptr, "Root Path is empty.", "Error", kMsgStop);

  EXPECT_EQ(checked, (std::vector<std::string>{"MainWindow", "MainWindow", "EditVar", "Prompt",
                                               "WarnDup", "ReviewDlg", "BackupListDlg",
                                               "SelFolderDlg", "existingFileBox", "diffWindow",
                                               "msgBox"}));
  EXPECT_EQ(unnamed, std::vector<std::string>{});
  EXPECT_EQ(unread, std::vector<std::string>{});
  EXPECT_EQ(keyless, std::vector<std::string>{});
}

TEST(PatchloomProgram, HelpAndVersionPrintAndExit) {
  const ProgramResult help = RunProgram(PATCHLOOM_PROGRAM, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: patchloom ", 0), 0u) << help.out;
  const ProgramResult version = RunProgram(PATCHLOOM_PROGRAM, {"-style", "Fusion", "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Patchloom " + std::to_string(PATCHLOOM_VERSION_MAJOR) + "." +
                             std::to_string(PATCHLOOM_VERSION_MINOR) + "\n");
}

}  // namespace
