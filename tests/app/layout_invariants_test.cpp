// Every window on a small screen (1024 x 600) at the scale the test runs at (1, 1.5 or 2: see
// CMakeLists), in the Fusion style with a light and a dark palette, and with the desktop's font
// at its size and at 1.5 and 2 times it on a screen of the same DPI (what a font setting of the
// desktop does): each caption fits its control, no two controls overlap, and the window fits the
// screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <memory>

#include "ScriptedPickers.h"
#include "app/MainWindow.h"
#include "app/OpenFileDialog.h"
#include "app/ReviewDlg.h"
#include "app/SelFolderDlg.h"
#include "backups/BackupListDlg.h"
#include "qt/QtText.h"
#include "support/MemoryFileSystem.h"
#include "support/ModalSteps.h"
#include "support/RunHarness.h"
#include "targets/InsertStatistics.h"
#include "targets/WarnDup.h"
#include "variables/EditVar.h"
#include "variables/Prompt.h"
#include "variables/MemorySettingsStore.h"
#include "variables/QtSettingsStore.h"
#include "variables/VariableList.h"

namespace {

// A role set without a colour group applies to all groups, so disabled controls get these colours
// too. Roles not named here keep the value of the default palette.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 48));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Button, QColor(60, 60, 64));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  return dark;
}

// The controls of a window: its named widgets (the parts of a composite one have no name).
std::vector<QWidget*> Controls(QWidget* window) {
  std::vector<QWidget*> controls;
  // findChildren goes down through all levels, so the fields and buttons inside a group box are
  // listed along with the box itself.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // isVisibleTo leaves out controls hidden on purpose, which may have stale geometry. Names that
    // begin with qt_ belong to Qt's own inner widgets.
    if (!w->objectName().isEmpty() && w->isVisibleTo(window) &&
        !w->objectName().startsWith(QLatin1String("qt_"))) {
      controls.push_back(w);
    }
  }
  return controls;
}

// What is wrong with the layout of `window`, as shown: one line per fault. For a window that
// Qt lays out itself (`ownControls` false) only whether it fits the screen and lies on it.
std::vector<std::string> LayoutFaults(QWidget* window, bool ownControls = true) {
  std::vector<std::string> faults;
  const std::string name = FromQt(window->objectName());
  const std::vector<QWidget*> controls = ownControls ? Controls(window) : std::vector<QWidget*>{};
  for (QWidget* w : controls) {
    const std::string control = name + "/" + FromQt(w->objectName());
    // A caption or a field's text fits: the control is at least as large as its smallest
    // size that shows it whole.
    const bool captioned = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<QGroupBox*>(w) || qobject_cast<QLabel*>(w);
    // The duplicate warning gives up the end of its instruction, in whole lines, on a screen too
    // low for it, and shows the whole text in the label's tip.
    auto* label = qobject_cast<QLabel*>(w);
    const bool cutOnPurpose = label && label->maximumHeight() < QWIDGETSIZE_MAX &&
                              !label->text().isEmpty() && label->toolTip() == label->text() &&
                              label->height() % label->fontMetrics().lineSpacing() == 0;
    if (captioned && !cutOnPurpose) {
      // A control whose height follows its width (a text that wraps, a frame around one) fits
      // at any width with the height for that width.
      QSize needed = w->minimumSizeHint();
      if (w->hasHeightForWidth()) {
        needed = QSize(std::min(needed.width(), w->width()), w->heightForWidth(w->width()));
      }
      if (w->width() < needed.width() || w->height() < needed.height()) {
        faults.push_back(control + " is " + std::to_string(w->width()) + "x" +
                         std::to_string(w->height()) + ", its text needs " +
                         std::to_string(needed.width()) + "x" + std::to_string(needed.height()));
      }
    }
    if (!w->parentWidget()->rect().contains(w->geometry())) {
      faults.push_back(control + " reaches outside " + FromQt(w->parentWidget()->objectName()));
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      QWidget* a = controls[i];
      QWidget* b = controls[j];
      if (a->parentWidget() != b->parentWidget()) continue;
      if (a->geometry().intersects(b->geometry())) {
        faults.push_back(name + ": " + FromQt(a->objectName()) + " overlaps " +
                         FromQt(b->objectName()));
      }
    }
  }
  const QRect screen = window->screen()->availableGeometry();
  if (window->width() > screen.width() || window->height() > screen.height()) {
    faults.push_back(name + " is " + std::to_string(window->width()) + "x" +
                     std::to_string(window->height()) + " on a screen of " +
                     std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
  } else if (!screen.contains(window->frameGeometry())) {
    faults.push_back(name + " is placed off the screen");
  }
  return faults;
}

// A dark palette or not, and the font's size in percent of the desktop's.
using Look = std::tuple<bool, int>;

class LayoutInvariants : public ::testing::TestWithParam<Look> {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.str() + "/config"));
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const auto [dark, fontPercent] = GetParam();
    // A larger font is the desktop's setting on a screen of the same DPI; on a screen scaled as
    // well the windows would need a screen larger than the small one.
    if (fontPercent != 100 && qEnvironmentVariable("QT_SCALE_FACTOR", "1") != "1") {
      GTEST_SKIP() << "a larger font is checked at the scale of 1";
    }
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    font_ = QApplication::font();
    QFont larger = font_;
    larger.setPointSizeF(font_.pointSizeF() * fontPercent / 100.0);
    QApplication::setFont(larger);
  }
  void TearDown() override {
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(font_);
  }

  QFont font_;  // the desktop's

  // Checks the modal window that `open` shows, then closes it.
  void CheckModal(const std::function<void()>& open, bool ownControls = true) {
    WhenModalOpens([this, ownControls](QWidget* modal) {
      for (const std::string& fault : LayoutFaults(modal, ownControls)) faults.push_back(fault);
      checked.push_back(FromQt(modal->objectName()));
      modal->hide();
    });
    open();
  }

  TempDir dir;
  std::vector<std::string> faults;
  // Names of the windows looked at, in order. A window that did not open would add no fault, so
  // this list is what shows the omission.
  std::vector<std::string> checked;
};

