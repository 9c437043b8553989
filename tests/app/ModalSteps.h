#pragma once

#include <QMessageBox>
#include <QWidget>
#include <functional>
#include <string>

/// Calls `act` with the next modal window that opens, once: the event loop is polled until a
/// modal window other than the one active now is shown. Fails the test when none opens in time.
/// Schedule it before the call that shows the window.
void WhenModalOpens(std::function<void(QWidget* modal)> act);

/// A message box as the user saw it.
struct SeenBox {
  std::string text;
  std::string title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool operator==(const SeenBox&) const = default;
};

/// Reads the message box `modal` (which must be one, with the name "msgBox") and presses
/// `button`.
SeenBox AnswerBox(QWidget* modal, QMessageBox::StandardButton button = QMessageBox::Ok);

/// The object name of the widget that has the keyboard focus, or "<none>".
QString FocusName();

/// The child of `parent` with this object name and type, or nullptr.
template <class T>
T* Child(QWidget* parent, const char* name) {
  return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}
