#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "app/OpenFileDialog.h"
#include "app/SelFolderDlg.h"
#include "support/ModalSteps.h"
#include "support/TempDir.h"
#include "ui/Twips.h"

namespace {

const QStringList kCmdFilters = {"Command Files (*.tbt)"};

// Missing parents are created too, and a folder that already exists is no error, so a test can
// make "site" and then "site/admin" in either order.
std::string MakeFolder(const TempDir& dir, const std::string& relative) {
  const std::filesystem::path folder = dir.path() / relative;
  std::filesystem::create_directories(folder);
  return folder.string();
}

// Answers the file dialog that opens next: checks what it shows, then picks `choose` (a full path)
// or, when it is empty, cancels.
void AnswerFileDialog(const QString& title, const QString& folder, const std::string& choose) {
  WhenModalOpens([=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), title);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Command Files (*.tbt)"});
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Command Files (*.tbt)"));
    if (!folder.isEmpty()) {
      EXPECT_EQ(dialog->directory().absolutePath(), folder);
    }
    if (choose.empty()) {
      dialog->reject();
      return;
    }
    // The full path typed into the name field, then the dialog's Open button. The text is set
    // on the field itself: selectFile() leaves Open disabled when the field already had the
    // focus, and a click on a disabled Open would leave the dialog open.
    auto* name = Child<QLineEdit>(dialog, "fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(choose));
    auto* buttons = Child<QDialogButtonBox>(dialog, "buttonBox");
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Open), nullptr);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    ASSERT_TRUE(open->isEnabled());
    open->click();
  });
}

TEST(OpenFileDialog, ChosenFileGivesItsFullPath) {
  TempDir dir;
  const std::string file = dir.Write("cmd/setup.tbt", "Proc A\r\n");
  const QString folder = QString::fromStdString(dir.str() + "/cmd");
  QWidget owner;
  struct Case {
    const char* what;
    std::string path;
    QString shownFolder;
    std::string choose;
  };
  const Case cases[] = {
      {"initial folder", dir.str() + "/cmd", folder, file},
      {"a path naming a file opens its folder", file, folder, file},
      {"a backslash is a separator", dir.str() + "\\cmd", folder, file},
      {"empty path: the dialog's own folder", "", QString(), file},
      {"a typed name that does not exist", dir.str() + "/cmd", folder, dir.str() + "/cmd/new.tbt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = c.path;
    AnswerFileDialog("Command File", c.shownFolder, c.choose);
    EXPECT_TRUE(OpenFileDialog().OpenFile(&owner, path, "Command File", kCmdFilters));
    EXPECT_EQ(path, c.choose);
  }
}

TEST(OpenFileDialog, CancelLeavesThePath) {
  TempDir dir;
  std::string path = dir.str();
  AnswerFileDialog("Pick", QString::fromStdString(dir.str()), "");
  EXPECT_FALSE(OpenFileDialog().OpenFile(nullptr, path, "Pick", kCmdFilters));
  EXPECT_EQ(path, dir.str());
}

TEST(OpenFileDialog, LongPathIsReturnedWhole) {
  TempDir dir;
  std::string relative;
  for (int i = 0; i < 6; ++i) relative += std::string(50, char('a' + i)) + "/";
  const std::string file = dir.Write(relative + "setup.tbt", "");
  ASSERT_GT(file.size(), 300u);
  std::string path = file;
  AnswerFileDialog("Command File", QString(), file);
  EXPECT_TRUE(OpenFileDialog().OpenFile(nullptr, path, "Command File", kCmdFilters));
  EXPECT_EQ(path, file);
}

TEST(OpenFileDialog, DetailColumnsShowTheirContentsWhole) {
  TempDir dir;
  dir.Write("cmd/a-command-file-with-a-long-name.tbt", std::string(123456, 'x'));
  std::string path = dir.str() + "/cmd";
  WhenModalOpens([](QWidget* modal) {
    auto* details = Child<QTreeView>(modal, "treeView");
    if (!details) {
      modal->close();
      return;
    }
    QHeaderView* header = details->header();
    const QAbstractItemModel* model = details->model();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) == 1; }));
    // Size, Type and Date each as wide as their header and every cell need; the names take the
    // rest of the view. On the offscreen platform Qt's dialog happens to fit its columns once
    // after loading, so the modes that keep them fitted are checked too.
    for (int column = 1; column < header->count(); ++column) {
      EXPECT_EQ(header->sectionResizeMode(column), QHeaderView::ResizeToContents) << column;
    }
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
    const auto fits = [&] {
      for (int column = 1; column < header->count(); ++column) {
        int needed = header->sectionSizeHint(column);
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
          needed = std::max(needed, details->sizeHintForIndex(
                                        model->index(row, column, details->rootIndex())).width());
        }
        if (header->sectionSize(column) < needed) return false;
      }
      return header->length() == details->viewport()->width();
    };
    EXPECT_TRUE(QTest::qWaitFor(fits));
    qobject_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(OpenFileDialog().OpenFile(nullptr, path, "Command File", kCmdFilters));
}

