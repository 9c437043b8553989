#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "qt/QtText.h"

// Helpers shared by the windows of the variable list.

/// Sets a caption that is shown exactly as given: Qt would drop a "[*]" in it (the
/// modified-document mark) unless it is doubled.
inline void SetLiteralWindowTitle(QWidget* window, const std::string& title) {
  QString caption = ToQt(title);
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  window->setWindowTitle(caption);
}

/// A fixed dialog border with a close button and neither minimize nor maximize button.
inline Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}
