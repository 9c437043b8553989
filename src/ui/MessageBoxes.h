#pragma once

#include <string>

class QWidget;

/// Shows a modal message box in a platform style (0 OK only, 16 stop, 36 question with Yes and
/// No, 48 exclamation, 64 information). For style 36 returns true only for Yes; otherwise true.
/// Each box has the object name "msgBox" so that tests can find and answer it.
bool ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title, int style);

/// The cancel question (kCancelQuestionText, titled kCancelQuestionTitle, style 36), asked by
/// the duplicate warning and the variable list. True for Yes.
bool AskCancelQuestion(QWidget* parent);
