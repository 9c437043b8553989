#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>

/// Texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

/// Runs `action` on the modal window with the object name `name` as soon as it is the active
/// modal window. Call it before the code that opens the window; the action may schedule the
/// next window the same way before it opens it. If the window does not come within a few
/// seconds, the test fails and the modal window then shown, if any, is hidden so that the test
/// goes on.
void OnModal(const QString& name, std::function<void(QWidget*)> action);

/// While it exists, a modal window with the object name `name` fails the test and is hidden.
class ModalForbidden {
 public:
  explicit ModalForbidden(const QString& name);

 private:
  QTimer timer_;
};

/// Delivers the close request that the window system sends for the frame's close button or the
/// close keystroke.
void SendFrameClose(QWidget* window);

/// The child of `window` with the object name `name`; fails the test when there is none.
template <class T>
T* Child(QWidget* window, const char* name) {
  T* child = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  EXPECT_NE(child, nullptr) << name;
  return child;
}
