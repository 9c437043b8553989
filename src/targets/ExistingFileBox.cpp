/*
 * Asks in a modal box whether a copy may replace an existing file, and turns the button clicked
 * into an ExistingFileAnswer. Compare is no answer: it opens a window with the difference, after
 * which the same box is shown again.
 */
#include "targets/ExistingFileBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "interpreter/PathNames.h"
#include "qt/QtText.h"
#include "targets/UnifiedDiff.h"
#include "ui/DiffText.h"
#include "ui/MessageBoxes.h"

ExistingFileAnswer ShowExistingFileBox(QWidget* parent, const ExistingFileQuestion& question) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("File Exists"),
                  ShownText("The file " + ShownPath(question.path) +
                            " exists already, with other content than the copy of " +
                            ShownPath(question.source) + " that this run makes of it."),
                  QMessageBox::NoButton, parent);
  box.setObjectName("existingFileBox");
  box.setInformativeText(QStringLiteral(
      "Replace puts the copy in its place (the run's backup keeps the file as it is now), Skip "
      "leaves the file as it is, Quit ends the run with nothing written. Compare shows what "
      "Replace changes in the file."));
  // The box owns the buttons, so these pointers serve for comparison as long as it lives.
  QPushButton* replace = box.addButton(QStringLiteral("&Replace"), QMessageBox::AcceptRole);
  QPushButton* skip = box.addButton(QStringLiteral("&Skip"), QMessageBox::RejectRole);
  QPushButton* quit = box.addButton(QStringLiteral("&Quit"), QMessageBox::DestructiveRole);
  QPushButton* compare = box.addButton(QStringLiteral("&Compare"), QMessageBox::ActionRole);
  compare->setObjectName("compareButton");
  compare->setToolTip(QStringLiteral("Show what Replace changes in the file"));
  replace->setObjectName("replaceButton");
  skip->setObjectName("skipButton");
  quit->setObjectName("quitButton");
  // Nothing is lost by the default: the file stays as it is.
  box.setDefaultButton(skip);
  // Without this line Qt would take Skip for Escape, as the only button with the reject role, and
  // closing the box would let the run go on.
  box.setEscapeButton(quit);
  FitTitle(box);
  // Compare shows the difference and comes back to the question.
  const std::string diff = UnifiedDiff(question.path, question.current, question.copy, false,
                                       DiffNames::kAsText);
  // Each button ends exec(), Compare included, hence the loop. The texts cannot change meanwhile,
  // so one diff made beforehand serves every round.
  for (box.exec(); box.clickedButton() == compare; box.exec()) {
    ShowDiffWindow(&box, QStringLiteral("Changes of Replace"), diff);
  }
  if (box.clickedButton() == replace) return ExistingFileAnswer::kReplace;
  if (box.clickedButton() == skip) return ExistingFileAnswer::kSkip;
  // Quit, Escape and the frame's close button all end here.
  return ExistingFileAnswer::kQuit;
}
