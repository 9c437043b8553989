#pragma once

#include <QStringList>
#include <string>

class QWidget;

/// The standard file-open dialog, as a small stateless class: the caller makes a new object for
/// every use.
class OpenFileDialog {
 public:
  /// Shows the dialog modal to `parent` with the title `title`, the name filters `filters` as
  /// Qt writes them, "Command Files (*.tbt)" (the first one selected), and `path` as the initial
  /// folder; a path that names a file opens its folder with that file selected. Returns true and sets `path` to the chosen file's full path, whatever its length;
  /// returns false and leaves `path` unchanged when the user cancels. A typed name that does not
  /// exist is accepted.
  bool OpenFile(QWidget* parent, std::string& path, const std::string& title,
                const QStringList& filters);
};
