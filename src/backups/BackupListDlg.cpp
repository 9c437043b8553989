#include "backups/BackupListDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qt/QtText.h"

namespace {

// The columns of the list; the name column holds the backup's name as its key.
enum Column { kName, kTime, kProcedure, kFiles, kRoot, kColumns };

}  // namespace

BackupListDlg::BackupListDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("BackupListDlg");
  setWindowTitle("Backups");
  lvBackups_ = new QTreeWidget(this);
  lvBackups_->setObjectName("lvBackups");
  lvBackups_->setColumnCount(kColumns);
  lvBackups_->setHeaderLabels({"Name", "Time", "Procedure", "Files", "Root Path"});
  lvBackups_->setRootIsDecorated(false);
  lvBackups_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvBackups_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lvBackups_->setMinimumSize(760, 240);

  btnRestore_ = new QPushButton("Restore", this);
  btnRestore_->setObjectName("btnRestore");
  btnClose_ = new QPushButton("Close", this);
  btnClose_->setObjectName("btnClose");
  btnClose_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnRestore_);
  buttons->addWidget(btnClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvBackups_);
  layout->addLayout(buttons);

  connect(btnRestore_, &QPushButton::clicked, this, &BackupListDlg::RestoreClicked);
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvBackups_, &QTreeWidget::itemSelectionChanged, this,
          [this] { btnRestore_->setEnabled(!lvBackups_->selectedItems().isEmpty()); });
}

std::string BackupListDlg::OpenDlg(const std::vector<BackupSummary>& backups) {
  lvBackups_->clear();
  for (const BackupSummary& b : backups) {
    auto* item = new QTreeWidgetItem(lvBackups_);
    std::string name = b.name;
    if (b.state == BackupState::kRolledBack) name += " (undone)";
    if (b.state == BackupState::kUnderWay) name += " (not finished)";
    item->setText(kName, ToQt(name));
    item->setData(kName, Qt::UserRole, ToQt(b.name));
    item->setText(kTime, ToQt(b.manifest.time));
    item->setText(kProcedure, ToQt(b.manifest.procName));
    item->setText(kRoot, ToQt(b.manifest.rootPath));
    item->setText(kFiles, QString::number(b.fileCount));
  }
  if (lvBackups_->topLevelItemCount() > 0) lvBackups_->setCurrentItem(lvBackups_->topLevelItem(0));
  btnRestore_->setEnabled(!lvBackups_->selectedItems().isEmpty());
  chosen_.clear();
  exec();
  return chosen_;
}

void BackupListDlg::RestoreClicked() {
  const QList<QTreeWidgetItem*> selected = lvBackups_->selectedItems();
  if (selected.isEmpty()) return;
  chosen_ = FromQt(selected.front()->data(kName, Qt::UserRole).toString());
  accept();
}
