#include "app/OpenFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "qt/QtText.h"
#include "ui/OnScreen.h"

bool OpenFileDialog::OpenFile(QWidget* parent, std::string& path, const std::string& title,
                              const QStringList& filters) {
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
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
  }
  if (!path.empty()) {
    // The field usually holds the last file picked; its folder is where the next pick starts.
    const QFileInfo initial(QtPath(path));
    if (initial.isDir()) {
      dialog.setDirectory(initial.absoluteFilePath());
    } else if (initial.isFile()) {
      dialog.setDirectory(initial.absolutePath());
      dialog.selectFile(initial.fileName());
    }
  }
  KeepOnScreen(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  path = PathBytes(chosen.first());
  return true;
}
