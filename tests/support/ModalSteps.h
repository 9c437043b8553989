#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>

// Steps that answer the program's modal windows from a test: schedule the step before the call
// that opens the window, then make the call; the step runs inside the window's event loop.

/// Texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

/// Runs `action` once on the modal window with the object name `name` as soon as it is the
/// active modal window, made the active window first (the offscreen platform has no window
/// manager to do it). The action may schedule the next window the same way before it opens it.
/// If the window does not come within a minute, the test fails and the modal window then
/// shown, if any, is hidden so that the test goes on.
void OnModal(const QString& name, std::function<void(QWidget* modal)> action);

/// Like OnModal for the next modal window of any name (one other than the modal window active
/// when it is called), answered as the platform shows it, without activating it.
void WhenModalOpens(std::function<void(QWidget* modal)> action);

/// While it exists, a modal window with the object name `name` fails the test and is hidden.
class ModalForbidden {
 public:
  explicit ModalForbidden(const QString& name);

 private:
  QTimer timer_;
};

/// A message box as the user saw it.
struct SeenBox {
  std::string text;
  std::string title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool operator==(const SeenBox&) const = default;
};

inline void PrintTo(const SeenBox& box, std::ostream* os) {
  *os << "{\"" << box.text << "\", \"" << box.title << "\", icon " << box.icon << "}";
}

/// The cancel question as the duplicate warning and the variable list ask it.
inline const SeenBox kCancelQuestion{"Do you want to cancel the execution of the command files?",
                                     "Want to cancel?", QMessageBox::Question};

/// Reads the message box `modal` (which must be one, with the name "msgBox") and presses
/// `button`.
SeenBox AnswerBox(QWidget* modal, QMessageBox::StandardButton button = QMessageBox::Ok);

/// Answers the next message box with `button`, adding what it showed to `seen`.
void AnswerNextBox(QMessageBox::StandardButton button, std::vector<SeenBox>& seen);

/// Delivers the close request that the window system sends for the frame's close button or the
/// close keystroke.
void SendFrameClose(QWidget* window);

/// The object name of the widget that has the keyboard focus, or "<none>".
QString FocusName();

/// The child of `parent` with the object name `name`; fails the test when there is none.
template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  EXPECT_NE(child, nullptr) << name;
  return child;
}
