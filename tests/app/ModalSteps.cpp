/*
 * Lets a test act on a modal window while the call that shows it still blocks: a repeating timer
 * spots the window and hands it to a callback, which can read a message box and press a button.
 * The watch must be set before that call, as the timer fires in the window's own event loop.
 * Failures are recorded without ending the test.
 */
#include "ModalSteps.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

void WhenModalOpens(std::function<void(QWidget* modal)> act) {
  // Watched, so that a new box built where a closed one lay does not pass for the old one.
  const QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, before, polls, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != before.data() && modal->isVisible()) {
      // Stopped before act runs, since act may start another event loop in which this timer would
      // fire again.
      timer->stop();
      timer->deleteLater();
      act(modal);
      return;
    }
    // At 5 ms a poll, this gives up after about five seconds.
    if (++*polls > 1000) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal window opened";
    }
  });
  timer->start();
}

SeenBox AnswerBox(QWidget* modal, QMessageBox::StandardButton button) {
  SeenBox seen;
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (!box) {
    ADD_FAILURE() << "expected a message box, got " << (modal ? qPrintable(modal->objectName()) : "none");
    if (modal) modal->close();
    return seen;
  }
  EXPECT_EQ(box->objectName(), QStringLiteral("msgBox"));
  seen.text = box->text().toLatin1().toStdString();
  seen.title = box->windowTitle().toLatin1().toStdString();
  seen.icon = box->icon();
  QAbstractButton* pressed = box->button(button);
  if (pressed) {
    pressed->click();
  } else {
    ADD_FAILURE() << "the box has no such button";
    box->close();
  }
  return seen;
}

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QStringLiteral("<none>");
}
