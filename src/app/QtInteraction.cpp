#include "app/QtInteraction.h"

#include <QApplication>

#include "app/MessageBoxes.h"

// The duplicate warning and the variable list windows are built with their subsystems; until they
// are part of the build these declarations stand in for their headers.
std::string ShowWarnDup(const std::string& path, const std::string& insTxt);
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
