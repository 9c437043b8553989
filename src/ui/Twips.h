#pragma once

#include <QSize>
#include <QWidget>

/// The windows keep their default sizes, button widths and indents in twips, 1/1440 of an inch, a
/// length that does not depend on the screen: 1440 twips are 96 pixels on a screen of 96 DPI and
/// 192 on one of 192, so that a window has the same size in inches at every scale.
inline constexpr int kTwipsPerInch = 1440;

/// `twips` in pixels of `widget`'s screen (its logical DPI; 96 without a widget), rounded.
inline int TwipsToPixels(int twips, const QWidget* widget) {
  const int dpi = widget ? widget->logicalDpiX() : 96;
  return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch;
}

/// A size in twips in pixels of `widget`'s screen.
inline QSize TwipsSize(int width, int height, const QWidget* widget) {
  return QSize(TwipsToPixels(width, widget), TwipsToPixels(height, widget));
}
