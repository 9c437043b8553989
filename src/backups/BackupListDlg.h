#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "backups/BackupStore.h"

class QPushButton;
class QTreeWidget;

/// What the user chose in the backup list.
struct BackupChoice {
  enum class Action {
    kNone,     // the window was closed
    kRestore,  // Restore
    kTakeBack,  // Take Back...
    kDelete,   // Delete
  };
  Action action = Action::kNone;
  std::string name;  // the backup chosen
};

/// The backup list window: the backups of earlier runs, newest first (a backup that a later
/// restore put back or a later undo took back marked so), the files of the one selected, and
/// buttons to restore it, take its changes back or delete it. It only shows and chooses; the
/// caller asks, restores, takes back and deletes.
class BackupListDlg : public QDialog {
  Q_OBJECT

 public:
  explicit BackupListDlg(QWidget* parent = nullptr);

  /// Shows the backups modally. Returns the name of the backup chosen with Restore, or "" when
  /// the window was closed or Delete chosen.
  std::string OpenDlg(const std::vector<BackupSummary>& backups);

  /// Shows the backups modally and returns the choice.
  BackupChoice Choose(const std::vector<BackupSummary>& backups);

  /// Where the files of a selected backup come from when its summary lists none: the names
  /// below the root of the files of the backup of that name (empty when it cannot be read).
  void SetFileLister(std::function<std::vector<std::string>(const std::string&)> lister) {
    fileLister_ = std::move(lister);
  }

  /// The text of the name column: the name and the backup's state, "(restored)" when another
  /// backup of the list is the restore of it, "(taken back)" when another is the undo of it.
  static std::string NameText(const BackupSummary& backup,
                              const std::vector<BackupSummary>& all);

 private:
  void Chosen(BackupChoice::Action action);
  void ShowFiles();

  std::vector<BackupSummary> backups_;
  std::function<std::vector<std::string>(const std::string&)> fileLister_;
  QTreeWidget* lvBackups_;
  QTreeWidget* lvFiles_;
  QPushButton* btnRestore_;
  QPushButton* btnTakeBack_;
  QPushButton* btnDelete_;
  QPushButton* btnClose_;
  BackupChoice chosen_;
};
