#pragma once

#include <QDialog>
#include <exception>
#include <string>

#include "variables/VariableList.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

/// The variable list window of the Edit statement. It shows the rows of a VariableList and
/// hands every action to it: the edit action (double-click, Space, Enter or Alt+E) opens the
/// value prompt for the selected row, the "Use Default Values" box switches the values, OK and
/// a confirmed Cancel hide the window. Escape does nothing; a close through the window frame
/// asks the cancel question too. The names' column is as wide as the names need (half the list
/// at most) and the values take the rest; a tooltip shows a name or value whole.
class EditVar : public QDialog {
  Q_OBJECT

 public:
  EditVar();

  /// Shows the rows of `list` under the caption `title` modally. True when the user chose OK;
  /// applying the values is the caller's part. Rethrows a failure of the list's operations
  /// (the settings store) after the window has been hidden.
  bool OpenDlg(const std::string& title, VariableList& list);

  /// True when the last opening ended with a confirmed close through the window frame; the
  /// window is then to be destroyed.
  bool closedThroughFrame() const { return closedThroughFrame_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ShowRows();
  void ShowValues();
  /// Sizes the name column to its contents and leaves the rest of the list to the values.
  void FitColumns();
  void EditSelected();
  void ToggleDefaults(bool checked);
  void Cancel();

  QTreeWidget* lvVarList_;
  QPushButton* btnEdit_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  QCheckBox* cbDefaults_;
  VariableList* list_ = nullptr;     // the list of the current opening
  bool ok_ = false;                  // set only by OK
  bool closedThroughFrame_ = false;  // the window is to be destroyed
  std::exception_ptr failure_;       // raised inside an event handler, rethrown by OpenDlg
};

/// Opens the single variable list window, created on first use and created again after a
/// confirmed close through its frame. True for OK, false for a confirmed cancel.
bool ShowEditVar(const std::string& title, VariableList& list);
