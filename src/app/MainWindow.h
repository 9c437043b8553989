#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "app/QtInteraction.h"
#include "backups/JournalledCommit.h"
#include "interpreter/Run.h"
#include "validators/ProcessFileValidator.h"

class BackupListDlg;
class BackupStore;
struct BackupSummary;
class DbConnector;
class FolderOps;
class PathPickers;
class QCheckBox;
class FieldGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTimer;
class RunFileSystem;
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
  RunFileSystem& fs;           // what the runs read
  FolderOps& folders;          // what the commit, a restore and the backup list write with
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
///
/// A run and a restore go on a thread of their own, so that the window stays responsive: it
/// shows a busy cursor, a progress line and a Cancel button (also Escape), and the run's dialogs
/// open over it as before.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  /// Builds the window and fills the two fields (FillFields): the command line, or the stored
  /// command file path; always the stored root path.
  MainWindow(const MainStartup& startup, MainServices services, QWidget* parent = nullptr);
  ~MainWindow() override;

  /// Checks that neither field is empty (reporting the first one that is) and runs the command
  /// file on the root path, both exactly as the fields hold them. Returns when the run's report
  /// has been closed; the window takes its input all the while.
  void RunCmdFile();

  /// The run-wide state of the last run.
  const Run& LastRun() const { return run_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Sets the caption and the two fields' first texts, once, when the window is built.
  void FillFields(const MainStartup& startup);
  void SelectCmdFilePathClicked();
  void SelectRootPathClicked();
  void RunCmdFileClicked();
  void BackupsClicked();
  /// Asks (No by default) and deletes the backup.
  void DeleteBackup(const BackupSummary& backup);
  void CancelClicked();
  /// Runs `work` on a thread of its own and returns when it has ended, taking the window's
  /// events in the meantime. A run (`doing` empty) shows its progress and a Cancel button; other
  /// work shows `doing`.
  void OffTheWindowThread(const std::function<void()>& work, const std::string& doing = "");
  void SetBusy(bool busy, const std::string& doing = "");
  void ShowProgress();
  /// Fills the field for a dropped path: a folder goes to the root path, anything else to the
  /// command file path, unless it was dropped on one of the two fields.
  void TakeDroppedPath(const QString& path, QWidget* target);

  MainServices services_;
  QtInteraction ui_;
  JournalledCommit commit_;
  ProcessFileValidator validator_;  // the validators of Validate/EXT in the settings
  Run run_;
  BackupListDlg* backupList_ = nullptr;  // made on first use
  bool busy_ = false;

  FieldGroupBox* grpCmdFilePath_;
  QLineEdit* tbCmdFilePath_;
  QPushButton* selectCmdFilePath_;
  FieldGroupBox* grpRootPath_;
  QLineEdit* tbRootPath_;
  QPushButton* selectRootPath_;
  QPushButton* btnRunCmdFile_;
  QPushButton* btnBackups_;
  QCheckBox* cbReview_;
  QLabel* lblProgress_;
  QPushButton* btnCancel_;
  QShortcut* escape_;
  QTimer* progressTimer_;
};
