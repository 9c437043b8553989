#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

/// One entry of the drive selector: a mounted volume.
struct Volume {
  QString root;   // the folder it is mounted on, for example "/" or "/media/usb"
  QString label;  // its name, or empty
};

/// Where the drive selector takes its volumes from; tests give their own.
using VolumeLister = std::function<std::vector<Volume>()>;

/// The volumes mounted on this machine, sorted by their folders.
std::vector<Volume> MountedVolumes();

/// The folder window: a field for the path (`tbPath`: the current folder, which a path typed or
/// pasted there and Enter replace), a folder list (`lvFolders`: the current folder's path from
/// the root down, a deep one by its last folders, then its subfolders), a drive selector
/// (`cmbDrive`) and OK and Cancel, in that order for Tab. A single object for the life of the
/// program; OK, Cancel, Escape and the title-bar close hide it. Neither button is the default:
/// Enter on the list opens the selected entry, on the drive selector it does nothing, and on a
/// button it presses that button. It opens centred on the window that was active.
class SelFolderDlg : public QDialog {
  Q_OBJECT

 public:
  explicit SelFolderDlg(VolumeLister volumes = MountedVolumes);

  /// Shows the window modally on `path` (or, when the list cannot show it, on the working folder,
  /// silently) and returns true only when the user chose OK. Cancel and the title-bar close give
  /// false.
  bool OpenDlg(const std::string& path);

  /// The folder that was current at OK, or the path passed to the last OpenDlg.
  std::string GetPath() const { return chosenPath_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// Makes `folder` (the working folder when empty) the current folder of the list; returns the
  /// platform's description of the failure, or an empty text when the folder is shown.
  std::string SetListPath(const QString& folder);
  void FillDrives();
  /// The drive selector's entry for the volume that holds `folder`, or -1.
  int DriveIndexOf(const QString& folder) const;
  void SelectDriveOf(const QString& folder);
  void DriveChanged(int index);
  void EntryOpened(QTreeWidgetItem* item);
  void OkClicked();
  void CancelClicked();

  /// Makes the folder typed into tbPath the current one; false (after a message) when it cannot.
  bool TakeTypedPath();

  VolumeLister volumes_;
  QLineEdit* tbPath_;
  QTreeWidget* lvFolders_;
  QComboBox* cmbDrive_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QString listPath_;        // the folder list's current folder
  bool okFlag_ = false;     // set by OK, cleared by Cancel and the close
  std::string chosenPath_;  // the path passed to OpenDlg, replaced by OK
};
