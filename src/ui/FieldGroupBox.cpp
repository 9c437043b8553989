#include "ui/FieldGroupBox.h"

#include <QEvent>

bool FieldGroupBox::event(QEvent* event) {
  // The frame's own access key is the only shortcut that reaches it.
  if (event->type() == QEvent::Shortcut && field_ && field_->isEnabled()) {
    field_->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return QGroupBox::event(event);
}
