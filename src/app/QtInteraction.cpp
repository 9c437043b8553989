#include "app/QtInteraction.h"

#include <QApplication>
#include <QMessageBox>

#include "interpreter/RunLimits.h"
#include "qt/QtText.h"
#include "targets/WarnDup.h"
#include "ui/MessageBoxes.h"
#include "variables/EditVar.h"

bool QtInteraction::MsgBox(const std::string& text, const std::string& title, int style) {
  return ShowMessageBox(QApplication::activeWindow(), text, title, style);
}

namespace {

// The informative text of the "Index Overflow" box: what did not fit and, for the limit that
// can be raised, where.
std::string IndexOverflowText(const IndexOverflowCause& cause) {
  std::string text = cause.detail + ".";
  const char* key = cause.limit == IndexOverflowCause::kTargetFileLength
                        ? kMaxTargetFileLengthKey
                        : kMaxPlaceholdersKey;
  text += std::string(" The limit is the setting ") + key + " in the section " + kLimitsSection +
          " (0 for no limit).";
  return text;
}

}  // namespace

void QtInteraction::IndexOverflow(const IndexOverflowCause& cause) {
  // The text and title stay those of every size limit; what did not fit goes beside them.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), QStringLiteral("Index Overflow"),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setObjectName("msgBox");
  box.setInformativeText(ToQt(IndexOverflowText(cause)));
  FitTitle(box);
  box.exec();
}

DupAnswer QtInteraction::WarnDup(const std::string& path, const std::string& insTxt,
                                 const DuplicateFind& find) {
  return ShowWarnDup(path, insTxt, find.Describe());
}

bool QtInteraction::EditVar(const std::string& title, VariableList& list) {
  return ShowEditVar(title, list);
}
