// window-screenshots: shows each window of the program and saves a picture of it, for looking
// at the layouts and for the README. Run under a real X server, for example
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tools/window-screenshots OUT_DIR [EXAMPLE_DIR]
// With a window manager running on that server the pictures show the windows' frames and
// captions, and each centred window reports how far its frame is from the screen's centre.
// QT_SCALE_FACTOR=1.5 (or 2) shows the layouts at a higher scale.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "app/MainWindow.h"
#include "app/OpenFileDialog.h"
#include "app/PathPickers.h"
#include "app/QtInteraction.h"
#include "app/ReviewDlg.h"
#include "app/SelFolderDlg.h"
#include "backups/BackupListDlg.h"
#include "backups/DiskFolderOps.h"
#include "backups/Undo.h"
#include "database/Database.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"
#include "qt/QtText.h"
#include "targets/ExistingFileBox.h"
#include "targets/InsertStatistics.h"
#include "targets/RemoveStatistics.h"
#include "targets/WarnDup.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"
#include "variables/EditVar.h"
#include "variables/MemorySettingsStore.h"
#include "WindowToolDoubles.h"
#include "variables/Prompt.h"
#include "variables/VariableList.h"

namespace {

QString outDir;

// On an X server the screen holds the window manager's frame too; elsewhere only the window's
// own picture can be had.
QPixmap Picture(QWidget* window) {
  QScreen* screen = window->screen();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !screen) return window->grab();
  const QRect frame = window->frameGeometry().translated(-screen->geometry().topLeft());
  return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

void Save(QWidget* window, const char* name) {
  const QString file = outDir + QLatin1Char('/') + QLatin1String(name);
  const bool saved = Picture(window).save(file);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
}

// How far the frame of `window` is from the centre of its screen's available area.
void ReportCentring(QWidget* window, const char* name) {
  if (!window->screen()) return;
  const QPoint off =
      window->frameGeometry().center() - window->screen()->availableGeometry().center();
  std::printf("  %s: frame %dx%d, %+d,%+d from the centre\n", name, window->frameGeometry().width(),
              window->frameGeometry().height(), off.x(), off.y());
}

// Grabs the modal window that `open` shows, once it has been painted, and closes it.
void GrabModal(const char* name, const std::function<void()>& open, bool centred = false) {
  QTimer::singleShot(700, [name, centred] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      std::printf("FAILED %s: no window\n", name);
      return;
    }
    Save(modal, name);
    if (centred) ReportCentring(modal, name);
    modal->close();
  });
  open();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(outDir);
  const QString example = QDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath())
                              .absolutePath();

  MemorySettingsStore settings;
  settings.Write("CmdFilePath", "Path", PathBytes(example + "/cmd/add-newsletter.tbt"));
  settings.Write("RootPath", "Path", PathBytes(example + "/project"));
  NoDb db;
  NoPickers pickers;
  QTemporaryDir backupDir;
  const BackupStore backups(PathBytes(backupDir.path()));
  DiskFileSystem fs;
  DiskFolderOps folders;
  MainWindow window(MainStartup{"", "", 1, 20},
                    MainServices{settings, db, pickers, backups, fs, folders});
  window.show();

  const QPixmap icon = QIcon(":/patchloom.svg").pixmap(64, 64);
  std::printf("%s %s/icon.png\n", icon.save(outDir + "/icon.png") ? "saved" : "FAILED",
              qPrintable(outDir));

  QTimer::singleShot(700, [&] {
    Save(&window, "main-window.png");
    // A run from the Run button that stops at once: afterwards the button has the focus again
    // and no field's text is selected.
    auto* rootField = window.findChild<QLineEdit*>(QStringLiteral("tb_RootPath"));
    auto* run = window.findChild<QPushButton*>(QStringLiteral("btnRunCmdFile"));
    const QString root = rootField->text();
    rootField->clear();
    run->setFocus(Qt::TabFocusReason);
    GrabModal("root-path-empty.png", [run] { run->click(); });
    rootField->setText(root);
    QEventLoop repaint;
    QTimer::singleShot(300, &repaint, &QEventLoop::quit);
    repaint.exec();
    Save(&window, "main-window-after-run.png");
    SelFolderDlg folder;
    folder.setWindowTitle("Select Root Path");
    GrabModal("sel-folder-dlg.png", [&] { folder.OpenDlg(PathBytes(example + "/project")); });
    GrabModal("open-file-dialog.png", [&] {
      std::string path = PathBytes(example + "/cmd");
      OpenFileDialog().OpenFile(&window, path, "Command File", {"Command Files (*.tbt)"});
    });
    GrabModal("warn-dup.png", [] {
      ShowWarnDup("admin\\menu.php", "<li><a href=\"newsletter.php\">Newsletter</a></li>\r\n",
                  "found at line 14");
    }, true);
    // A block found only behind other text on its line, as in a commented-out copy.
    GrabModal("warn-dup-after-other-text.png", [] {
      ShowWarnDup("config\\config.inc.php", "'archive',\r\n",
                  "found at line 12, after other text: `// 'archive',`");
    }, true);
    // A path far longer than the label is wide: it breaks at its separators, and the label and
    // the window grow so that the last instruction line is still seen.
    GrabModal("warn-dup-long-path.png", [] {
      ShowWarnDup("wp-content\\plugins\\newsletter-subscription-manager\\includes\\admin\\partials/"
                  "newsletter-subscription-manager-admin-settings-display.php",
                  "<li><a href=\"newsletter.php\">Newsletter</a></li>\r\n");
    }, true);
    // A CopyFile whose target holds other bytes than the run makes of it.
    GrabModal("existing-file.png", [] {
      ShowExistingFileBox(nullptr, ExistingFileQuestion("/srv/mail\\plugins\\shop\\config.php",
                                                        "/srv/addon\\files/config.php"));
    }, true);
    PlaceholderTable ph;
    ph.SetPlaceholder("#Table#", "customers");
    ph.SetPlaceholder("#Field#", "newsletter_email");
    ph.SetPlaceholder("#FieldLen#", "120");
    ph.SetPlaceholder("#FormTitle#", "Get our newsletter");
    MemorySettingsStore remembered;
    VariableList list(ph, remembered);
    list.Fill("#Table#, #Field#, #FieldLen#, #FormTitle#");
    GrabModal("edit-var.png", [&] { ShowEditVar("Newsletter Settings", list); }, true);
    // An Edit statement with an empty title: the caption stays empty.
    GrabModal("edit-var-empty-title.png", [&] { ShowEditVar("", list); }, true);
    GrabModal("prompt.png", [] {
      ShowPrompt("Edit \"#FormTitle#\"", "< #FormTitle# >", "Get our newsletter");
    }, true);
    GrabModal("prompt-long-name.png", [] {
      ShowPrompt("Edit \"#NewsletterSubscriptionConfirmationEmailSubjectLine#\"",
                 "< #NewsletterSubscriptionConfirmationEmailSubjectLine# >", "Please confirm");
    }, true);
    // The review of a run that upgrades a block, takes one out and inserts one: the counts of
    // removed blocks and of the lines taken out.
    const std::string cssOld = "h1 {\n  color: #335;\n}\n\n.notice {\n  bottom: 0;\n}\n\n/* end */\n";
    const std::string cssNew =
        "h1 {\n  color: #335;\n}\n\n.notice {\n  bottom: 0;\n  padding: 1em;\n"
        "  background: #ffd;\n}\n\n/* end */\n";
    const std::string footerOld = "<footer>\r\n  <?php include 'inc/notice.php'; ?>\r\n</footer>\r\n";
    const std::string footerNew = "<footer>\r\n</footer>\r\n";
    const std::string pageOld = "<head>\r\n  <title>Shop</title>\r\n</head>\r\n";
    const std::string pageNew =
        "<head>\r\n  <title>Shop</title>\r\n  <link rel=\"stylesheet\" href=\"css/notice.css\">\r\n"
        "</head>\r\n";
    // Each file with the blocks Insert put in and Remove took out, as the commands tell them.
    const auto counted = [](WrittenTargetFile file, int inserted, int removed) {
      file.parts.Get<InsertCounts>().inserted = inserted;
      file.parts.Get<RemoveCounts>().removed = removed;
      return file;
    };
    const std::vector<WrittenTargetFile> reviewed = {
        counted({.name = "inc\\styles.css", .oldContent = cssOld, .newContent = cssNew}, 1, 1),
        counted({.name = "inc\\footer.php", .oldContent = footerOld, .newContent = footerNew}, 0,
                1),
        counted({.name = "index.php", .oldContent = pageOld, .newContent = pageNew}, 1, 0),
    };
    GrabModal("review.png", [&] { ShowReview(reviewed); });
    // The stop after a size limit, and a plain box of one word under a short title: both as
    // wide as their title needs.
    GrabModal("index-overflow.png", [] {
      QtInteraction().IndexOverflow(IndexOverflowCause{
          IndexOverflowCause::kPlaceholders,
          "the placeholder #V18# did not fit: one run holds at most 18 placeholders, %SelfPath% "
          "included"});
    });
    GrabModal("short-box.png", [] { ShowMessageBox(nullptr, "Done", "Error", kMsgOkOnly); });
    // The backup list with two runs, a restore of the first and an undo of the second.
    std::vector<BackupSummary> runs(4);
    const char* names[] = {"2026-12-20_14-07-15", "2026-12-20_14-05-09", "2026-12-20_14-02-41",
                           "2026-12-19_17-30-02"};
    const char* procs[] = {"Undo of 2026-12-20_14-02-41", "Restore of 2026-12-19_17-30-02",
                           "AddLogin", "AddNewsletter"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
      runs[i].name = names[i];
      runs[i].manifest.procName = procs[i];
      runs[i].manifest.rootPath = PathBytes(example + "/project");
      runs[i].manifest.time = std::string(names[i]).substr(0, 10) + " " +
                              ReplaceAll(std::string(names[i]).substr(11), "-", ":");
      runs[i].manifest.files.resize(i == 2 || i == 0 ? 1 : 2);
      runs[i].fileCount = runs[i].manifest.files.size();
    }
    BackupListDlg backupList;
    GrabModal("backup-list.png", [&] { backupList.OpenDlg(runs); });
    GrabModal("take-back-conflict.png", [] {
      ShowMessageBox(nullptr,
                     DescribeUndoConflicts("2026-12-20_14-02-41", {{"admin/menu.php", 42}}) +
                         "\r\n\r\nRestore replaces the whole files instead, losing those "
                         "changes.",
                     "Take Back", kMsgExclamation);
    });
    app.quit();
  });
  return app.exec();
}
