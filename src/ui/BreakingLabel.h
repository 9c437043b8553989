#pragma once

#include <QLabel>

/// A label of plain text that wraps at its width and breaks a word too long for one line as
/// well: after a "/" or "\" where it can, anywhere else where it must, so that a long path or
/// name is seen whole. text() stays exactly as set; CR LF, like LF, ends a line.
class BreakingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit BreakingLabel(QWidget* parent = nullptr);

  /// The height that the whole text needs at the width `width`.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  /// Lays the text out at `width`, drawing it with `painter` when one is given, and returns the
  /// height it takes.
  int LayOut(int width, QPainter* painter) const;
};
