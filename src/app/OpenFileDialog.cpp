#include "app/OpenFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "qt/QtText.h"

QStringList NameFiltersOf(const std::string& filter) {
  QStringList filters;
  std::size_t pos = 0;
  while (pos < filter.size()) {
    const std::size_t displayEnd = filter.find('\0', pos);
    if (displayEnd == std::string::npos) break;
    const std::size_t patternEnd = filter.find('\0', displayEnd + 1);
    if (patternEnd == std::string::npos) break;
    const QString display = ToQt(filter.substr(pos, displayEnd - pos));
    QString patterns = ToQt(filter.substr(displayEnd + 1, patternEnd - displayEnd - 1));
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the last parentheses of the text, so a display text that shows
    // them already must not get them twice.
    if (display.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
      filters << display;
    else
      filters << display + QLatin1String(" (") + patterns + QLatin1Char(')');
    pos = patternEnd + 1;
  }
  return filters;
}

bool OpenFileDialog::OpenFile(QWidget* parent, std::string& path, const std::string& title,
                              const std::string& filter) {
  QFileDialog dialog(parent, ToQt(title));
  dialog.setObjectName("openFileDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog gives the Size, Type and Date columns of its detail view widths measured on
  // sample texts without the cell margins, which cut them at every scale; they follow their
  // contents instead, and the names take the rest. A native dialog has no such view.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  const QStringList filters = NameFiltersOf(filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
  }
  if (!path.empty()) {
    // The field usually holds the last file picked; its folder is where the next pick starts.
    const QFileInfo initial(QtPath(path));
    if (initial.isDir())
      dialog.setDirectory(initial.absoluteFilePath());
    else if (initial.isFile())
      dialog.setDirectory(initial.absolutePath());
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  path = PathBytes(chosen.first());
  return true;
}
