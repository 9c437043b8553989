#pragma once

#include <string>

class QWidget;

/// Sets a caption that is shown exactly as given: Qt would drop a "[*]" in it (the
/// modified-document mark) unless it is doubled.
void SetLiteralWindowTitle(QWidget* window, const std::string& title);
