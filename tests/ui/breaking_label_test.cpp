#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <algorithm>

#include "ui/BreakingLabel.h"

namespace {

// The number of lines the label needs at `width`.
int LinesAt(const BreakingLabel& label, int width) {
  return label.heightForWidth(width) / QFontMetrics(label.font()).height();
}

TEST(BreakingLabel, LongWordsBreakSoThatTheWholeTextIsSeen) {
  BreakingLabel label;
  const QFontMetrics metrics(label.font());
  struct Case {
    const char* what;
    QString text;
    int width;     // in widths of "M"
    int minLines;  // at least
  };
  const QString path = QStringLiteral("wp-content\\plugins\\newsletter\\includes/admin/display.php");
  const Case cases[] = {
      {"a path without blanks", path, 12, 3},
      {"a word without separators", QString(60, QLatin1Char('n')), 10, 3},
      {"lines kept, CR LF or LF", QStringLiteral("one\r\n\r\ntwo\nthree"), 40, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    label.setText(c.text);
    EXPECT_EQ(label.text(), c.text);  // the breaks are only in what is drawn
    const int width = c.width * metrics.horizontalAdvance(QLatin1Char('M'));
    EXPECT_GE(LinesAt(label, width), c.minLines);
  }
}

TEST(BreakingLabel, APathBreaksAfterItsSeparators) {
  BreakingLabel label;
  const QFontMetrics metrics(label.font());
  // Room for "aaaa/" but not for "aaaa/bbbb": two lines, the second starting at "bbbb".
  label.setText(QStringLiteral("aaaa/bbbb"));
  const int width = metrics.horizontalAdvance(QStringLiteral("aaaa/b"));
  EXPECT_EQ(LinesAt(label, width), 2);
  label.resize(width, label.heightForWidth(width));

  // The second line, drawn, is as wide as "bbbb": the break came after the separator.
  QImage picture(label.size(), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  label.render(&picture);
  const int lineHeight = metrics.height();
  int right = -1;
  for (int y = lineHeight; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < 128) right = std::max(right, x);
    }
  }
  EXPECT_GT(right, 0);
  EXPECT_LE(right, metrics.horizontalAdvance(QStringLiteral("bbbb")) + 1);
}

TEST(BreakingLabel, ShortTextTakesOneLine) {
  BreakingLabel label;
  label.setText(QStringLiteral("Edit \"#A#\""));
  EXPECT_EQ(LinesAt(label, 400), 1);
}

}  // namespace
