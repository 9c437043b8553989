#include "ui/WindowCaption.h"

#include <QString>
#include <QWidget>

#include "ui/QtText.h"

void SetLiteralWindowTitle(QWidget* window, const std::string& title) {
  QString caption = ToQt(title);
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  if (caption.isEmpty()) caption = QStringLiteral(" ");
  window->setWindowTitle(caption);
}