// The folder window's controls, found by name while it is open.
struct FolderWindow {
  // The pointers are borrowed from the open window and must not be used after it is gone. A
  // control that is not found stays null here; WithFolderWindow tests for that before it runs any
  // steps.
  explicit FolderWindow(QWidget* modal)
      : dialog(modal),
        dir1(Child<QTreeWidget>(modal, "lvFolders")),
        drive1(Child<QComboBox>(modal, "cmbDrive")),
        ok(Child<QPushButton>(modal, "OKButton")),
        cancel(Child<QPushButton>(modal, "CancelButton")) {}

  // The entries of the list from the top: the path from the root down, then the subfolders.
  QStringList Entries() const {
    QStringList texts;
    // The iterator visits a parent before its children, so a nested chain of folders comes out
    // from the root downwards.
    for (QTreeWidgetItemIterator it(dir1); *it; ++it) texts << (*it)->text(0);
    return texts;
  }
  QTreeWidgetItem* Entry(const QString& text) const {
    // The search goes through all levels. When two folders on the path share a name, the last
    // match is the deeper one, so a folder above the test's own does not get picked by mistake.
    const auto found = dir1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.last();
  }
  void Open(const QString& text) const {
    QTreeWidgetItem* item = Entry(text);
    if (!item) {
      ADD_FAILURE() << "no entry " << qPrintable(text);
      return;
    }
    // A double-click as the window system delivers it: press, release, then the second press as
    // a double-click.
    const QPoint at = dir1->visualItemRect(item).center();
    // The events go to the viewport because that is where an item view receives the mouse, and the
    // item's rectangle is given in the viewport's coordinates.
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, at);
  }
  // A single click only selects the entry; unlike Open it must not move the window to another
  // folder.
  void Select(const QString& text) const {
    QTreeWidgetItem* item = Entry(text);
    if (!item) {
      ADD_FAILURE() << "no entry " << qPrintable(text);
      return;
    }
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, dir1->visualItemRect(item).center());
  }

  QWidget* dialog;
  QTreeWidget* dir1;
  QComboBox* drive1;
  QPushButton* ok;
  QPushButton* cancel;
};

// Steers the folder window that opens next with `steps`.
void WithFolderWindow(std::function<void(FolderWindow&)> steps) {
  // `steps` is copied into the queued function, because the window opens only after this call has
  // returned.
  WhenModalOpens([steps](QWidget* modal) {
    FolderWindow w(modal);
    if (!w.dir1 || !w.drive1 || !w.ok || !w.cancel) {
      ADD_FAILURE() << "a control of the folder window is missing";
      modal->close();
      return;
    }
    steps(w);
  });
}

// Splitting drops the leading slash, so the root is put in by hand: "/tmp/x/site" becomes "/",
// "tmp", "x", "site". This matches the list only for paths shown whole; a deep path has its middle
// folders left out.
QStringList PathFromRoot(const std::string& folder) {
  QStringList parts{"/"};
  parts << QString::fromStdString(folder).split('/', Qt::SkipEmptyParts);
  return parts;
}

