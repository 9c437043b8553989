#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/PathPickers.h"
#include "backups/BackupIndex.h"
#include "backups/BackupListDlg.h"
#include "backups/BackupRetention.h"
#include "backups/Restore.h"
#include "commands/StandardCommands.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsStore.h"
#include "qt/QtText.h"
#include "ui/Twips.h"
#include "ui/WindowFlags.h"

namespace {

// The stored paths: section and key of each.
constexpr const char* kCmdFileSection = "CmdFilePath";
constexpr const char* kRootSection = "RootPath";
constexpr const char* kPathKey = "Path";

// What AddField does with a column that already exists: "fail" (the default) or "skip".
constexpr const char* kAddFieldSection = "AddField";
constexpr const char* kExistingColumnKey = "ExistingColumn";

// One filter entry, "*.tbt", in the filter list form: display text and pattern, each ended by NUL.
const std::string kCmdFileFilter = std::string("Command Files (*.tbt)") + '\0' + "*.tbt" + '\0';

}  // namespace

std::string MainCaption(int major, int minor) {
  return "Patchloom v" + std::to_string(major) + "." + std::to_string(minor);
}

std::string CommandLineText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

std::string StripDoubleQuotes(const std::string& text) {
  std::string stripped;
  stripped.reserve(text.size());
  for (const char c : text) {
    if (c != '"') stripped += c;
  }
  return stripped;
}

