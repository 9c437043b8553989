#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "backups/BackupStore.h"

class QPushButton;
class QTreeWidget;

/// The backup list window: the backups of earlier runs, newest first, and a button to restore
/// the one selected. It only shows and chooses; the caller asks and restores.
class BackupListDlg : public QDialog {
  Q_OBJECT

 public:
  explicit BackupListDlg(QWidget* parent = nullptr);

  /// Shows the backups modally. Returns the name of the backup chosen with Restore, or "" when
  /// the window was closed.
  std::string OpenDlg(const std::vector<BackupSummary>& backups);

 private:
  void RestoreClicked();

  QTreeWidget* lvBackups_;
  QPushButton* btnRestore_;
  QPushButton* btnClose_;
  std::string chosen_;
};