TEST(SelFolderDlg, ArrangementTabOrderAndPlace) {
  SelFolderDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Folder"));
  // The default size (the default client area, a row higher for the path field), fixed.
  EXPECT_EQ(dlg.size(), TwipsSize(3984, 3636 + 360, &dlg));
  EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
  EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Top to bottom: the path field, the list, the drive selector, then OK left of Cancel.
  const char* column[] = {"tbPath", "lvFolders", "cmbDrive", "OKButton"};
  for (std::size_t i = 0; i + 1 < std::size(column); ++i) {
    EXPECT_LT(Child<QWidget>(&dlg, column[i])->geometry().bottom(),
              Child<QWidget>(&dlg, column[i + 1])->geometry().top())
        << column[i];
  }
  EXPECT_LT(Child<QWidget>(&dlg, "OKButton")->geometry().right(),
            Child<QWidget>(&dlg, "CancelButton")->geometry().left());
  EXPECT_EQ(Child<QPushButton>(&dlg, "OKButton")->text(), QStringLiteral("&OK"));
  EXPECT_EQ(Child<QPushButton>(&dlg, "CancelButton")->text(), QStringLiteral("&Cancel"));

  // Opened from a window, it is centred on it; Tab goes top to bottom, left to right.
  QWidget owner;
  owner.setGeometry(100, 80, 900, 500);
  owner.show();
  owner.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  TempDir dir;
  WithFolderWindow([&](FolderWindow& w) {
    EXPECT_EQ(w.dialog->geometry().center(), owner.frameGeometry().center());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.dialog));
    EXPECT_EQ(FocusName(), QStringLiteral("lvFolders"));
    const char* order[] = {"cmbDrive", "OKButton", "CancelButton", "tbPath", "lvFolders"};
    for (const char* name : order) {
      QTest::keyClick(w.dialog, Qt::Key_Tab);
      EXPECT_EQ(FocusName(), QString::fromLatin1(name));
    }
    w.cancel->click();
  });
  dlg.OpenDlg(dir.str());
}

TEST(SelFolderDlg, APathTypedOrPastedIntoTheFieldIsTheFolderChosen) {
  TempDir dir;
  const std::string site = MakeFolder(dir, "site");
  const std::string admin = MakeFolder(dir, "site/admin");
  SelFolderDlg dlg;
  // Lives outside the steps because the box is seen while the window is open but checked after
  // OpenDlg has returned.
  std::vector<SeenBox> boxes;
  WithFolderWindow([&](FolderWindow& w) {
    auto* field = Child<QLineEdit>(w.dialog, "tbPath");
    EXPECT_EQ(field->text().toStdString(), site);
    // Enter in the field moves the list; a folder that does not exist is reported, and the
    // window stays on the folder it was on.
    field->setText(QString::fromStdString(admin));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(w.Entries(), PathFromRoot(admin));
    // Queued before the key press, since the error box opens while Enter is being handled and
    // needs its answer there.
    AnswerNextBox(QMessageBox::Ok, boxes);
    field->setText(QString::fromStdString(site + "/missing"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(w.dialog->isVisible());
    EXPECT_EQ(w.Entries(), PathFromRoot(admin));
    // A file URL pasted and OK without Enter: OK takes it.
    field->setText(QString::fromStdString("file://" + site));
    w.ok->click();
  });
  EXPECT_TRUE(dlg.OpenDlg(site));
  // The list was last on `admin`, so getting `site` shows that OK took the pasted URL, stripped of
  // its scheme, and not the folder shown in the list.
  EXPECT_EQ(dlg.GetPath(), site);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix
  // alone. The reason after the colon is left open.
  EXPECT_EQ(boxes[0].text.rfind(site + "/missing: ", 0), 0u) << boxes[0].text;
}

TEST(SelFolderDlg, ADeepPathShowsItsLastFoldersAndTheWholePathAsATooltip) {
  TempDir dir;
  const std::string deep = MakeFolder(dir, "a/b/c/d/e/f/g/h");
  SelFolderDlg dlg;
  WithFolderWindow([&](FolderWindow& w) {
    const QStringList entries = w.Entries();
    ASSERT_GE(entries.size(), 7);
    EXPECT_EQ(entries.mid(0, 2), (QStringList{"/", QStringLiteral(u"\u2026")}));
    // These five and the two before them make the seven entries required above. `h` has no
    // subfolders, so nothing follows it.
    EXPECT_EQ(entries.mid(2), (QStringList{"d", "e", "f", "g", "h"}));
    QTreeWidgetItem* current = w.dir1->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("h"));
    EXPECT_EQ(current->toolTip(0).toStdString(), deep);
    // The current folder's row is inside the list, not indented out of it.
    EXPECT_LT(w.dir1->visualItemRect(current).left(), w.dir1->viewport()->width() / 2);
    // The entry for the folders left out opens the last of them.
    w.Open(QStringLiteral(u"\u2026"));
    // The last folder left out is the one directly above `d`, hence `c`. The current entry is
    // asked for again because the window has moved since `current` was read.
    EXPECT_EQ(w.dir1->currentItem()->toolTip(0).toStdString(), dir.str() + "/a/b/c");
    w.cancel->click();
  });
  dlg.OpenDlg(deep);
}

TEST(SelFolderDlg, ListShowsThePathFromTheRootThenTheSubfolders) {
  TempDir dir;
  const std::string site = MakeFolder(dir, "site");
  MakeFolder(dir, "site/b");
  MakeFolder(dir, "site/A");
  MakeFolder(dir, "site/.git");
  dir.Write("site/index.php", "");
  SelFolderDlg dlg;
  WithFolderWindow([&](FolderWindow& w) {
    // `b` is created before `A` but listed after it, so the order comes from the names and not
    // from creation. The hidden folder ".git" and the file "index.php" must not appear at all.
    EXPECT_EQ(w.Entries(), PathFromRoot(site) + QStringList({"A", "b"}));
    EXPECT_EQ(w.dir1->currentItem(), w.Entry("site"));
    w.cancel->click();
  });
  dlg.OpenDlg(site);
}

TEST(SelFolderDlg, OkReturnsTheCurrentFolder) {
  TempDir dir;
  const std::string site = MakeFolder(dir, "site");
  MakeFolder(dir, "site/admin/inc");
  struct Case {
    const char* what;
    std::string start;
    std::function<void(FolderWindow&)> steps;
    std::string expected;
  };
  // What counts is the folder the window is on, not the highlighted entry. In the third case the
  // path goes from `site` to `admin` to `inc`; `admin` is then an entry of the path above, and
  // opening it goes back up, giving "site/admin". A start folder that cannot be shown is replaced
  // by the working folder, and OK returns that one.
  const Case cases[] = {
      {"a merely selected entry is not opened", site,
       [](FolderWindow& w) { w.Select("admin"); }, site},
      {"a double-click opens an entry", site, [](FolderWindow& w) { w.Open("admin"); },
       site + "/admin"},
      {"twice down, once up", site,
       [](FolderWindow& w) {
         w.Open("admin");
         w.Open("inc");
         w.Open("admin");
       },
       site + "/admin"},
      {"a backslash is a separator", dir.str() + "\\site\\admin", [](FolderWindow&) {},
       site + "/admin"},
      {"a folder that does not exist: the working folder", dir.str() + "/missing",
       [](FolderWindow&) {}, QDir::currentPath().toStdString()},
      {"an empty path: the working folder", "", [](FolderWindow&) {},
       QDir::currentPath().toStdString()},
  };
  // One window object serves all cases, so each call also shows that OpenDlg starts from its
  // argument and not from where the last use ended.
  SelFolderDlg dlg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WithFolderWindow([&c](FolderWindow& w) {
      c.steps(w);
      w.ok->click();
    });
    EXPECT_TRUE(dlg.OpenDlg(c.start));
    EXPECT_EQ(dlg.GetPath(), c.expected);
  }
}

