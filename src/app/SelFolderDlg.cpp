#include "app/SelFolderDlg.h"

#include <QComboBox>
#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/FileUrl.h"
#include "interpreter/UserInteraction.h"
#include "qt/QtText.h"
#include "ui/DialogSize.h"
#include "ui/MessageBoxes.h"
#include "ui/OnScreen.h"
#include "ui/Twips.h"
#include "ui/WindowFlags.h"

namespace {

constexpr int kPathRole = Qt::UserRole;

// In twips (ui/Twips.h): the default client area of the list, the drive selector and the
// buttons, the row added above them for the path field, the narrowest width of a button and each
// level's indent in the list.
constexpr int kClientWidth = 3984;
constexpr int kClientHeight = 3636;
constexpr int kPathRow = 360;
constexpr int kButtonWidth = 1215;
constexpr int kIndentTwips = 180;

// A deeper path shows its root, an entry for the folders left out, and this many last folders, so
// that the current folder's row is never indented out of the list.
constexpr int kLastFoldersShown = 5;

bool NameLess(const QString& a, const QString& b) {
  const int folded = QString::compare(a, b, Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : a < b;
}

// Whether `folder` lies on the volume mounted at `root` (or is that folder itself).
bool IsOnVolume(const QString& folder, const QString& root) {
  if (root == QLatin1String("/")) return folder.startsWith(QLatin1Char('/'));
  const QString base = root.endsWith(QLatin1Char('/')) ? root.chopped(1) : root;
  return folder == base || folder.startsWith(base + QLatin1Char('/'));
}

}  // namespace

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> volumes;
  for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
    if (!info.isValid()) continue;
    volumes.push_back(Volume{info.rootPath(), info.name()});
  }
  std::sort(volumes.begin(), volumes.end(),
            [](const Volume& a, const Volume& b) { return a.root < b.root; });
  volumes.erase(std::unique(volumes.begin(), volumes.end(),
                            [](const Volume& a, const Volume& b) { return a.root == b.root; }),
                volumes.end());
  return volumes;
}

SelFolderDlg::SelFolderDlg(VolumeLister volumes)
    : QDialog(nullptr, FixedDialogFlags()),
      volumes_(std::move(volumes)) {
  setObjectName("SelFolderDlg");
  setWindowTitle("Select Folder");
  KeepOnScreen(this);

  tbPath_ = new QLineEdit(this);
  tbPath_->setObjectName("tbPath");
  tbPath_->setAccessibleName("Folder path");

  lvFolders_ = new QTreeWidget(this);
  lvFolders_->setObjectName("lvFolders");
  lvFolders_->setAccessibleName("Folders");
  lvFolders_->setHeaderHidden(true);
  lvFolders_->setRootIsDecorated(false);
  lvFolders_->setItemsExpandable(false);
  lvFolders_->setExpandsOnDoubleClick(false);
  lvFolders_->setUniformRowHeights(true);
  lvFolders_->setIndentation(TwipsToPixels(kIndentTwips, this));
  // A folder list, not a tree: entries open by double-click and show no expand marks.
  lvFolders_->setStyleSheet("QTreeView::branch { image: none; border-image: none; }");

  cmbDrive_ = new QComboBox(this);
  cmbDrive_->setObjectName("cmbDrive");
  cmbDrive_->setAccessibleName("Drive");

  // Neither button is the default: a dialog would otherwise make the first of them after the
  // focus (Cancel) answer Enter, and Enter in the list would close the window.
  okButton_ = new QPushButton("&OK", this);
  okButton_->setObjectName("OKButton");
  okButton_->setAutoDefault(false);

  cancelButton_ = new QPushButton("&Cancel", this);
  cancelButton_->setObjectName("CancelButton");
  cancelButton_->setAutoDefault(false);

  // The path field above the list, the list taking the height left, the drive selector under
  // it and the two buttons centred below.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {okButton_, cancelButton_}) {
    button->setMinimumWidth(
        std::max(TwipsToPixels(kButtonWidth, this), button->minimumSizeHint().width()));
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tbPath_);
  layout->addWidget(lvFolders_, 1);
  layout->addWidget(cmbDrive_);
  layout->addLayout(buttons);
  // The default client area, one row higher for the path field above the list.
  FixDialogSize(this, TwipsSize(kClientWidth, kClientHeight + kPathRow, this));

  // Tab goes top to bottom, left to right, as the controls stand.
  setTabOrder(tbPath_, lvFolders_);
  setTabOrder(lvFolders_, cmbDrive_);
  setTabOrder(cmbDrive_, okButton_);
  setTabOrder(okButton_, cancelButton_);
  connect(tbPath_, &QLineEdit::returnPressed, this, [this] { TakeTypedPath(); });

  connect(lvFolders_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item, int) { EntryOpened(item); });
  connect(cmbDrive_, &QComboBox::currentIndexChanged, this, &SelFolderDlg::DriveChanged);
  connect(okButton_, &QPushButton::clicked, this, &SelFolderDlg::OkClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &SelFolderDlg::CancelClicked);
}

bool SelFolderDlg::OpenDlg(const std::string& path) {
  chosenPath_ = path;
  // Every way out sets the flag; clearing it here as well keeps an answer of an earlier use from
  // ever coming back.
  okFlag_ = false;
  FillDrives();
  if (path.empty() || !SetListPath(QtPath(path)).empty()) SetListPath(QString());
  SelectDriveOf(listPath_);

  // Centred on the window it was opened from, else on the screen, and always on the screen.
  const QWidget* over = QApplication::activeWindow();
  const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), size());
  QRect placed(QPoint(), size());
  placed.moveCenter(over && over != this ? over->frameGeometry().center() : area.center());
  const int right = std::max(area.left(), area.right() + 1 - placed.width());
  const int bottom = std::max(area.top(), area.bottom() + 1 - placed.height());
  placed.moveTopLeft(QPoint(std::clamp(placed.left(), area.left(), right),
                            std::clamp(placed.top(), area.top(), bottom)));
  setGeometry(placed);
  lvFolders_->setFocus();
  exec();
  return okFlag_;
}