Main::Main(const MainStartup& startup, MainServices services, QWidget* parent)
    : QWidget(parent, FixedMainWindowFlags()),
      services_(services),
      commit_(services.backups, services.settings),
      run_(RunServices{ui_, fs_, services.settings, services.db, commit_, StandardCommands()}) {
  setObjectName("Main");
  setFixedSize(TwipsSize(7104, 2184, this));
  // A run waits for another program on the same project as long as it takes; the title says
  // why the window does not answer meanwhile.
  RootWaiting waiting;
  waiting.seconds = std::nullopt;
  waiting.onWaiting = [this](const std::string& text) {
    setWindowTitle(ToQt(text + "..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  commit_.SetWaiting(std::move(waiting));

  frame2_ = new QGroupBox("Command File Path :", this);
  frame2_->setObjectName("Frame2");
  frame2_->setGeometry(TwipsRect(120, 120, 6852, 680, this));
  tbCmdFilePath_ = new QLineEdit(frame2_);
  tbCmdFilePath_->setObjectName("tb_CmdFilePath");
  tbCmdFilePath_->setGeometry(TwipsRect(120, 240, 5772, 288, this));
  selectCmdFilePath_ = new QPushButton("Select", frame2_);
  selectCmdFilePath_->setObjectName("SelectCmdFilePath");
  selectCmdFilePath_->setGeometry(TwipsRect(6000, 240, 732, 288, this));

  frame1_ = new QGroupBox("Root Path : ", this);
  frame1_->setObjectName("Frame1");
  frame1_->setGeometry(TwipsRect(120, 840, 6852, 684, this));
  tbRootPath_ = new QLineEdit(frame1_);
  tbRootPath_->setObjectName("tb_RootPath");
  tbRootPath_->setGeometry(TwipsRect(120, 240, 5772, 288, this));
  selectRootPath_ = new QPushButton("Select", frame1_);
  selectRootPath_->setObjectName("SelectRootPath");
  selectRootPath_->setGeometry(TwipsRect(6000, 240, 732, 288, this));

  btnRunCmdFile_ = new QPushButton("Run Command File", this);
  btnRunCmdFile_->setObjectName("btnRunCmdFile");
  btnRunCmdFile_->setGeometry(TwipsRect(2640, 1680, 1872, 372, this));

  // In the free corner, so that the window keeps the layout its users know.
  btnBackups_ = new QPushButton("Backups...", this);
  btnBackups_->setObjectName("btnBackups");
  btnBackups_->setGeometry(TwipsRect(5760, 1680, 1212, 372, this));

  setTabOrder(tbCmdFilePath_, selectCmdFilePath_);
  setTabOrder(selectCmdFilePath_, tbRootPath_);
  setTabOrder(tbRootPath_, selectRootPath_);
  setTabOrder(selectRootPath_, btnRunCmdFile_);
  setTabOrder(btnRunCmdFile_, btnBackups_);
  tbCmdFilePath_->setFocus();

  connect(selectCmdFilePath_, &QPushButton::clicked, this, &Main::SelectCmdFilePathClicked);
  connect(selectRootPath_, &QPushButton::clicked, this, &Main::SelectRootPathClicked);
  connect(btnRunCmdFile_, &QPushButton::clicked, this, &Main::RunCmdFileClicked);
  connect(btnBackups_, &QPushButton::clicked, this, &Main::BackupsClicked);

  Load(startup);
}

void Main::Load(const MainStartup& startup) {
  setWindowTitle(ToQt(MainCaption(startup.versionMajor, startup.versionMinor)));
  if (!startup.commandLine.empty()) {
    tbCmdFilePath_->setText(ToQt(StripDoubleQuotes(startup.commandLine)));
  } else {
    tbCmdFilePath_->setText(ToQt(services_.settings.Read(
        kCmdFileSection, kPathKey, startup.programFolder + "\\CmdFiles")));
  }
  tbRootPath_->setText(ToQt(services_.settings.Read(kRootSection, kPathKey, "")));
}

void Main::SelectCmdFilePathClicked() {
  std::string path = FromQt(tbCmdFilePath_->text());
  if (!services_.pickers.OpenFile(this, path, "Command File", kCmdFileFilter)) return;
  tbCmdFilePath_->setText(ToQt(path));
  services_.settings.Write(kCmdFileSection, kPathKey, FromQt(tbCmdFilePath_->text()));
}

void Main::SelectRootPathClicked() {
  services_.pickers.SetFolderCaption("Select Root Path");
  if (!services_.pickers.OpenFolderDlg(FromQt(tbRootPath_->text()))) return;
  tbRootPath_->setText(ToQt(services_.pickers.GetFolderPath()));
  services_.settings.Write(kRootSection, kPathKey, FromQt(tbRootPath_->text()));
}

void Main::RunCmdFileClicked() {
  // Enabled again on every way out, so that no failure can leave the window without its button.
  struct Reenable {
    QPushButton* button;
    bool hadFocus;
    ~Reenable() {
      button->setEnabled(true);
      if (hadFocus) button->setFocus(Qt::OtherFocusReason);
    }
  };
  const Reenable reenable{btnRunCmdFile_, btnRunCmdFile_->hasFocus()};
  // A focused button that is disabled hands the focus on as a Tab would, and the command file
  // field would come out of the run with its whole text selected; the window holds the focus
  // instead until the button is back.
  if (reenable.hadFocus) setFocus(Qt::OtherFocusReason);
  btnRunCmdFile_->setEnabled(false);
  RunCmdFile();
}

void Main::RunCmdFile() {
  const std::string cmdFilePath = FromQt(tbCmdFilePath_->text());
  const std::string rootPath = FromQt(tbRootPath_->text());
  if (cmdFilePath.empty()) {
    ui_.MsgBox("Command File Path is empty.", "Error", kMsgStop);
    return;
  }
  if (rootPath.empty()) {
    ui_.MsgBox("Root Path is empty.", "Error", kMsgStop);
    return;
  }
  // Read at every run, so that a changed setting holds from the next run on.
  const std::string existingColumn =
      services_.settings.Read(kAddFieldSection, kExistingColumnKey, "fail");
  run_.options.existingColumn =
      existingColumn == "skip" ? ExistingColumnRule::kSkip : ExistingColumnRule::kFail;
  const QString title = windowTitle();
  ProcessCmdFile(run_, cmdFilePath, rootPath);
  setWindowTitle(title);  // after a wait for another program
  // The report has been shown: old backups go now, at no cost to the run.
  if (!run_.lastBackupName.empty()) {
    KeepBackupsWithinLimits(fs_, services_.backups, services_.settings);
  }
}

void Main::BackupsClicked() {
  if (backupList_ == nullptr) backupList_ = new BackupListDlg(this);
  // The list comes back after each restore, which made a backup of its own.
  for (;;) {
    std::vector<BackupSummary> backups;
    try {
      backups = ListBackups(fs_, services_.backups);
    } catch (const RunFailure& failure) {
      ui_.MsgBox(failure.description(), "Error", kMsgExclamation);
      return;
    }
    const std::string name = backupList_->OpenDlg(backups);
    if (name.empty()) return;
    for (const BackupSummary& backup : backups) {
      if (backup.name == name && RestoreWithQuestions(ui_, fs_, services_.backups, commit_, backup)) {
        KeepBackupsWithinLimits(fs_, services_.backups, services_.settings);
      }
    }
  }
}
