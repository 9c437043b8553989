#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/FileUrl.h"
#include "app/PathPickers.h"
#include "backups/BackupIndex.h"
#include "backups/BackupListDlg.h"
#include "backups/BackupRetention.h"
#include "backups/Restore.h"
#include "backups/Undo.h"
#include "commands/StandardCommands.h"
#include "database/AddFieldState.h"
#include "database/Database.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"
#include "qt/QtText.h"
#include "targets/TargetFileOptions.h"
#include "ui/FieldGroupBox.h"
#include "ui/MessageBoxes.h"
#include "ui/OnScreen.h"
#include "ui/Twips.h"

namespace {

// The narrowest width of the window in twips (ui/Twips.h), about 4.9 inches: the path fields
// stay wide enough to read a path of a usual depth.
constexpr int kMinWidthTwips = 7104;

// A window menu, a minimize and a close button. The window can be widened but its height is
// that of its controls, so it has no maximize button.
Qt::WindowFlags MainWindowFlags() {
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

// The file picker's one filter.
const QStringList kCmdFileFilters = {QStringLiteral("Command Files (*.tbt)")};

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

MainWindow::MainWindow(const MainStartup& startup, MainServices services, QWidget* parent)
    : QWidget(parent, MainWindowFlags()),
      services_(services),
      commit_(services.backups, services.settings, services.folders),
      run_(RunServices{ui_, services.fs, services.settings, commit_, StandardCommands()}) {
  run_.Provide<DbConnector>(services.db);
  run_.Provide<FileValidator>(validator_);
  setObjectName("MainWindow");
  // A run waits for another program on the same project as long as it takes; the title says
  // what it waits for. The run is off the window's thread: the title is set on it.
  RootWaiting waiting;
  waiting.seconds = std::nullopt;
  waiting.onWaiting = [this](const std::string& text) {
    const QString title = ToQt(text + "...");
    QMetaObject::invokeMethod(this, [this, title] { setWindowTitle(title); },
                              Qt::QueuedConnection);
  };
  // An earlier run on the project that did not finish is undone before this one goes on; the
  // user hears of it as at the program's start, and the run waits for the box to be closed.
  waiting.onRecovered = [this](const std::string& text) {
    ui_.MsgBox(text, "Recovery", kMsgInformation);
  };
  commit_.SetWaiting(std::move(waiting));
  setAcceptDrops(true);

  // Two group boxes, one above the other, each a path field with its Select button, and the Run
  // button centred below; built with layouts, so that the desktop's font and scale are honoured
  // and the fields grow with the window's width.
  grpCmdFilePath_ = new FieldGroupBox("&Command File Path :", this);
  grpCmdFilePath_->setObjectName("grpCmdFilePath");
  tbCmdFilePath_ = new QLineEdit(grpCmdFilePath_);
  tbCmdFilePath_->setObjectName("tb_CmdFilePath");
  tbCmdFilePath_->setAccessibleName("Command file path");
  grpCmdFilePath_->SetField(tbCmdFilePath_);
  selectCmdFilePath_ = new QPushButton("&Select", grpCmdFilePath_);
  selectCmdFilePath_->setObjectName("SelectCmdFilePath");
  selectCmdFilePath_->setAccessibleName("Select command file");
  auto* cmdRow = new QHBoxLayout(grpCmdFilePath_);
  cmdRow->addWidget(tbCmdFilePath_, 1);
  cmdRow->addWidget(selectCmdFilePath_);

  grpRootPath_ = new FieldGroupBox("R&oot Path : ", this);
  grpRootPath_->setObjectName("grpRootPath");
  tbRootPath_ = new QLineEdit(grpRootPath_);
  tbRootPath_->setObjectName("tb_RootPath");
  tbRootPath_->setAccessibleName("Root path");
  grpRootPath_->SetField(tbRootPath_);
  selectRootPath_ = new QPushButton("Se&lect", grpRootPath_);
  selectRootPath_->setObjectName("SelectRootPath");
  selectRootPath_->setAccessibleName("Select root path");
  auto* rootRow = new QHBoxLayout(grpRootPath_);
  rootRow->addWidget(tbRootPath_, 1);
  rootRow->addWidget(selectRootPath_);

  btnRunCmdFile_ = new QPushButton("&Run Command File", this);
  btnRunCmdFile_->setObjectName("btnRunCmdFile");
  btnRunCmdFile_->setAccessibleName("Run command file");

  // Right of the Run button, in the corner the other controls leave free, so that adding it
  // moved none of them.
  btnBackups_ = new QPushButton("&Backups...", this);
  btnBackups_->setObjectName("btnBackups");
  btnBackups_->setAccessibleName("Backups");

  cbReview_ = new QCheckBox("Re&view changes before writing", this);
  cbReview_->setObjectName("cbReview");
  cbReview_->setAccessibleName("Review changes before writing");
  cbReview_->setChecked(ReadSetting(services_.settings, kReviewBeforeWritingSetting, "0") == "1");

  lblProgress_ = new QLabel(this);
  lblProgress_->setObjectName("lblProgress");
  // No accessible name of its own: a screen reader reads the line's text, and hears it change.
  lblProgress_->setTextFormat(Qt::PlainText);
  btnCancel_ = new QPushButton("C&ancel", this);
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setAccessibleName("Cancel the run");
  btnCancel_->setVisible(false);

  auto* runRow = new QGridLayout;
  runRow->setColumnStretch(0, 1);
  runRow->setColumnStretch(2, 1);
  runRow->addWidget(btnRunCmdFile_, 0, 1);
  runRow->addWidget(btnBackups_, 0, 2, Qt::AlignRight);
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(cbReview_);
  progressRow->addWidget(lblProgress_, 1);
  progressRow->addWidget(btnCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grpCmdFilePath_);
  layout->addWidget(grpRootPath_);
  layout->addLayout(runRow);
  layout->addLayout(progressRow);

  // Enter presses the focused button, as Space does.
  for (QPushButton* button :
       {selectCmdFilePath_, selectRootPath_, btnRunCmdFile_, btnBackups_, btnCancel_}) {
    button->setAutoDefault(true);
  }

  setTabOrder(tbCmdFilePath_, selectCmdFilePath_);
  setTabOrder(selectCmdFilePath_, tbRootPath_);
  setTabOrder(tbRootPath_, selectRootPath_);
  setTabOrder(selectRootPath_, btnRunCmdFile_);
  setTabOrder(btnRunCmdFile_, btnBackups_);
  setTabOrder(btnBackups_, cbReview_);
  setTabOrder(cbReview_, btnCancel_);
  tbCmdFilePath_->setFocus();

  // The default width is the narrowest one (more when the desktop's font needs it); the window
  // can be widened, and its height is what its controls need.
  setMinimumWidth(
      std::max(TwipsToPixels(kMinWidthTwips, this), layout->totalMinimumSize().width()));
  setFixedHeight(layout->totalSizeHint().height());
  resize(minimumWidth(), height());
  KeepOnScreen(this);

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(100);
  connect(progressTimer_, &QTimer::timeout, this, &MainWindow::ShowProgress);

  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape_->setEnabled(false);
  connect(escape_, &QShortcut::activated, this, &MainWindow::CancelClicked);
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(quit, &QShortcut::activated, this, &QWidget::close);

  connect(selectCmdFilePath_, &QPushButton::clicked, this, &MainWindow::SelectCmdFilePathClicked);
  connect(selectRootPath_, &QPushButton::clicked, this, &MainWindow::SelectRootPathClicked);
  connect(btnRunCmdFile_, &QPushButton::clicked, this, &MainWindow::RunCmdFileClicked);
  connect(btnBackups_, &QPushButton::clicked, this, &MainWindow::BackupsClicked);
  connect(btnCancel_, &QPushButton::clicked, this, &MainWindow::CancelClicked);
  connect(cbReview_, &QCheckBox::toggled, this, [this](bool checked) {
    try {
      WriteSetting(services_.settings, kReviewBeforeWritingSetting, checked ? "1" : "0");
    } catch (const RunFailure& failure) {
      ui_.MsgBox(failure.description(), "Error", kMsgExclamation);
    }
  });
  // A file URL typed or pasted into a field becomes its path when the field is left.
  for (QLineEdit* field : {tbCmdFilePath_, tbRootPath_}) {
    connect(field, &QLineEdit::editingFinished, this, [field] {
      const std::string text = FromQt(field->text());
      const std::string path = LocalPathOfFileUrl(text);
      if (path != text) field->setText(ToQt(path));
    });
    field->installEventFilter(this);
  }

  FillFields(startup);
}

MainWindow::~MainWindow() = default;

void MainWindow::FillFields(const MainStartup& startup) {
  setWindowTitle(ToQt(MainCaption(startup.versionMajor, startup.versionMinor)));
  if (!startup.commandLine.empty()) {
    tbCmdFilePath_->setText(ToQt(LocalPathOfFileUrl(StripDoubleQuotes(startup.commandLine))));
  } else {
    tbCmdFilePath_->setText(ToQt(ReadSetting(services_.settings, kCmdFilePathSetting,
                                             JoinPath(startup.programFolder, "CmdFiles"))));
  }
  tbRootPath_->setText(ToQt(ReadSetting(services_.settings, kRootPathSetting, "")));
}

void MainWindow::SelectCmdFilePathClicked() {
  std::string path = FromQt(tbCmdFilePath_->text());
  if (!services_.pickers.OpenFile(this, path, "Command File", kCmdFileFilters)) return;
  tbCmdFilePath_->setText(ToQt(path));
  WriteSetting(services_.settings, kCmdFilePathSetting, FromQt(tbCmdFilePath_->text()));
}

void MainWindow::SelectRootPathClicked() {
  services_.pickers.SetFolderCaption("Select Root Path");
  if (!services_.pickers.OpenFolderDlg(FromQt(tbRootPath_->text()))) return;
  tbRootPath_->setText(ToQt(services_.pickers.GetFolderPath()));
  WriteSetting(services_.settings, kRootPathSetting, FromQt(tbRootPath_->text()));
}

void MainWindow::RunCmdFileClicked() {
  // Enabled again on every way out, so that no failure can leave the window without its button.
  const bool hadFocus = btnRunCmdFile_->hasFocus();
  const auto reenable = qScopeGuard([this, hadFocus] {
    btnRunCmdFile_->setEnabled(true);
    if (hadFocus) btnRunCmdFile_->setFocus(Qt::OtherFocusReason);
  });
  // A focused button that is disabled hands the focus on as a Tab would, and the command file
  // field would come out of the run with its whole text selected; the window holds the focus
  // instead until the button is back.
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  btnRunCmdFile_->setEnabled(false);
  RunCmdFile();
}

void MainWindow::RunCmdFile() {
  const std::string cmdFilePath = LocalPathOfFileUrl(FromQt(tbCmdFilePath_->text()));
  const std::string rootPath = LocalPathOfFileUrl(FromQt(tbRootPath_->text()));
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
      ReadSetting(services_.settings, kExistingColumnSetting, "fail");
  run_.options.For<AddFieldOptions>().existingColumn =
      existingColumn == "skip" ? ExistingColumnRule::kSkip : ExistingColumnRule::kFail;
  run_.options.For<TargetFileOptions>().reviewBeforeWriting = cbReview_->isChecked();
  const QString title = windowTitle();
  OffTheWindowThread([&] {
    ProcessCmdFile(run_, cmdFilePath, rootPath);
    // The report has been shown: old backups go now, at no cost to the run.
    if (!run_.lastBackupName.empty()) {
      KeepBackupsWithinLimits(services_.folders, services_.backups, services_.settings);
    }
  });
  setWindowTitle(title);  // after a wait for another program
  // The files a run held can be large; nothing of them is needed once the report is closed.
  run_.ClearCommandState();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void MainWindow::OffTheWindowThread(const std::function<void()>& work, const std::string& doing) {
  ui_.BeginRun();
  SetBusy(true, doing);
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  SetBusy(false);
  if (failure) std::rethrow_exception(failure);
}

void MainWindow::SetBusy(bool busy, const std::string& doing) {
  busy_ = busy;
  // A run shows its statements and files as it goes, and can be cancelled; a restore or an
  // undo says what it does and goes to its end.
  const bool run = busy && doing.empty();
  if (busy) {
    setCursor(Qt::BusyCursor);
    lblProgress_->setText(ShownText(doing));
    if (run) progressTimer_->start();
  } else {
    unsetCursor();
    progressTimer_->stop();
    lblProgress_->clear();
  }
  btnCancel_->setVisible(run);
  btnCancel_->setEnabled(run);
  escape_->setEnabled(run);
  cbReview_->setVisible(!busy);
  tbCmdFilePath_->setReadOnly(busy);
  tbRootPath_->setReadOnly(busy);
  selectCmdFilePath_->setEnabled(!busy);
  selectRootPath_->setEnabled(!busy);
  btnBackups_->setEnabled(!busy);
  setAcceptDrops(!busy);
}

void MainWindow::ShowProgress() {
  const QtInteraction::Snapshot now = ui_.Progressed();
  if (now.ended) {
    lblProgress_->clear();
    btnCancel_->setEnabled(false);
    return;
  }
  if (now.writing > 0) {
    lblProgress_->setText(QStringLiteral("Writing %1 file%2...")
                              .arg(now.writing)
                              .arg(now.writing == 1 ? "" : "s"));
    btnCancel_->setEnabled(false);
    return;
  }
  lblProgress_->setText(QStringLiteral("%1 statement%2, %3 file%4 read")
                            .arg(now.statements)
                            .arg(now.statements == 1 ? "" : "s")
                            .arg(now.targetFiles)
                            .arg(now.targetFiles == 1 ? "" : "s"));
}

void MainWindow::CancelClicked() {
  if (!busy_ || !btnCancel_->isEnabled()) return;
  ui_.HoldForCancelQuestion();
  const bool cancel = AskCancelQuestion(this);
  // Once the commit has begun it goes to its end; the report then says how the run ended.
  if (cancel && !ui_.RequestCancel()) btnCancel_->setEnabled(false);
  ui_.ReleaseCancelQuestion();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window cannot go while a run holds it: closing asks to cancel the run instead.
  if (busy_) {
    event->ignore();
    CancelClicked();
    return;
  }
  QWidget::closeEvent(event);
}

namespace {

// The local path of the first URL a drop carries, or of its text; empty when it has none.
QString DroppedPath(const QMimeData* data) {
  if (data == nullptr) return QString();
  if (data->hasUrls()) {
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) {
        const QByteArray encoded = url.toEncoded();
        return ToQt(LocalPathOfFileUrl(encoded.toStdString()));
      }
    }
    return QString();
  }
  if (data->hasText()) {
    const std::string text = FromQt(data->text().trimmed());
    const std::string path = LocalPathOfFileUrl(text);
    if (path != text) return ToQt(path);
  }
  return QString();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!busy_ && !DroppedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedPath(event->mimeData());
  if (path.isEmpty()) return;
  TakeDroppedPath(path, childAt(event->position().toPoint()));
  event->acceptProposedAction();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A field takes a dropped file URL as its path, not as the URL's text.
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (!busy_ && !DroppedPath(drag->mimeData()).isEmpty()) {
      drag->acceptProposedAction();
      return true;
    }
  }
  if (field && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DroppedPath(drop->mimeData());
    if (!busy_ && !path.isEmpty()) {
      TakeDroppedPath(path, field);
      drop->acceptProposedAction();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::TakeDroppedPath(const QString& path, QWidget* target) {
  QLineEdit* field = nullptr;
  if (target == tbCmdFilePath_ || target == selectCmdFilePath_ || target == grpCmdFilePath_) {
    field = tbCmdFilePath_;
  } else if (target == tbRootPath_ || target == selectRootPath_ || target == grpRootPath_) {
    field = tbRootPath_;
  } else {
    field = QFileInfo(path).isDir() ? tbRootPath_ : tbCmdFilePath_;
  }
  field->setText(path);
  field->setFocus(Qt::OtherFocusReason);
}

void MainWindow::BackupsClicked() {
  if (backupList_ == nullptr) {
    backupList_ = new BackupListDlg(this);
    backupList_->SetFileLister([this](const std::string& name) {
      std::vector<std::string> files;
      try {
        const BackupManifest manifest = services_.backups.ReadManifest(services_.folders, name);
        for (const BackupEntry& file : manifest.files) {
          // A restore removes a file the run created, and brings back one it removed.
          const char* what = file.kind == BackupKind::kCreated   ? " (created)"
                             : file.kind == BackupKind::kRemoved ? " (removed)"
                                                                 : "";
          files.push_back(file.relative + what);
        }
      } catch (const RunFailure&) {
        // A backup that cannot be read shows no files; restoring it says why.
      }
      return files;
    });
  }
  // The window stays open under the questions of a restore, an undo and a delete, and lists the
  // backups afresh after each (a restore and an undo make one of their own).
  const auto list = [this] {
    try {
      return ListBackups(services_.folders, services_.backups);
    } catch (const RunFailure& failure) {
      ui_.MsgBox(failure.description(), "Error", kMsgExclamation);
      return std::vector<BackupSummary>{};
    }
  };
  std::vector<BackupSummary> backups;
  try {
    backups = ListBackups(services_.folders, services_.backups);
  } catch (const RunFailure& failure) {
    ui_.MsgBox(failure.description(), "Error", kMsgExclamation);
    return;
  }
  backupList_->SetActor([this, &backups, list](const BackupChoice& choice) {
    for (const BackupSummary& backup : backups) {
      if (backup.name != choice.name) continue;
      if (choice.action == BackupChoice::Action::kDelete) {
        DeleteBackup(backup);
        break;
      }
      // A restore or an undo reads and writes every file of the backup: off the window's
      // thread, with its own progress in the list's window and in the main window.
      const bool takeBack = choice.action == BackupChoice::Action::kTakeBack;
      const std::string doing =
          (takeBack ? "Taking back the changes of backup " : "Restoring backup ") + backup.name +
          "...";
      backupList_->ShowBusy(doing);
      OffTheWindowThread(
          [&] {
            if (takeBack
                    ? UndoWithQuestions(ui_, services_.folders, services_.backups, commit_,
                                        backup)
                    : RestoreWithQuestions(ui_, services_.folders, services_.backups, commit_,
                                           backup)) {
              KeepBackupsWithinLimits(services_.folders, services_.backups, services_.settings);
            }
          },
          doing);
      backupList_->ShowBusy("");
      break;
    }
    backups = list();
    return backups;
  });
  backupList_->Choose(backups);
  backupList_->SetActor(nullptr);
}

void MainWindow::DeleteBackup(const BackupSummary& backup) {
  const std::string& name = backup.name;
  // An unfinished run's backup is what undoes it at the next start: it is never deleted here.
  if (backup.state == BackupState::kUnderWay) {
    ui_.MsgBox("Backup " + name +
                   " belongs to a run that has not finished; it is kept so that the run can be "
                   "undone.",
               "Delete Backup", kMsgExclamation);
    return;
  }
  const std::string question = "Do you want to delete backup " + name +
                               "? The files of that run can then no longer be restored.";
  if (!ui_.MsgBox(question, "Delete Backup", kMsgQuestionYesNo + kMsgDefaultNo)) return;
  try {
    services_.backups.RemoveBackup(services_.folders, name);
    // And its index entry.
    KeepBackupsWithinLimits(services_.folders, services_.backups, services_.settings);
  } catch (const RunFailure& failure) {
    ui_.MsgBox(failure.description(), "Error", kMsgExclamation);
  }
}
