// patchloom: the program with its main window.
#include <QApplication>
#include <QIcon>
#include <memory>
#include <string>

#include "app/MainWindow.h"
#include "app/PathPickers.h"
#include "database/QtSqlDatabase.h"
#include "qt/QtText.h"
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
  QtSqlConnector db;
  DialogPathPickers pickers;
  const MainStartup startup{commandLine, PathBytes(QApplication::applicationDirPath()),
                            PATCHLOOM_VERSION_MAJOR, PATCHLOOM_VERSION_MINOR};
  Main window(startup, MainServices{settings, db, pickers});
  window.show();
  return app.exec();
}
