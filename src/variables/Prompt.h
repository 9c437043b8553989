#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QGroupBox;
class BreakingLabel;
class QLineEdit;
class QPushButton;

/// The value prompt: a caption, a message and one line of text to edit. OK and Cancel hide it;
/// Enter chooses OK, Escape does nothing, and closing it through the window frame answers
/// like Cancel without a question.
class Prompt : public QDialog {
  Q_OBJECT

 public:
  Prompt();

  /// Shows the window modally with `msg`, the caption `title` and `initVal` in the text box,
  /// wholly selected. True when the user chose OK.
  bool OpenDlg(const std::string& msg, const std::string& title, const std::string& initVal);

  /// The text in the box; after OK, the confirmed value.
  std::string GetValue() const;

  /// True when the last opening ended with a close through the window frame; the window is
  /// then to be destroyed.
  bool closedThroughFrame() const { return closedThroughFrame_; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QGroupBox* grpMsg_;
  BreakingLabel* lblMsg_;
  QLineEdit* tbVal_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  std::string initVal_;              // the value as the caller gave it
  bool ok_ = false;                  // set only by OK
  bool closedThroughFrame_ = false;  // the window is to be destroyed
};

/// Opens the single prompt window, created on first use and created again after a close
/// through its frame. Returns the confirmed text, or nothing when the user did not choose OK.
std::optional<std::string> ShowPrompt(const std::string& msg, const std::string& title,
                                      const std::string& initVal);
