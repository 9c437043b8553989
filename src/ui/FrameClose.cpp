/*
 * Sorts close events by origin and asks the user only about spontaneous ones.
 */
#include "ui/FrameClose.h"

#include <QCloseEvent>

#include "ui/MessageBoxes.h"

bool IsFrameClose(const QCloseEvent* event) { return event->spontaneous(); }

FrameClose ConfirmFrameClose(QWidget* dialog, QCloseEvent* event) {
  if (!IsFrameClose(event)) {
    event->accept();
    return FrameClose::kNotAsked;
  }
  if (!AskCancelQuestion(dialog)) {
    // An ignored close event leaves the dialog open.
    event->ignore();
    return FrameClose::kRefused;
  }
  event->accept();
  return FrameClose::kConfirmed;
}
