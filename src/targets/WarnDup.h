#pragma once

#include <QDialog>
#include <string>

#include "targets/DuplicateQuestion.h"

class BreakingLabel;
class QCheckBox;
class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

/// The duplicate warning: tells the user that a target file already holds the block an Insert
/// statement is about to put in, and asks whether to insert it anyway, skip it or quit the run.
/// The window only reports the choice; the Insert command acts on it.
class WarnDup : public QDialog {
  Q_OBJECT

 public:
  explicit WarnDup(QWidget* parent = nullptr);

  /// Shows `path` and where the code was found (`where`, as DuplicateFind::Describe gives it;
  /// nothing when empty) in the instruction text and `insTxt` in the text box, runs the window
  /// modally and returns the answer of the button clicked: Proceed, Skip or Quit (also for any
  /// close). `foundSoFar` names the duplicate's number in its run (0: none named); the check
  /// box "Do the same for the rest of this run" starts unticked at every opening.
  DupAnswer OpenDlg(const std::string& path, const std::string& insTxt,
                    const std::string& where = "", int foundSoFar = 0);

  /// Whether the check box "Do the same for the rest of this run" was ticked at the answer.
  bool sameForTheRest() const;

  /// The text that names the duplicate: "Duplicate 3 of those found so far in this run".
  static std::string FoundSoFarText(int foundSoFar);

  /// Whether the last OpenDlg ended with a close through the window frame that the user
  /// confirmed; such a window is not shown again.
  bool closedThroughFrame() const { return closedThroughFrame_; }

  /// The text of lblInstruction for the file `path` and the place `where`.
  static std::string InstructionText(const std::string& path, const std::string& where = "");

 protected:
  /// A close from the window frame (the system's close keystroke) asks the cancel question and
  /// is refused on No; a close for any other reason goes through without asking.
  void closeEvent(QCloseEvent* event) override;

  /// No key cancels the warning: Escape does nothing.
  void reject() override {}

 private:
  /// Sizes the window: the default size, higher where the instruction needs it at that width
  /// (a long path), and never higher than the screen, where the code box and then the end of
  /// the instruction give up height.
  void FitInstruction();
  void Choose(DupAnswer answer);
  void OnQuit();

  DupAnswer result_ = DupAnswer::kQuit;  // the answer of the current OpenDlg
  bool closedThroughFrame_ = false;
  BreakingLabel* lblInstruction_;
  QLabel* lblDupCode_;
  QLabel* lblFound_;
  QPlainTextEdit* tbInsTxt_;
  QPushButton* btnProceed_;
  QPushButton* btnSkip_;
  QPushButton* btnQuit_;
  QCheckBox* cbForTheRest_;
};

/// What the duplicate warning of a run answered.
struct DupWarningAnswer {
  DupAnswer answer = DupAnswer::kQuit;
  bool forTheRest = false;  // "Do the same for the rest of this run" was ticked
};

/// The duplicate warning of the program: one window, created on first use and again after the
/// user closed it through its frame. Returns the answer of WarnDup::OpenDlg.
DupAnswer ShowWarnDup(const std::string& path, const std::string& insTxt,
                      const std::string& where = "");

/// ShowWarnDup for the `foundSoFar`th duplicate of a run, with the state of the check box.
DupWarningAnswer ShowRunWarnDup(const std::string& path, const std::string& insTxt,
                                const std::string& where, int foundSoFar);
