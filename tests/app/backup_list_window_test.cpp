// The backup list window, opened from the main window, driven on the offscreen platform.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "ScriptedPickers.h"
#include "app/MainWindow.h"
#include "backups/BackupListDlg.h"
#include "backups/DiskFolderOps.h"
#include "qt/QtText.h"
#include "support/ModalSteps.h"
#include "support/RunHarness.h"
#include "variables/QtSettingsStore.h"

namespace {

// Two earlier runs on a project, each adding a line to its own file, and the main window.
class BackupListWindow : public ::testing::Test {
 protected:
  // Both runs happen before the window exists, so its list starts with two finished backups. The
  // second run is on b.php, which makes that the newest one.
  void SetUp() override {
    // User-scope settings are moved below the test's own folder, so the user's real settings file
    // is not touched. The setting is global to the process and has to come before the window is
    // made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(h.dir.str() + "/config"));
    h.dir.Write("project/a.php", "a\r\n");
    h.dir.Write("project/b.php", "b\r\n");
    for (const char* name : {"a.php", "b.php"}) {
      // The same cmd.tbt is overwritten for each file. Insert above EOF appends the line x, so
      // "a\r\n" becomes "a\r\nx\r\n" and b.php changes likewise.
      const std::string cmd =
          h.dir.Write("cmd.tbt", std::string("Proc Add\r\nInsert(Above, EOF, \"") + name +
                                     "\", \"//END\")\r\nx\r\n//END\r\nEnd Proc\r\n");
      // A fatal failure here leaves SetUp at once with no window made; GoogleTest then skips the
      // test body, which would use that null pointer.
      ASSERT_EQ(h.Process(cmd, root()), RunOutcome::kSuccess);
      // Inserting at the front gives the order of the list: names[0] is the run on b.php, names[1]
      // the older run on a.php.
      names.insert(names.begin(), h.run.lastBackupName);
    }
    window = std::make_unique<MainWindow>(
        MainStartup{"", "/opt/patchloom", 1, 20},
        MainServices{settings, *h.db, pickers, h.backups, h.fs, h.fs});
    // A child widget counts as visible only while its parents are shown. Without this, the check
    // that the Cancel button is hidden would pass whatever the window did with it.
    window->show();
  }

  std::string root() const { return h.dir.str() + "/project"; }

