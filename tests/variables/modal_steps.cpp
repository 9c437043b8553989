/*
 * Lets a test act on a modal window while the code that opened it is blocked. OnModal starts Poll,
 * which rearms a single-shot timer until ActiveModal finds the named window, then runs the action
 * once. The timers fire inside the modal window's own event loop, so nested windows work too.
 */
#include "modal_steps.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

namespace {

constexpr int kPollMs = 10;

QWidget* ActiveModal(const QString& name) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() && modal->objectName() == name ? modal : nullptr;
}

void Poll(const QString& name, std::function<void(QWidget*)> action, int triesLeft) {
  QTimer::singleShot(kPollMs, [=] {
    if (QWidget* modal = ActiveModal(name)) {
      // The offscreen platform has no window manager to activate a window that opens.
      modal->activateWindow();
      if (!QTest::qWaitForWindowActive(modal)) ADD_FAILURE() << "inactive " << name.toStdString();
      action(modal);
      return;
    }
    if (triesLeft == 0) {
      QWidget* shown = QApplication::activeModalWidget();
      ADD_FAILURE() << "no modal window " << name.toStdString() << ", active: "
                    << (shown ? shown->objectName().toStdString() + (shown->isVisible() ? "" : " (hidden)") : "none");
      if (QWidget* other = QApplication::activeModalWidget()) other->hide();
      return;
    }
    Poll(name, action, triesLeft - 1);
  });
}

}  // namespace

void OnModal(const QString& name, std::function<void(QWidget*)> action) {
  // 500 retries, 10 ms apart, give a window about five seconds to appear.
  Poll(name, std::move(action), 500);
}

ModalForbidden::ModalForbidden(const QString& name) {
  QObject::connect(&timer_, &QTimer::timeout, [name] {
    if (QWidget* modal = ActiveModal(name)) {
      ADD_FAILURE() << "unexpected modal window " << name.toStdString();
      modal->hide();
    }
  });
  timer_.start(kPollMs);
}

void SendFrameClose(QWidget* window) {
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  // Calls notify() directly because QCoreApplication::sendEvent() would clear the spontaneous mark
  // set above, and the event would look like a plain QWidget::close().
  QApplication::instance()->notify(window, &close);
}
