#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "backups/BackupStore.h"

class QLabel;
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

  /// Shows the backups modally and returns the choice. With an actor set (SetActor) the window
  /// stays open through every choice and returns kNone when it is closed.
  BackupChoice Choose(const std::vector<BackupSummary>& backups);

  /// What carries a choice out while the window stays open under its questions: it returns the
  /// backups as they are afterwards, which the window then lists.
  using Actor = std::function<std::vector<BackupSummary>(const BackupChoice&)>;
  void SetActor(Actor actor) { actor_ = std::move(actor); }

  /// Shows what is being done (a restore, a take back) in the window, whose buttons wait
  /// meanwhile; an empty text ends it.
  void ShowBusy(const std::string& doing);


  /// Where the files of a selected backup come from when its summary lists none: the names
  /// below the root of the files of the backup of that name (empty when it cannot be read).
  void SetFileLister(std::function<std::vector<std::string>(const std::string&)> lister) {
    fileLister_ = std::move(lister);
  }

  /// The text of the name column: the name and the backup's state, "(restored)" when another
  /// backup of the list is the restore of it, "(taken back)" when another is the undo of it.
  static std::string NameText(const BackupSummary& backup,
                              const std::vector<BackupSummary>& all);

 protected:
  /// While something is being done the window stays: Escape and the frame's close wait too.
  void reject() override {
    if (!busy_) QDialog::reject();
  }

 private:
  void Chosen(BackupChoice::Action action);
  /// Lists the backups, the one named `selected` (else the first) selected.
  void List(const std::vector<BackupSummary>& backups, const std::string& selected);
  void EnableButtons();
  void ShowFiles();

  std::vector<BackupSummary> backups_;
  std::function<std::vector<std::string>(const std::string&)> fileLister_;
  Actor actor_;
  bool busy_ = false;
  QLabel* lblProgress_;
  QTreeWidget* lvBackups_;
  QTreeWidget* lvFiles_;
  QPushButton* btnRestore_;
  QPushButton* btnTakeBack_;
  QPushButton* btnDelete_;
  QPushButton* btnClose_;
  BackupChoice chosen_;
};
