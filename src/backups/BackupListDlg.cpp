/*
 * Shows the backups in a modal window, with the files of the selected one below them, and turns a
 * button press into a BackupChoice. List copies the summaries into backups_ and fills the upper
 * tree; a change of selection then runs EnableButtons and ShowFiles, which finds its backup by row
 * number in backups_. Chosen either closes the window and leaves the choice in chosen_ for Choose
 * to return, or, with an actor set, hands it over and lists what comes back. The file lister must
 * be set before Choose, as the first listing already asks for files.
 */
#include "backups/BackupListDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "backups/Undo.h"
#include "interpreter/PathNames.h"
#include "qt/QtText.h"
#include "ui/DialogSize.h"
#include "ui/OnScreen.h"
#include "ui/Twips.h"

namespace {

// The columns of the list; the name column holds the backup's name as its key.
enum Column { kName, kTime, kProcedure, kFiles, kRoot, kColumns };

// The default size in twips (ui/Twips.h): about 8.3 by 4.4 inches.
constexpr int kDefaultWidth = 12000;
constexpr int kDefaultHeight = 6300;

// What a restore calls the backup it makes of the files it puts back.
constexpr const char* kRestoreOf = "Restore of ";

}  // namespace

// The state comes first, then the two marks from later runs, so one name can carry several. A
// later run is recognised by its procedure name alone: a backup named X counts as restored when a
// finished backup has the procedure "Restore of X".
std::string BackupListDlg::NameText(const BackupSummary& backup,
                                    const std::vector<BackupSummary>& all) {
  std::string name = backup.name;
  if (backup.state == BackupState::kRolledBack) name += " (undone)";
  if (backup.state == BackupState::kUnderWay) name += " (not finished)";
  for (const BackupSummary& other : all) {
    // A restore that was itself rolled back or never finished leaves the files unrestored, so only
    // kDone counts.
    if (other.state == BackupState::kDone && other.manifest.procName == kRestoreOf + backup.name) {
      name += " (restored)";
      break;
    }
  }
  for (const BackupSummary& other : all) {
    if (other.state == BackupState::kDone && other.manifest.procName == kUndoOf + backup.name) {
      name += " (taken back)";
      break;
    }
  }
  return name;
}

BackupListDlg::BackupListDlg(QWidget* parent) : QDialog(parent, Qt::Dialog) {
  setObjectName("BackupListDlg");
  setWindowTitle("Backups");
  setSizeGripEnabled(true);
  lvBackups_ = new QTreeWidget(this);
  lvBackups_->setObjectName("lvBackups");
  lvBackups_->setAccessibleName("Backups");
  lvBackups_->setColumnCount(kColumns);
  lvBackups_->setHeaderLabels({"Name", "Time", "Procedure", "Files", "Root Path"});
  lvBackups_->setRootIsDecorated(false);
  lvBackups_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvBackups_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  lvFiles_ = new QTreeWidget(this);
  lvFiles_->setObjectName("lvFiles");
  lvFiles_->setAccessibleName("Files of the selected backup");
  lvFiles_->setHeaderLabels({"Files of the selected backup"});
  lvFiles_->setRootIsDecorated(false);
  lvFiles_->setSelectionMode(QAbstractItemView::NoSelection);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(lvBackups_);
  split->addWidget(lvFiles_);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 1);

  btnRestore_ = new QPushButton("&Restore", this);
  btnRestore_->setObjectName("btnRestore");
  btnTakeBack_ = new QPushButton("&Take Back...", this);
  btnTakeBack_->setObjectName("btnTakeBack");
  btnTakeBack_->setToolTip(
      "Take the changes of the run back out of its files, keeping what was changed since");
  btnDelete_ = new QPushButton("&Delete", this);
  btnDelete_->setObjectName("btnDelete");
  btnClose_ = new QPushButton("&Close", this);
  btnClose_->setObjectName("btnClose");
  // Enter closes the window unless another button has the focus, so it does not start a restore by
  // accident.
  btnClose_->setDefault(true);

  lblProgress_ = new QLabel(this);
  lblProgress_->setObjectName("lblProgress");
  lblProgress_->setTextFormat(Qt::PlainText);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblProgress_, 1);
  buttons->addWidget(btnRestore_);
  buttons->addWidget(btnTakeBack_);
  buttons->addWidget(btnDelete_);
  buttons->addWidget(btnClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  connect(btnRestore_, &QPushButton::clicked, this,
          [this] { Chosen(BackupChoice::Action::kRestore); });
  connect(btnTakeBack_, &QPushButton::clicked, this,
          [this] { Chosen(BackupChoice::Action::kTakeBack); });
  connect(btnDelete_, &QPushButton::clicked, this,
          [this] { Chosen(BackupChoice::Action::kDelete); });
  // The call is virtual and reaches the override in the header, which ignores it while busy_ is
  // set.
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvBackups_, &QTreeWidget::itemSelectionChanged, this, [this] {
    EnableButtons();
    ShowFiles();
  });

  // Wide enough for the usual names and paths, but never beyond the screen.
  resize(TwipsSize(kDefaultWidth, kDefaultHeight, this).boundedTo(ClientRoomOnScreen(this)));
  KeepOnScreen(this);
}

