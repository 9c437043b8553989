#pragma once

#include <QWidget>
#include <string>

#include "app/QtInteraction.h"
#include "backups/JournalledCommit.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/Run.h"

class BackupListDlg;
class BackupStore;
class DbConnector;
class PathPickers;
class QGroupBox;
class QLineEdit;
class QPushButton;
class SettingsStore;

/// What the program hands the main window at start.
struct MainStartup {
  std::string commandLine;    // the argument text after the program's name, as one text
  std::string programFolder;  // the folder that holds the program
  int versionMajor = 0;       // the program's version, shown in the caption
  int versionMinor = 0;
};

/// What the main window's runs and pickers talk to; the program keeps these for its whole life.
struct MainServices {
  SettingsStore& settings;  // the stored paths and the runs' remembered variables
  DbConnector& db;          // the runs' database
  PathPickers& pickers;     // the file picker and the folder window
  const BackupStore& backups;  // where the runs keep their originals
};

/// "Patchloom v" with the major and minor version numbers in decimal: 1, 20 gives
/// "Patchloom v1.20", 1, 5 gives "Patchloom v1.5".
std::string MainCaption(int major, int minor);

/// The argument text after the program's name as one text: the arguments joined by blanks, each
/// byte as given.
std::string CommandLineText(int argc, const char* const* argv);

/// The command file field's text for a command line: every double quote removed, nothing else
/// changed.
std::string StripDoubleQuotes(const std::string& text);

/// The start-up window: the command file path and the root path, their pickers, and the button
/// that runs the command file. It owns the run-wide state of the program's runs.
class Main : public QWidget {
  Q_OBJECT

 public:
  /// Builds the window and fills the two fields (the Load step): the command line, or the stored
  /// command file path; always the stored root path.
  Main(const MainStartup& startup, MainServices services, QWidget* parent = nullptr);

  /// Checks that neither field is empty (reporting the first one that is) and runs the command
  /// file on the root path, both exactly as the fields hold them. Returns when the run's report
  /// has been closed.
  void RunCmdFile();

  /// The run-wide state of the last run.
  const Run& LastRun() const { return run_; }

 private:
  void Load(const MainStartup& startup);
  void SelectCmdFilePathClicked();
  void SelectRootPathClicked();
  void RunCmdFileClicked();
  void BackupsClicked();

  MainServices services_;
  DiskFileSystem fs_;
  QtInteraction ui_;
  JournalledCommit commit_;
  Run run_;
  BackupListDlg* backupList_ = nullptr;  // made on first use

  QGroupBox* frame2_;
  QLineEdit* tbCmdFilePath_;
  QPushButton* selectCmdFilePath_;
  QGroupBox* frame1_;
  QLineEdit* tbRootPath_;
  QPushButton* selectRootPath_;
  QPushButton* btnRunCmdFile_;
  QPushButton* btnBackups_;
};