std::string SelFolderDlg::SetListPath(const QString& folder) {
  const QString absolute =
      QDir::cleanPath(folder.isEmpty() ? QDir::currentPath() : QDir(folder).absolutePath());
  const std::filesystem::path native(PathBytes(absolute));

  std::error_code ec;
  std::filesystem::directory_iterator it(native, ec);
  if (ec) return ec.message();
  QStringList subfolders;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    subfolders << QFile::decodeName(QByteArray::fromStdString(name));
  }
  if (ec) return ec.message();
  std::sort(subfolders.begin(), subfolders.end(), NameLess);

  listPath_ = absolute;
  lvFolders_->clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The path from the root down: each folder one level below the one before.
  auto* item = new QTreeWidgetItem(lvFolders_, QStringList{QStringLiteral("/")});
  item->setIcon(0, openIcon);
  item->setData(0, kPathRole, QStringLiteral("/"));
  item->setToolTip(0, QStringLiteral("/"));
  QString walked;
  const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const qsizetype firstShown = std::max<qsizetype>(0, parts.size() - kLastFoldersShown);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    walked += QLatin1Char('/') + parts[i];
    if (i + 1 < firstShown) continue;
    // The folders left out are one entry, which opens the last of them.
    const QString text = i + 1 == firstShown && i > 0 ? QStringLiteral("\u2026") : parts[i];
    item = new QTreeWidgetItem(item, QStringList{text});
    item->setIcon(0, openIcon);
    item->setData(0, kPathRole, walked);
    item->setToolTip(0, walked);
  }
  QTreeWidgetItem* current = item;
  for (const QString& name : subfolders) {
    auto* sub = new QTreeWidgetItem(current, QStringList{name});
    sub->setIcon(0, closedIcon);
    sub->setData(0, kPathRole, walked + QLatin1Char('/') + name);
    sub->setToolTip(0, walked + QLatin1Char('/') + name);
  }
  tbPath_->setText(listPath_);
  tbPath_->setToolTip(listPath_);
  lvFolders_->expandAll();
  lvFolders_->setCurrentItem(current);
  lvFolders_->scrollToItem(current);
  return std::string();
}

void SelFolderDlg::FillDrives() {
  const QSignalBlocker blocker(cmbDrive_);
  cmbDrive_->clear();
  for (const Volume& volume : volumes_()) {
    const QString text =
        volume.label.isEmpty() ? volume.root : volume.root + QLatin1String(" [") + volume.label + QLatin1Char(']');
    cmbDrive_->addItem(text, volume.root);
  }
}

int SelFolderDlg::DriveIndexOf(const QString& folder) const {
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < cmbDrive_->count(); ++i) {
    const QString root = cmbDrive_->itemData(i).toString();
    if (IsOnVolume(folder, root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  return best;
}

void SelFolderDlg::SelectDriveOf(const QString& folder) {
  const QSignalBlocker blocker(cmbDrive_);
  cmbDrive_->setCurrentIndex(DriveIndexOf(folder));
}

void SelFolderDlg::DriveChanged(int index) {
  if (index < 0) return;
  const QString remembered = listPath_;
  const std::string failure = SetListPath(cmbDrive_->itemData(index).toString());
  if (failure.empty()) return;
  ShowMessageBox(this, failure, "Error", kMsgOkOnly);
  // Going back is a drive change like any other, so the list moves to that drive.
  const int back = DriveIndexOf(remembered);
  if (back >= 0) cmbDrive_->setCurrentIndex(back);
}

void SelFolderDlg::EntryOpened(QTreeWidgetItem* item) {
  if (!item) return;
  const QString folder = item->data(0, kPathRole).toString();
  if (folder == listPath_) return;
  const std::string failure = SetListPath(folder);
  if (!failure.empty()) ShowMessageBox(this, failure, "Error", kMsgOkOnly);
  SelectDriveOf(listPath_);
}

bool SelFolderDlg::TakeTypedPath() {
  const QString typed = ToQt(LocalPathOfFileUrl(FromQt(tbPath_->text())));
  if (typed == listPath_) return true;
  const std::string failure = SetListPath(typed);
  if (!failure.empty()) {
    ShowMessageBox(this, FromQt(typed) + ": " + failure, "Error", kMsgOkOnly);
    tbPath_->setFocus();
    return false;
  }
  SelectDriveOf(listPath_);
  return true;
}

void SelFolderDlg::OkClicked() {
  // A path typed but not yet taken with Enter is what OK chooses.
  if (!TakeTypedPath()) return;
  okFlag_ = true;
  chosenPath_ = PathBytes(listPath_);
  hide();
}

void SelFolderDlg::CancelClicked() {
  okFlag_ = false;
  hide();
}

void SelFolderDlg::closeEvent(QCloseEvent* event) {
  // Decided for this program: the title-bar close is a Cancel.
  okFlag_ = false;
  QDialog::closeEvent(event);
}

void SelFolderDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    CancelClicked();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With no default button Enter presses only the button that has the focus; from the list
    // (which has opened its entry already) or the drive selector it goes no further.
    // (The path field has taken its path already, through returnPressed.)
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) focused->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