TEST_P(LayoutInvariants, EveryWindowFitsItsTextsAndTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  RecordProperty("screen", std::to_string(screen.width()) + "x" + std::to_string(screen.height()));

  QtSettingsStore settings;
  UnavailableDbConnector db;
  ScriptedPickers pickers;
  const BackupStore backups("/backups");
  MemoryFileSystem files;
  MainWindow main(
      MainStartup{"/home/someone/projects/shop/cmd/add-newsletter.tbt", "/opt", 1, 20},
      MainServices{settings, db, pickers, backups, files, files});
  main.show();
  for (const std::string& fault : LayoutFaults(&main)) faults.push_back(fault);
  checked.push_back("MainWindow");

  CheckModal([] {
    ShowWarnDup("admin\\includes\\menu.php", "<li><a href=\"newsletter.php\">News</a></li>\r\n");
  });
  // With the count of the run's duplicates beside the code box's caption.
  CheckModal([] {
    ShowRunWarnDup("admin\\includes\\menu.php", "<li>News</li>\r\n", "found at line 14", 12);
  });
  // A path far wider than the window: the instruction grows, the buttons stay on the screen.
  CheckModal([] {
    ShowWarnDup("wp-content\\plugins\\newsletter-subscription-manager\\includes\\admin\\"
                "partials\\newsletter-subscription-manager-admin-settings-display.php",
                "<li>News</li>\r\n", "found at line 14, after other text: `// <li>News</li>`");
  });
  MemorySettingsStore memory;
  PlaceholderTable table;
  table.SetPlaceholder("#Table#", "newsletter");
  VariableList list(table, memory);
  list.Fill("#Table#, #Field#, #FieldLen#");
  CheckModal([&] { ShowEditVar("Newsletter Settings", list); });
  CheckModal([] { ShowPrompt("Edit \"#Table#\"", "< #Table# >", "newsletter"); });
  CheckModal([] {
    const std::string name = "#NewsletterSubscriptionConfirmationEmailSubjectLine#";
    ShowPrompt("Edit \"" + name + "\"", "< " + name + " >", "Please confirm");
  });
  SelFolderDlg folder([] { return std::vector<Volume>{{"/", ""}}; });
  CheckModal([&] { folder.OpenDlg(dir.str()); });
  // Qt's own file dialog, with the command file of the main window preselected: on the screen.
  const std::string cmdFile = dir.str() + "/cmd/add-newsletter.tbt";
  std::filesystem::create_directories(dir.str() + "/cmd");
  std::ofstream(cmdFile) << "Proc A\r\nEnd Proc\r\n";
  CheckModal([&] {
    std::string path = cmdFile;
    OpenFileDialog().OpenFile(&main, path, "Command File", {"Command Files (*.tbt)"});
  }, false);
  BackupListDlg backupList;
  CheckModal([&] { backupList.Choose({}); });
  const std::string oldText = "<?php\r\n";
  const std::string newText = "<?php\r\necho 1;\r\n";
  WrittenTargetFile reviewed{"index.php", oldText, newText};
  reviewed.parts.Get<InsertCounts>().inserted = 1;
  CheckModal([&] { ShowReview({reviewed}); });

  EXPECT_EQ(checked, (std::vector<std::string>{"MainWindow", "WarnDup", "WarnDup", "WarnDup",
                                               "EditVar",
                                               "Prompt", "Prompt", "SelFolderDlg",
                                               "openFileDialog",
                                               "BackupListDlg", "ReviewDlg"}));
  EXPECT_EQ(faults, std::vector<std::string>{}) << "screen " << screen.width() << "x"
                                                << screen.height();
}

INSTANTIATE_TEST_SUITE_P(Looks, LayoutInvariants,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::Values(100, 150, 200)),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return std::string(std::get<0>(info.param) ? "Dark" : "Light") +
                                  "Font" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