TEST(SelFolderDlg, CancelAndTheTitleBarCloseReturnFalse) {
  TempDir dir;
  const std::string site = MakeFolder(dir, "site");
  MakeFolder(dir, "site/admin");
  SelFolderDlg dlg;
  struct Case {
    const char* what;
    std::string start;
    std::function<void(FolderWindow&)> close;
  };
  const Case cases[] = {
      {"Cancel", site, [](FolderWindow& w) { w.cancel->click(); }},
      {"the title-bar close", site, [](FolderWindow& w) { w.dialog->close(); }},
      {"Escape", site, [](FolderWindow& w) { QTest::keyClick(w.dir1, Qt::Key_Escape); }},
      {"Cancel on a folder that does not exist", dir.str() + "/missing",
       [](FolderWindow& w) { w.cancel->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An OK of the use before must not come back.
    WithFolderWindow([](FolderWindow& w) { w.ok->click(); });
    // Leaves an accepted result in `dlg`, against which the following cancelled use is checked.
    ASSERT_TRUE(dlg.OpenDlg(site));
    WithFolderWindow([&c](FolderWindow& w) {
      // Moving in the list does not change what Cancel gives back.
      if (w.Entry("admin")) w.Open("admin");
      c.close(w);
    });
    EXPECT_FALSE(dlg.OpenDlg(c.start));
    // After a cancel the path is the start exactly as it was passed in, even for the missing
    // folder, where OK would have returned the working folder.
    EXPECT_EQ(dlg.GetPath(), c.start);
  }
}

TEST(SelFolderDlg, EnterNeverClosesTheWindowUnlessOnAButton) {
  TempDir dir;
  const std::string site = MakeFolder(dir, "site");
  MakeFolder(dir, "site/admin");
  SelFolderDlg dlg;
  struct Case {
    const char* what;
    Qt::Key key;
    std::function<QPushButton*(FolderWindow&)> button;  // the button Enter is pressed on at the end
    bool ok;
  };
  const Case cases[] = {
      {"Return, then on OK", Qt::Key_Return, [](FolderWindow& w) { return w.ok; }, true},
      {"keypad Enter, then on Cancel", Qt::Key_Enter, [](FolderWindow& w) { return w.cancel; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WithFolderWindow([&](FolderWindow& w) {
      // In a QDialog, Enter pressed in another control clicks the default button, so neither
      // button may be one.
      EXPECT_FALSE(w.ok->isDefault());
      EXPECT_FALSE(w.cancel->isDefault());
      // In the list Enter opens the selected entry, as a double-click does.
      QTest::keyClick(w.dir1, Qt::Key_Down);
      // Down moves from the current folder `site` to its only subfolder, `admin`, and the key then
      // opens it.
      QTest::keyClick(w.dir1, c.key);
      EXPECT_TRUE(w.dialog->isVisible());
      EXPECT_EQ(w.Entries(), PathFromRoot(site + "/admin"));
      QTest::keyClick(w.dir1, c.key);  // on the current folder: nothing
      EXPECT_TRUE(w.dialog->isVisible());
      w.drive1->setFocus();
      QTest::keyClick(w.drive1, c.key);
      EXPECT_TRUE(w.dialog->isVisible());
      EXPECT_EQ(w.Entries(), PathFromRoot(site + "/admin"));
      // Checked a second time because QDialog can change its default button as the focus moves.
      EXPECT_FALSE(w.ok->isDefault());
      EXPECT_FALSE(w.cancel->isDefault());
      QPushButton* button = c.button(w);
      button->setFocus();
      QTest::keyClick(button, c.key);
      EXPECT_FALSE(w.dialog->isVisible());
    });
    EXPECT_EQ(dlg.OpenDlg(site), c.ok);
    // Both cases have moved to `admin` by now. OK returns that folder, while Cancel gives back the
    // `site` the window was opened with.
    EXPECT_EQ(dlg.GetPath(), c.ok ? site + "/admin" : site);
  }
}

TEST(SelFolderDlg, DriveChangeMovesToTheDrive) {
  TempDir dir;
  const std::string home = MakeFolder(dir, "home");
  MakeFolder(dir, "home/u/site");
  const std::string usb = MakeFolder(dir, "usb");
  const std::string gone = dir.str() + "/gone";  // unmounted since the list was made
  // The volumes come from a function handed to the constructor, so the test needs no real drives.
  // It captures the folder strings by reference, so they are declared before `dlg` and outlive it.
  // The folder `gone` is never created, which makes the third drive fail when chosen.
  SelFolderDlg dlg([&] {
    return std::vector<Volume>{{QString::fromStdString(home), ""},
                               {QString::fromStdString(usb), "STICK"},
                               {QString::fromStdString(gone), ""}};
  });

  WithFolderWindow([&](FolderWindow& w) {
    EXPECT_EQ(w.drive1->count(), 3);
    // A volume with a label shows it in square brackets after the path.
    EXPECT_EQ(w.drive1->itemText(1), QString::fromStdString(usb + " [STICK]"));
    // Only `home` is a parent of the folder shown, "home/u/site", so its drive is preselected.
    EXPECT_EQ(w.drive1->currentIndex(), 0);  // the drive of the folder shown
    w.drive1->setCurrentIndex(1);
    EXPECT_EQ(w.Entries(), PathFromRoot(usb));
    w.ok->click();
  });
  EXPECT_TRUE(dlg.OpenDlg(home + "/u/site"));
  EXPECT_EQ(dlg.GetPath(), usb);

  WithFolderWindow([&](FolderWindow& w) {
    SeenBox seen;
    // The error box opens inside setCurrentIndex, so its answer is queued first. `seen` can be a
    // local variable because the box is closed before that call returns.
    WhenModalOpens([&seen](QWidget* box) { seen = AnswerBox(box); });
    w.drive1->setCurrentIndex(2);
    EXPECT_EQ(seen, (SeenBox{"No such file or directory", "Error", QMessageBox::NoIcon}));
    EXPECT_EQ(w.drive1->currentIndex(), 0);  // back on the drive of the folder shown before
    EXPECT_TRUE(w.dialog->isVisible());
    w.ok->click();
  });
  EXPECT_TRUE(dlg.OpenDlg(home + "/u/site"));
  // Going back after the failed change leads to the top of the earlier drive, not to the folder
  // inside it: the window opened on "home/u/site", yet OK returns `home`.
  EXPECT_EQ(dlg.GetPath(), home);
}

}  // namespace
