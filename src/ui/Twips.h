#pragma once

#include <QApplication>
#include <QFont>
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

/// The layouts in twips were drawn for an 8-point dialog font; a larger default font would wrap
/// or cut their captions. The programs set it once for the whole application.
inline void UseLayoutFont() {
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
}