  // The rows of the list: each column's text joined by "|".
  static std::vector<std::string> Rows(QWidget* dlg) {
    std::vector<std::string> rows;
    // When the list is missing the loop does not run and the result is empty, so the caller's
    // comparison fails instead of the test crashing.
    auto* list = Child<QTreeWidget>(dlg, "lvBackups");
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
      std::string row;
      for (int c = 0; c < list->columnCount(); ++c) {
        if (c == 1) continue;  // the time, checked by its own test
        // The bar depends on the column number, so skipping column 1 leaves no gap: columns 0, 2,
        // 3 and 4 give "NAME|Add|1|ROOT".
        row += (c ? "|" : "") + list->topLevelItem(i)->text(c).toStdString();
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The list as it comes back after a restore, an undo or a delete, once the work has ended and
  // its buttons wait no more: its rows into `rows`, then closed. The work ends only when this
  // step has returned to the event loop, so the step looks again later rather than wait; a list
  // that stays busy fails the test and is hidden, so that the test goes on.
  static void CloseWhenIdle(QWidget* list, std::vector<std::string>* rows, int triesLeft = 1000) {
    // A missing button skips the retries and goes straight to the failure below, since waiting
    // would not bring it.
    auto* close = Child<QPushButton>(list, "btnClose");
    if (close && !close->isEnabled() && triesLeft > 0) {
      // 1000 tries at 10 ms apart allow roughly ten seconds. The values are copied because this
      // call has returned by the time the timer fires, and with the list as context the timer is
      // dropped if the list is destroyed. What `rows` points to must outlive the whole wait.
      QTimer::singleShot(10, list, [=] { CloseWhenIdle(list, rows, triesLeft - 1); });
      return;
    }
    if (!close || !close->isEnabled()) {
      ADD_FAILURE() << "the backup list stayed busy";
      list->hide();
      return;
    }
    // Callers that only want the list closed pass nullptr.
    if (rows) *rows = Rows(list);
    QTest::mouseClick(close, Qt::LeftButton);
  }

  RunHarness h;
  QtSettingsStore settings;
  ScriptedPickers pickers;
  std::vector<std::string> names;  // newest first
  // Declared last and so destroyed first, while the harness, settings and pickers that were handed
  // to it still exist.
  std::unique_ptr<MainWindow> window;
};

TEST_F(BackupListWindow, ListsTheBackupsNewestFirst) {
  std::vector<std::string> rows;
  // The step is set up before the click below, because that click does not return until the modal
  // list has closed.
  WhenModalOpens([&](QWidget* dlg) {
    EXPECT_EQ(dlg->objectName(), QStringLiteral("BackupListDlg"));
    rows = Rows(dlg);
    QTest::mouseClick(Child<QPushButton>(dlg, "btnClose"), Qt::LeftButton);
  });
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnBackups"), Qt::LeftButton);
  EXPECT_EQ(rows, (std::vector<std::string>{names[0] + "|Add|1|" + root(),
                                            names[1] + "|Add|1|" + root()}));
  // Looking at the list changes no file: a.php still has the line that its run added.
  EXPECT_EQ(h.dir.Read("project/a.php"), "a\r\nx\r\n");
}

// The steps nest in the order the windows appear: list, question, result box, list again. Each one
// schedules its successor before pressing the button that leads there, as the press hands control
// on to the next window.
TEST_F(BackupListWindow, RestoresTheChosenRunAfterAskingAndListsTheRestoreToo) {
  std::vector<SeenBox> boxes;
  std::vector<std::string> seen;
  std::vector<std::string> after;
  WhenModalOpens([&](QWidget* dlg) {
    auto* list = Child<QTreeWidget>(dlg, "lvBackups");
    list->setCurrentItem(list->topLevelItem(1));  // the older run, on a.php
    WhenModalOpens([&](QWidget* question) {
      // Once the question closes, the list is the modal window again, and WhenModalOpens would
      // take it for the next one. Hence the result box is awaited by its object name.
      OnModal(QStringLiteral("msgBox"), [&](QWidget* done) {
        // Here the list is what should be caught: it differs from the result box active now, so it
        // counts as the next modal window when that box closes.
        WhenModalOpens([&](QWidget* again) {
          CloseWhenIdle(again, &after);
        });
        // The restore says what it does, in the list and in the main window; nothing there
        // speaks of a command file or offers to cancel one.
        seen.push_back(dlg->isVisible() ? "list shown" : "list hidden");
        seen.push_back(FromQt(Child<QLabel>(dlg, "lblProgress")->text()));
        seen.push_back(FromQt(Child<QLabel>(window.get(), "lblProgress")->text()));
        seen.push_back(Child<QPushButton>(window.get(), "btnCancel")->isVisible() ? "Cancel"
                                                                                  : "no Cancel");
        boxes.push_back(AnswerBox(done));
      });
      seen.push_back(dlg->isVisible() ? "list shown" : "list hidden");
      // The work starts after this step has returned to the event loop, so the question is stored
      // as boxes[0] before the result box becomes boxes[1].
      boxes.push_back(AnswerBox(question, QMessageBox::Yes));
    });
    QTest::mouseClick(Child<QPushButton>(dlg, "btnRestore"), Qt::LeftButton);
  });
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnBackups"), Qt::LeftButton);

  DiskFolderOps disk;
  // The question quotes the time of the run, which the test cannot know beforehand, so it is read
  // from the backup's manifest.
  const BackupManifest m = h.backups.ReadManifest(disk, names[1]);
  // An assertion that stops the test, since the lines below index into the vector.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0],
            (SeenBox{"Do you want to restore the files of backup " + names[1] + " ('Add' on " +
                         root() + ", " + m.time +
                         ") as they were before that run? A column that the run added to the "
                         "database stays.",
                     "Restore", QMessageBox::Question}));
  // The restore is itself kept as a backup, so two rows have become three, with the new one on
  // top.
  ASSERT_EQ(after.size(), 3u);
  // The name of the new backup arises during the restore; it is the text of the first row up to
  // the first bar.
  const std::string undo = after[0].substr(0, after[0].find('|'));
  EXPECT_EQ(boxes[1], (SeenBox{"The files of backup " + names[1] +
                                   " have been restored (undone in turn by backup " + undo + ").",
                               "Restore", QMessageBox::Information}));
  EXPECT_EQ(after[0], undo + "|Restore of " + names[1] + "|1|" + root());
  // The backup that was put back says so; the other one does not.
  EXPECT_EQ(after[1], names[0] + "|Add|1|" + root());
  EXPECT_EQ(after[2], names[1] + " (restored)|Add|1|" + root());
  // Only the chosen run is reversed: a.php loses its x, while b.php keeps the line from the later
  // run.
  EXPECT_EQ(h.dir.Read("project/a.php"), "a\r\n");
  EXPECT_EQ(h.dir.Read("project/b.php"), "b\r\nx\r\n");
  const std::string doing = "Restoring backup " + names[1] + "...";
  // The first entry was taken at the question, the other four while the result box was open: list,
  // its progress label, the main window's label, the Cancel button.
  EXPECT_EQ(seen, (std::vector<std::string>{"list shown", "list shown", doing, doing,
                                            "no Cancel"}));
  // The progress text must be gone once the work is over.
  EXPECT_TRUE(Child<QLabel>(window.get(), "lblProgress")->text().isEmpty());
}

TEST_F(BackupListWindow, AConflictIsShownAndNothingRestoredWhenTheUserDeclines) {
  // The run left "b\r\nx\r\n" in b.php; any other content makes restoring it a conflict.
  h.dir.Write("project/b.php", "mine\r\n");
  std::vector<SeenBox> boxes;
  // Starting from NoButton makes the check below fail if the box has no default button at all.
  QMessageBox::StandardButton conflictDefault = QMessageBox::NoButton;
  std::string shown;  // the changes the restore would make
  WhenModalOpens([&](QWidget* dlg) {
    WhenModalOpens([&](QWidget* question) {
      OnModal(QStringLiteral("msgBox"), [&](QWidget* conflict) {
        auto* box = qobject_cast<QMessageBox*>(conflict);
        if (box && box->defaultButton()) {
          conflictDefault = box->standardButton(box->defaultButton());
        }
        // Show Changes: what the restore would do to the file, then the question again.
        OnModal(QStringLiteral("diffWindow"), [&](QWidget* changes) {
          shown = FromQt(Child<QPlainTextEdit>(changes, "tbDiff")->toPlainText());
          // Closing the changes brings the question back, so the step that answers it must be
          // waiting before that click.
          OnModal(QStringLiteral("msgBox"), [&](QWidget* asked) {
            WhenModalOpens([&](QWidget* again) { CloseWhenIdle(again, nullptr); });
            boxes.push_back(AnswerBox(asked, QMessageBox::No));
          });
          Child<QPushButton>(changes, "btnClose")->click();
        });
        // Show Changes is found by its object name, as AnswerBox can press only standard buttons.
        Child<QPushButton>(conflict, "showChangesButton")->click();
      });
      boxes.push_back(AnswerBox(question, QMessageBox::Yes));
    });
    // No row is chosen here, so the restore acts on the newest backup, names[0].
    QTest::mouseClick(Child<QPushButton>(dlg, "btnRestore"), Qt::LeftButton);  // the newest
  });
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnBackups"), Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], (SeenBox{"Nothing was restored: these files were changed after the run of "
                               "backup " +
                                   names[0] +
                                   ":\r\n  b.php\r\n\r\nDo you want to restore them "
                                   "anyway and lose those changes? A column that the run "
                                   "added to the database stays.",
                               "Restore", QMessageBox::Question}));
  // Losing changes is never the answer that Enter gives.
  EXPECT_EQ(conflictDefault, QMessageBox::No);
  // The diff runs from the file as it is now to what the restore would write. That is "b", the
  // content before the run, and not the "b", "x" that the run left.
  EXPECT_EQ(shown, "--- a/b.php\n+++ b/b.php\n@@ -1 +1 @@\n-mine\n+b");
  EXPECT_EQ(h.dir.Read("project/b.php"), "mine\r\n");
  DiskFolderOps disk;
  // Still the two backups from SetUp: a declined restore adds none of its own.
  EXPECT_EQ(h.backups.Names(disk).size(), 2u);
}

