#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

/// Window layouts are given in twips, 1440 to the inch; the screen's logical DPI turns them into
/// pixels.
inline int TwipsToPixels(int twips, const QWidget* widget) {
  const int dpi = widget ? widget->logicalDpiX() : 96;
  return (twips * dpi + 720) / 1440;
}

/// A rectangle given in twips as left, top, width and height.
inline QRect TwipsRect(int left, int top, int width, int height, const QWidget* widget) {
  return QRect(TwipsToPixels(left, widget), TwipsToPixels(top, widget),
               TwipsToPixels(width, widget), TwipsToPixels(height, widget));
}

inline QSize TwipsSize(int width, int height, const QWidget* widget) {
  return QSize(TwipsToPixels(width, widget), TwipsToPixels(height, widget));
}
