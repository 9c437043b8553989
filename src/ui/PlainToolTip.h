#pragma once

#include <QString>
#include <QTextDocument>

/// A tooltip that shows `text` as it is: Qt would take a text that looks like markup (a value
/// holding "<b>") as rich text. An empty text gives no tooltip.
inline QString PlainToolTip(const QString& text) {
  return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