TEST_F(BackupListWindow, ShowsTheFilesOfTheSelectedBackupAndDeletesOneAfterAsking) {
  std::vector<SeenBox> boxes;
  std::vector<std::string> files;
  std::vector<std::string> after;
  QMessageBox::StandardButton questionDefault = QMessageBox::NoButton;
  WhenModalOpens([&](QWidget* dlg) {
    auto* list = Child<QTreeWidget>(dlg, "lvBackups");
    // Selecting the row fills the file list at once, so the loop below can read it without going
    // back to the event loop.
    list->setCurrentItem(list->topLevelItem(1));  // the older run, on a.php
    auto* fileList = Child<QTreeWidget>(dlg, "lvFiles");
    for (int i = 0; fileList && i < fileList->topLevelItemCount(); ++i) {
      files.push_back(fileList->topLevelItem(i)->text(0).toStdString());
    }
    WhenModalOpens([&](QWidget* question) {
      // No result box follows a deletion, so the next modal window is the list itself.
      WhenModalOpens([&](QWidget* again) { CloseWhenIdle(again, &after); });
      auto* box = qobject_cast<QMessageBox*>(question);
      if (box && box->defaultButton()) questionDefault = box->standardButton(box->defaultButton());
      boxes.push_back(AnswerBox(question, QMessageBox::Yes));
    });
    QTest::mouseClick(Child<QPushButton>(dlg, "btnDelete"), Qt::LeftButton);
  });
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnBackups"), Qt::LeftButton);

  EXPECT_EQ(files, std::vector<std::string>{"a.php"});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (SeenBox{"Do you want to delete backup " + names[1] +
                                   "? The files of that run can then no longer be restored.",
                               "Delete Backup", QMessageBox::Question}));
  EXPECT_EQ(questionDefault, QMessageBox::No);
  EXPECT_EQ(after, std::vector<std::string>{names[0] + "|Add|1|" + root()});
  DiskFolderOps disk;
  EXPECT_EQ(h.backups.Names(disk), std::vector<std::string>{names[0]});
  // The files themselves are not touched by deleting their backup.
  EXPECT_EQ(h.dir.Read("project/a.php"), "a\r\nx\r\n");
}

