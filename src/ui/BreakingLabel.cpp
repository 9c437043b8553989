/*
 * Measures and paints wrapped plain text through one routine, LayOut, so that the height reported
 * and the rows drawn follow the same line breaks at a given width. heightForWidth calls it without
 * a painter and adds the contents margins; paintEvent calls it with one, inside the contents
 * rectangle.
 */
#include "ui/BreakingLabel.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace {

// A zero-width space after each path separator lets the line breaker end a line there; it is
// only in what is drawn, never in text().
QString WithPathBreaks(QString line) {
  static const QChar kBreak(0x200B);
  line.replace(QLatin1Char('/'), QStringLiteral("/") + kBreak);
  line.replace(QLatin1Char('\\'), QStringLiteral("\\") + kBreak);
  return line;
}

}  // namespace

BreakingLabel::BreakingLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int BreakingLabel::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  return LayOut(width - margins.left() - margins.right(), nullptr) + margins.top() +
         margins.bottom();
}

void BreakingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 foregroundRole()));
  painter.translate(contentsRect().topLeft());
  LayOut(contentsRect().width(), &painter);
}

int BreakingLabel::LayOut(int width, QPainter* painter) const {
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  qreal y = 0;
  const QStringList lines = text().split(QLatin1Char('\n'));
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    QTextLayout layout(WithPathBreaks(line), font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      // The width comes before the height is read, as it decides where the row breaks; y runs on
      // across the lines of the text.
      row.setLineWidth(width);
      row.setPosition(QPointF(0, y));
      y += row.height();
    }
    layout.endLayout();
    // The rows already hold their y, so each layout is drawn at the origin.
    if (painter) layout.draw(painter, QPointF());
  }
  // Rounded up, so that 30.2 reserves 31 pixels.
  return static_cast<int>(std::ceil(y));
}