std::string BackupListDlg::OpenDlg(const std::vector<BackupSummary>& backups) {
  const BackupChoice choice = Choose(backups);
  // A take back also gives "". With an actor set the result is "" too, since Chosen clears chosen_
  // before the actor runs.
  return choice.action == BackupChoice::Action::kRestore ? choice.name : std::string();
}

BackupChoice BackupListDlg::Choose(const std::vector<BackupSummary>& backups) {
  List(backups, "");
  // Without this, closing the window would return the choice of an earlier call.
  chosen_ = BackupChoice{};
  exec();
  return chosen_;
}

void BackupListDlg::List(const std::vector<BackupSummary>& backups, const std::string& selected) {
  // Replaced before the tree is filled, because selecting an item below already runs ShowFiles,
  // which reads backups_. The items are added in the same order and never sorted, so row i shows
  // backups_[i].
  backups_ = backups;
  lvBackups_->clear();
  QTreeWidgetItem* current = nullptr;
  for (const BackupSummary& b : backups_) {
    auto* item = new QTreeWidgetItem(lvBackups_);
    item->setText(kName, ShownText(NameText(b, backups_)));
    // The shown text may end in marks such as " (restored)", so the bare name is kept apart for
    // Chosen to read.
    item->setData(kName, Qt::UserRole, ToQt(b.name));
    item->setText(kTime, ShownText(b.manifest.time));
    item->setText(kProcedure, ShownText(b.manifest.procName));
    item->setText(kRoot, ShownText(ShownPath(b.manifest.rootPath)));
    item->setToolTip(kRoot, ShownText(ShownPath(b.manifest.rootPath)));
    item->setText(kFiles, QString::number(b.fileCount));
    if (b.name == selected) current = item;
  }
  // Nothing matches "" or a backup that is gone, so the first row is taken; in an empty list that
  // is null as well.
  if (current == nullptr) current = lvBackups_->topLevelItem(0);
  if (current != nullptr) lvBackups_->setCurrentItem(current);
  // An empty list selects nothing, so these direct calls are what disables the buttons and clears
  // the files then.
  EnableButtons();
  ShowFiles();
}

void BackupListDlg::EnableButtons() {
  const bool any = !busy_ && !lvBackups_->selectedItems().isEmpty();
  btnRestore_->setEnabled(any);
  btnTakeBack_->setEnabled(any);
  btnDelete_->setEnabled(any);
  btnClose_->setEnabled(!busy_);
}

void BackupListDlg::ShowBusy(const std::string& doing) {
  // A text must be followed by an empty one in the end: until then the buttons stay disabled and
  // reject does nothing, so the window cannot be closed.
  busy_ = !doing.empty();
  lblProgress_->setText(ShownText(doing));
  if (busy_) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
  EnableButtons();
}

void BackupListDlg::ShowFiles() {
  lvFiles_->clear();
  const QList<QTreeWidgetItem*> selected = lvBackups_->selectedItems();
  if (selected.isEmpty()) return;
  const int row = lvBackups_->indexOfTopLevelItem(selected.front());
  if (row < 0 || static_cast<std::size_t>(row) >= backups_.size()) return;
  // The cast follows the check above, so a row of -1 cannot become a huge index.
  const BackupSummary& backup = backups_[static_cast<std::size_t>(row)];
  std::vector<std::string> files;
  for (const BackupEntry& file : backup.manifest.files) files.push_back(file.relative);
  // The list holds the summaries alone; the files come from the backup when it is selected.
  if (files.empty() && fileLister_) files = fileLister_(backup.name);
  for (const std::string& file : files) {
    auto* item = new QTreeWidgetItem(lvFiles_);
    item->setText(0, ShownText(ShownPath(file)));
  }
}

void BackupListDlg::Chosen(BackupChoice::Action action) {
  const QList<QTreeWidgetItem*> selected = lvBackups_->selectedItems();
  if (selected.isEmpty()) return;
  // Set before accept, because Choose returns chosen_ as soon as exec ends.
  chosen_.action = action;
  chosen_.name = FromQt(selected.front()->data(kName, Qt::UserRole).toString());
  if (!actor_) {
    accept();
    return;
  }
  // The window stays, under the actor's questions and its progress, and lists what is left.
  const BackupChoice choice = chosen_;
  // The window may be closed at any time after this, and Choose must then report kNone, not an
  // action already carried out.
  chosen_ = BackupChoice{};
  const std::vector<BackupSummary> after = actor_(choice);
  // A deleted backup has no row to return to, so the first is selected; after a restore or a take
  // back the same one stays selected, with its new marks.
  List(after, choice.action == BackupChoice::Action::kDelete ? "" : choice.name);
}
