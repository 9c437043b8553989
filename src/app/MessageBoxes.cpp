/*
 * Builds modal message boxes and turns a close event into the cancel question. ConfirmFrameClose
 * asks through AskCancelQuestion, which is an ordinary style 36 box of ShowMessageBox, and the
 * bool that comes back decides whether the event is accepted. These functions work on widgets, so
 * they belong on the window's thread.
 */
#include "app/MessageBoxes.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "qt/QtText.h"
#include "interpreter/UserInteraction.h"

namespace {

QMessageBox::Icon IconOf(int style) {
  switch (style) {
    case kMsgStop: return QMessageBox::Critical;
    case kMsgQuestionYesNo: return QMessageBox::Question;
    case kMsgExclamation: return QMessageBox::Warning;
    case kMsgInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

bool ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    int style) {
  QMessageBox box(IconOf(style), ToQt(title), ToQt(text), QMessageBox::NoButton, parent);
  box.setObjectName("msgBox");
  if (style == kMsgQuestionYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Enter answers Yes. Escape or closing the box counts as No, the one button with a negative
    // role, so the result is false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return true;
}

bool AskCancelQuestion(QWidget* parent) {
  return ShowMessageBox(parent, "Do you want to cancel the execution of the command files?",
                        "Want to cancel?", kMsgQuestionYesNo);
}

FrameClose ConfirmFrameClose(QWidget* dialog, QCloseEvent* event) {
  if (!event->spontaneous()) {
    event->accept();
    return FrameClose::kNotAsked;
  }
  if (!AskCancelQuestion(dialog)) {
    event->ignore();
    return FrameClose::kRefused;
  }
  event->accept();
  return FrameClose::kConfirmed;
}

void CenterOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  // Frame geometry includes the title bar, and move() takes the frame's corner too. A frame 400
  // wide on an area 1000 wide from 0 lands at x 300.
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}
