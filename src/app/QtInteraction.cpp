#include "app/QtInteraction.h"

#include <QApplication>

#include "ui/MessageBoxes.h"
#include "targets/WarnDup.h"
#include "variables/EditVar.h"

bool QtInteraction::MsgBox(const std::string& text, const std::string& title, int style) {
  return ShowMessageBox(QApplication::activeWindow(), text, title, style);
}

std::string QtInteraction::WarnDup(const std::string& path, const std::string& insTxt) {
  return ShowWarnDup(path, insTxt);
}

bool QtInteraction::EditVar(const std::string& title, VariableList& list) {
  return ShowEditVar(title, list);
}
