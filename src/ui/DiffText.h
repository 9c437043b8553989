#pragma once

#include <QPlainTextEdit>
#include <string>

/// A read-only box that shows a unified diff in a fixed font, added lines green, removed ones
/// red and hunk headers blue, in tones that read on a light and on a dark palette alike. Lines
/// are coloured as the box lays them out, so that a long diff shows at once.
class DiffText : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit DiffText(QWidget* parent = nullptr);

  /// Shows `diff` (bytes as the diff gives them): the CR of a CR LF line is left out, where a
  /// text box would show it as a line break of its own.
  void SetDiff(const std::string& diff);
};

/// A window over `parent` titled `title` that shows `diff` in a DiffText until it is closed.
void ShowDiffWindow(QWidget* parent, const QString& title, const std::string& diff);
