// window-screenshots: shows each window of the program and saves a picture of it, for looking
// at the layouts and for the README. Run under a real X server, for example
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tools/window-screenshots OUT_DIR
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QTemporaryDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "app/Main.h"
#include "app/OpenFileDialog.h"
#include "app/PathPickers.h"
#include "app/QtText.h"
#include "app/Twips.h"
#include "app/SelFolderDlg.h"
#include "database/Database.h"
#include "interpreter/ScriptError.h"
#include "interpreter/PlaceholderTable.h"
#include "targets/WarnDup.h"
#include "variables/EditVar.h"
#include "variables/Prompt.h"
#include "variables/VariableList.h"
#include "variables/MemorySettingsStore.h"

namespace {

class NoDb : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override {
    throw PlatformError("Database", "no database", -1);
  }
};

class NoPickers : public PathPickers {
 public:
  bool OpenFile(QWidget*, std::string&, const std::string&, const std::string&) override {
    return false;
  }
  void SetFolderCaption(const std::string&) override {}
  bool OpenFolderDlg(const std::string&) override { return false; }
  std::string GetFolderPath() override { return std::string(); }
};

QString outDir;

void Save(QWidget* window, const char* name) {
  const QString file = outDir + QLatin1Char('/') + QLatin1String(name);
  const bool saved = window->grab().save(file);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
}

// Grabs the modal window that `open` shows, once it has been painted, and closes it.
void GrabModal(const char* name, const std::function<void()>& open) {
  QTimer::singleShot(700, [name] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      std::printf("FAILED %s: no window\n", name);
      return;
    }
    Save(modal, name);
    modal->close();
  });
  open();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseLayoutFont();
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
  Main window(MainStartup{"", "", 1, 20}, MainServices{settings, db, pickers, backups});
  window.show();

  const QPixmap icon = QIcon(":/patchloom.svg").pixmap(64, 64);
  std::printf("%s %s/icon.png\n", icon.save(outDir + "/icon.png") ? "saved" : "FAILED",
              qPrintable(outDir));

  QTimer::singleShot(700, [&] {
    Save(&window, "main-window.png");
    SelFolderDlg folder;
    folder.setWindowTitle("Select Root Path");
    GrabModal("sel-folder-dlg.png", [&] { folder.OpenDlg(PathBytes(example + "/project")); });
    GrabModal("open-file-dialog.png", [&] {
      std::string path = PathBytes(example + "/cmd");
      OpenFileDialog().OpenFile(&window, path, "Command File",
                                std::string("Command Files (*.tbt)") + '\0' + "*.tbt" + '\0');
    });
    GrabModal("warn-dup.png", [] {
      ShowWarnDup("admin\\menu.php", "<li><a href=\"newsletter.php\">Newsletter</a></li>\r\n");
    });
    PlaceholderTable ph;
    ph.SetPlaceholder("#Table#", "customers");
    ph.SetPlaceholder("#Field#", "newsletter_email");
    ph.SetPlaceholder("#FieldLen#", "120");
    ph.SetPlaceholder("#FormTitle#", "Get our newsletter");
    MemorySettingsStore remembered;
    VariableList list(ph, remembered);
    list.Fill("#Table#, #Field#, #FieldLen#, #FormTitle#");
    GrabModal("edit-var.png", [&] { ShowEditVar("Newsletter Settings", list); });
    GrabModal("prompt.png", [] {
      ShowPrompt("Edit \"#FormTitle#\"", "< #FormTitle# >", "Get our newsletter");
    });
    app.quit();
  });
  return app.exec();
}
