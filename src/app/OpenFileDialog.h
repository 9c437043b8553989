#pragma once

#include <QStringList>
#include <string>

class QWidget;

/// The standard file-open dialog, as a small stateless class: the caller makes a new object for
/// every use.
class OpenFileDialog {
 public:
  /// Shows the dialog modal to `parentForm` with the title `sTitle`, the filters of `sFilter` (the
  /// first one selected) and `path` as the initial folder; a path that names a file opens its
  /// folder. Returns true and sets `path` to the chosen file's full path, whatever its length;
  /// returns false and leaves `path` unchanged when the user cancels. A typed name that does not
  /// exist is accepted.
  bool OpenFile(QWidget* parentForm, std::string& path, const std::string& sTitle,
                const std::string& sFilter);
};

/// The filters of a filter list made of display texts and patterns, each ended by one NUL, in
/// Qt's form "Display (patterns)". A display text that already ends with its pattern in
/// parentheses is taken as it is; patterns separated by ";" are separated by blanks.
QStringList NameFiltersOf(const std::string& sFilter);
