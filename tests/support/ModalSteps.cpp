#include "support/ModalSteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <memory>

namespace {

constexpr int kPollMs = 5;
// A minute: a long run's report comes late in a sanitizer build on a loaded machine, and a step
// that gives up early leaves the window it waited for open with nobody to answer it.
constexpr int kPolls = 12000;

QString Describe(QWidget* w) {
  if (!w) return QStringLiteral("none");
  return w->objectName() + (w->isVisible() ? QString() : QStringLiteral(" (hidden)"));
}

// Polls the event loop until `wanted` gives a visible modal window, then runs `action` on it,
// first making it the active window when `activate` is set.
void Poll(std::function<QWidget*()> wanted, QString what, bool activate,
          std::function<void(QWidget*)> action, int pollsLeft) {
  QTimer::singleShot(kPollMs, [=] {
    if (QWidget* modal = wanted()) {
      if (activate) {
        modal->activateWindow();
        if (!QTest::qWaitForWindowActive(modal))
          ADD_FAILURE() << "inactive " << what.toStdString();
      }
      // A step whose checks failed may not have answered its window: it is closed so that the
      // test fails now instead of waiting for CTest's time-out.
      const bool failedBefore = ::testing::Test::HasFailure();
      const QPointer<QWidget> guard = modal;
      action(modal);
      if (!failedBefore && ::testing::Test::HasFailure() && guard && guard->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
          dialog->reject();
        } else {
          guard->hide();
        }
      }
      return;
    }
    if (pollsLeft == 0) {
      ADD_FAILURE() << "no modal window " << what.toStdString()
                    << ", active: " << Describe(QApplication::activeModalWidget()).toStdString();
      if (QWidget* other = QApplication::activeModalWidget()) other->hide();
      return;
    }
    Poll(wanted, what, activate, action, pollsLeft - 1);
  });
}

QWidget* VisibleModal() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() ? modal : nullptr;
}

}  // namespace

void OnModal(const QString& name, std::function<void(QWidget*)> action) {
  Poll(
      [name]() -> QWidget* {
        QWidget* modal = VisibleModal();
        return modal && modal->objectName() == name ? modal : nullptr;
      },
      name, true, std::move(action), kPolls);
}

void WhenModalOpens(std::function<void(QWidget*)> action) {
  // Watched, so that a new box built where a closed one lay does not pass for the old one.
  const QPointer<QWidget> before = QApplication::activeModalWidget();
  Poll(
      [before]() -> QWidget* {
        QWidget* modal = VisibleModal();
        return modal != before.data() ? modal : nullptr;
      },
      QStringLiteral("<any>"), false, std::move(action), kPolls);
}

ModalForbidden::ModalForbidden(const QString& name) {
  QObject::connect(&timer_, &QTimer::timeout, [name] {
    QWidget* modal = VisibleModal();
    if (modal && modal->objectName() == name) {
      ADD_FAILURE() << "unexpected modal window " << name.toStdString();
      modal->hide();
    }
  });
  timer_.start(kPollMs);
}

SeenBox AnswerBox(QWidget* modal, QMessageBox::StandardButton button) {
  SeenBox seen;
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (!box) {
    ADD_FAILURE() << "expected a message box, got " << Describe(modal).toStdString();
    if (modal) modal->hide();
    return seen;
  }
  EXPECT_EQ(box->objectName(), QStringLiteral("msgBox"));
  seen.text = box->text().toLatin1().toStdString();
  seen.title = box->windowTitle().toLatin1().toStdString();
  seen.icon = box->icon();
  if (QAbstractButton* pressed = box->button(button)) {
    QTest::mouseClick(pressed, Qt::LeftButton);
  } else {
    ADD_FAILURE() << "the box has no such button";
    box->hide();
  }
  return seen;
}

void AnswerNextBox(QMessageBox::StandardButton button, std::vector<SeenBox>& seen) {
  OnModal(QStringLiteral("msgBox"),
          [button, &seen](QWidget* modal) { seen.push_back(AnswerBox(modal, button)); });
}

void SendFrameClose(QWidget* window) {
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  QApplication::instance()->notify(window, &close);
}

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QStringLiteral("<none>");
}
