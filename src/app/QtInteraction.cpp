#include "app/QtInteraction.h"

#include <QApplication>

#include "app/MessageBoxes.h"
#include "targets/WarnDup.h"

// The variable list window is built with its subsystem; until it is part of the build this
// declaration stands in for its header.
bool ShowEditVar(const std::string& title, VariableList& list);

bool QtInteraction::MsgBox(const std::string& text, const std::string& title, int style) {
  return ShowMessageBox(QApplication::activeWindow(), text, title, style);
}

std::string QtInteraction::WarnDup(const std::string& path, const std::string& insTxt) {
  return ShowWarnDup(path, insTxt);
}

bool QtInteraction::EditVar(const std::string& title, VariableList& list) {
  return ShowEditVar(title, list);
}
