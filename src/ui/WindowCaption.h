#pragma once

#include <string>

class QWidget;

/// Sets a caption that is shown exactly as given: Qt would drop a "[*]" in it (the
/// modified-document mark) unless it is doubled, and it would show the application's name for an
/// empty caption, which therefore goes to the window system as one blank.
void SetLiteralWindowTitle(QWidget* window, const std::string& title);