TEST_F(BackupListWindow, TakeBackRemovesTheRunsLinesKeepingLaterEditsAfterAsking) {
  h.dir.Write("project/a.php", "<?php\r\na\r\nx\r\n");  // edited above the run's line
  std::vector<SeenBox> boxes;
  std::vector<std::string> after;
  WhenModalOpens([&](QWidget* dlg) {
    auto* list = Child<QTreeWidget>(dlg, "lvBackups");
    list->setCurrentItem(list->topLevelItem(1));  // the older run, on a.php
    WhenModalOpens([&](QWidget* question) {
      OnModal(QStringLiteral("msgBox"), [&](QWidget* done) {
        WhenModalOpens([&](QWidget* again) {
          CloseWhenIdle(again, &after);
        });
        boxes.push_back(AnswerBox(done));
      });
      boxes.push_back(AnswerBox(question, QMessageBox::Yes));
    });
    QTest::mouseClick(Child<QPushButton>(dlg, "btnTakeBack"), Qt::LeftButton);
  });
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnBackups"), Qt::LeftButton);

  DiskFolderOps disk;
  const BackupManifest m = h.backups.ReadManifest(disk, names[1]);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], (SeenBox{"Do you want to take the changes of backup " + names[1] +
                                   " ('Add' on " + root() + ", " + m.time +
                                   ") back out of the files, keeping what was changed in them "
                                   "since? A column that the run added to the database stays.",
                               "Take Back", QMessageBox::Question}));
  // Like a restore, taking back is kept as a backup of its own and can be undone in turn.
  ASSERT_EQ(after.size(), 3u);
  const std::string undo = after[0].substr(0, after[0].find('|'));
  EXPECT_EQ(boxes[1], (SeenBox{"The changes of backup " + names[1] +
                                   " have been taken back (undone in turn by backup " + undo +
                                   ").",
                               "Take Back", QMessageBox::Information}));
  EXPECT_EQ(after[0], undo + "|Undo of " + names[1] + "|1|" + root());
  EXPECT_EQ(after[2], names[1] + " (taken back)|Add|1|" + root());
  EXPECT_EQ(h.dir.Read("project/a.php"), "<?php\r\na\r\n");
  EXPECT_EQ(h.dir.Read("project/b.php"), "b\r\nx\r\n");
}

