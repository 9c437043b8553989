#pragma once

#include <QStringList>
#include <string>

class QWidget;

/// The standard file-open dialog, as a small stateless class: the caller makes a new object for
/// every use.
class OpenFileDialog {
 public:
  /// Shows the dialog modal to `parent` with the title `title`, the filters of `filter` (the
  /// first one selected) and `path` as the initial folder; a path that names a file opens its
  /// folder. Returns true and sets `path` to the chosen file's full path, whatever its length;
  /// returns false and leaves `path` unchanged when the user cancels. A typed name that does not
  /// exist is accepted.
  bool OpenFile(QWidget* parent, std::string& path, const std::string& title,
                const std::string& filter);
};

/// The filters of a filter list made of display texts and patterns, each ended by one NUL, in
/// the format Qt's file dialog takes, "Display (patterns)". A display text that already ends
/// with its pattern in parentheses is taken as it is; patterns separated by ";" are separated by
/// blanks.
QStringList NameFiltersOf(const std::string& filter);
