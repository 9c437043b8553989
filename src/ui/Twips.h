#pragma once

#include <QSize>
#include <QWidget>

/// The default sizes of the windows are given in twips, 1440 to the inch; the screen's logical
/// DPI turns them into pixels.
inline int TwipsToPixels(int twips, const QWidget* widget) {
  const int dpi = widget ? widget->logicalDpiX() : 96;
  return (twips * dpi + 720) / 1440;
}

inline QSize TwipsSize(int width, int height, const QWidget* widget) {
  return QSize(TwipsToPixels(width, widget), TwipsToPixels(height, widget));
}