TEST_F(BackupListWindow, TakeBackOfALineEditedSinceShowsWhereAndWritesNothing) {
  // The edit is on the very line the run inserted, so "x" is no longer there to be removed.
  h.dir.Write("project/b.php", "b\r\nx, edited\r\n");
  std::vector<SeenBox> boxes;
  WhenModalOpens([&](QWidget* dlg) {
    WhenModalOpens([&](QWidget* question) {
      OnModal(QStringLiteral("msgBox"), [&](QWidget* conflict) {
        WhenModalOpens([&](QWidget* again) { CloseWhenIdle(again, nullptr); });
        boxes.push_back(AnswerBox(conflict));
      });
      boxes.push_back(AnswerBox(question, QMessageBox::Yes));
    });
    QTest::mouseClick(Child<QPushButton>(dlg, "btnTakeBack"), Qt::LeftButton);  // the newest
  });
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnBackups"), Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], (SeenBox{"Nothing was taken back: these changes of the run of backup " +
                                   names[0] +
                                   " were edited since, or the lines around them were:\r\n"
                                   "  b.php, line 2\r\n\r\nRestore replaces the whole files "
                                   "instead, losing those changes.",
                               "Take Back", QMessageBox::Warning}));
  EXPECT_EQ(h.dir.Read("project/b.php"), "b\r\nx, edited\r\n");
  DiskFolderOps disk;
  // The refused attempt leaves no backup behind.
  EXPECT_EQ(h.backups.Names(disk).size(), 2u);
}

TEST_F(BackupListWindow, TakeBackOfABackupMadeBeforeUndoWasPossibleSaysToRestoreInstead) {
  // Without its "changes" entry the newest backup looks like one from before undo was possible;
  // the rest of it stays in place.
  std::filesystem::remove(std::filesystem::path(h.backups.folder()) / names[0] / "changes");
  std::vector<SeenBox> boxes;
  WhenModalOpens([&](QWidget* dlg) {
    WhenModalOpens([&](QWidget* question) {
      OnModal(QStringLiteral("msgBox"), [&](QWidget* failure) {
        WhenModalOpens([&](QWidget* again) { CloseWhenIdle(again, nullptr); });
        boxes.push_back(AnswerBox(failure));
      });
      boxes.push_back(AnswerBox(question, QMessageBox::Yes));
    });
    QTest::mouseClick(Child<QPushButton>(dlg, "btnTakeBack"), Qt::LeftButton);  // the newest
  });
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnBackups"), Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 2u);
  // This refusal comes under the title "Error", unlike the conflict in the test above, which is
  // titled "Take Back".
  EXPECT_EQ(boxes[1], (SeenBox{"The backup " + names[0] +
                                   " was made before undo was possible: restore it instead",
                               "Error", QMessageBox::Warning}));
  // The run's line is still in place, so the failure came before anything was written to b.php.
  EXPECT_EQ(h.dir.Read("project/b.php"), "b\r\nx\r\n");
}

}  // namespace
