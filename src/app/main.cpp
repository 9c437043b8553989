// patchloom: the program with its main window.
#include <QApplication>
#include <QIcon>
#include <memory>
#include <string>

#include "app/MainWindow.h"
#include "app/PathPickers.h"
#include "backups/BackupLocation.h"
#include "backups/Recovery.h"
#include "database/QtSqlDatabase.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"
#include "qt/QtText.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"
#include "variables/QtSettingsStore.h"

int main(int argc, char** argv) {
  // Taken before QApplication removes the arguments it understands itself.
  const std::string commandLine = CommandLineText(argc, argv);

  QApplication app(argc, argv);
  QApplication::setOrganizationName("Patchloom");
  QApplication::setApplicationName("Patchloom");
  UseLayoutFont();
  QApplication::setWindowIcon(QIcon::fromTheme("patchloom", QIcon(":/patchloom.svg")));

  QtSettingsStore settings;
  settings.SetNoticeHandler([](const std::string& notice) {
    ShowMessageBox(nullptr, notice, "Patchloom", kMsgExclamation);
  });
  try {
    settings.Check();
  } catch (const RunFailure& failure) {
    // The window reads and stores its paths there; without a store it cannot work.
    ShowMessageBox(nullptr, failure.description(), "Error", kMsgStop);
    return 1;
  }
  QtSqlConnector db;
  DialogPathPickers pickers;
  const BackupStore backups(DefaultBackupFolder());
  const MainStartup startup{commandLine, PathBytes(QApplication::applicationDirPath()),
                            PATCHLOOM_VERSION_MAJOR, PATCHLOOM_VERSION_MINOR};
  Main window(startup, MainServices{settings, db, pickers, backups});
  window.show();
  // Before anything else can be run: a run that did not finish is undone first.
  DiskFileSystem fs;
  QtInteraction ui;
  RecoverAndShow(ui, fs, backups);
  return app.exec();
}
