/*
 * Puts a restore's conflict to the user as a Yes/No box, with one diff of all the files joined
 * together and built before the box opens, so every look at it shows the same text.
 */
#include "app/RestoreConflictBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "qt/QtText.h"
#include "targets/UnifiedDiff.h"
#include "ui/DiffText.h"
#include "ui/MessageBoxes.h"

bool AskRestoreConflict(QWidget* parent, const RestoreConflictQuestion& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Restore"), ShownText(question.text),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName("msgBox");
  box.setDefaultButton(QMessageBox::No);
  QPushButton* show = box.addButton(QStringLiteral("&Show Changes"), QMessageBox::ActionRole);
  show->setObjectName("showChangesButton");
  show->setToolTip(QStringLiteral("Show what the restore would do to each file"));
  FitTitle(box);
  // From each file as it is now to what the restore puts back: the lines shown removed are the
  // ones lost.
  std::string diff;
  for (const ConflictingFile& file : question.files) {
    diff += UnifiedDiff(file.relative, file.now, file.restored, false, DiffNames::kAsText);
  }
  // Any button ends exec(), the added one included, so a look at the diff opens the same box
  // again; the loop ends once another button was the last clicked.
  for (box.exec(); box.clickedButton() == show; box.exec()) {
    ShowDiffWindow(&box, QStringLiteral("Changes of the restore"), diff);
  }
  return box.clickedButton() == box.button(QMessageBox::Yes);
}
