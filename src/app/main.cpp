// patchloom: the program with its main window.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/PathPickers.h"
#include "backups/BackupLocation.h"
#include "backups/DiskFolderOps.h"
#include "backups/Recovery.h"
#include "database/QtSqlDatabase.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/ScriptError.h"
#include "interpreter/UserInteraction.h"
#include "qt/QtText.h"
#include "ui/MessageBoxes.h"
#include "variables/QtSettingsStore.h"

namespace {

constexpr const char* kUsage =
    "Usage: patchloom [QT_OPTION...] [--] [COMMAND_FILE]\n"
    "\n"
    "Opens the Patchloom window with COMMAND_FILE (a path or a file:// URL) in the Command File\n"
    "Path field; nothing runs until Run Command File is pressed.\n"
    "\n"
    "  -h, --help     print this text and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Qt's own options (-style NAME, -platform NAME, -reverse, ...) are taken by Qt.\n"
    "To run a command file without the window, use patchloom-run.\n";

// --help and --version are answered before any window system is needed; "--" ends the options,
// so that a file of such a name can still be given.
int AnswerInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return -1;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      // As patchloom-run prints it.
      std::printf("Patchloom %d.%d\n", PATCHLOOM_VERSION_MAJOR, PATCHLOOM_VERSION_MINOR);
      return 0;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int answered = AnswerInfoOption(argc, argv); answered >= 0) return answered;

  QApplication app(argc, argv);
  // QApplication has taken the options it understands itself; the rest is the command line. A
  // leading "--" only ends the options.
  std::vector<const char*> rest(argv, argv + argc);
  if (rest.size() > 1 && std::strcmp(rest[1], "--") == 0) rest.erase(rest.begin() + 1);
  const std::string commandLine = CommandLineText(static_cast<int>(rest.size()), rest.data());

  QApplication::setOrganizationName("Patchloom");
  QApplication::setApplicationName("Patchloom");
  // The desktop entry's name, by which a Wayland desktop groups the windows under it.
  QGuiApplication::setDesktopFileName("org.patchloom.patchloom");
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
  DiskFileSystem fs;
  DiskFolderOps folders;
  MainWindow window(startup, MainServices{settings, db, pickers, backups, fs, folders});
  window.show();
  // Before anything else can be run: a run that did not finish is undone first.
  QtInteraction ui;
  RecoverAndShow(ui, folders, backups);
  return app.exec();
}
