/*
 * Escapes Qt's caption placeholder: the title "a[*]" is set as "a[*][*]" and displays as "a[*]".
 */
#include "ui/WindowCaption.h"

#include <QString>
#include <QWidget>

#include "qt/QtText.h"

void SetLiteralWindowTitle(QWidget* window, const std::string& title) {
  QString caption = ShownText(title);
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  if (caption.isEmpty()) caption = QStringLiteral(" ");
  window->setWindowTitle(caption);
}
