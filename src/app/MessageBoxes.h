#pragma once

#include <string>

class QCloseEvent;
class QWidget;

/// Shows a modal message box in a platform style (0 OK only, 16 stop, 36 question with Yes and
/// No, 48 exclamation, 64 information). For style 36 returns true only for Yes; otherwise true.
/// Each box has the object name "msgBox" so that tests can find and answer it.
bool ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title, int style);

/// "Do you want to cancel the execution of the command files?" (title "Want to cancel?", style
/// 36), asked by the duplicate warning and the variable list. True for Yes.
bool AskCancelQuestion(QWidget* parent);

/// How a dialog that asks before it is cancelled takes a close event.
enum class FrameClose {
  kRefused,    // the user closed through the frame and answered No: the event is ignored
  kConfirmed,  // the user closed through the frame and answered Yes
  kNotAsked,   // any other close (the session ending): it goes without a question
};

/// Only the window system sends spontaneous close events: the frame's close button, the window
/// menu or the close keystroke. Those ask the cancel question; the event is accepted unless the
/// answer is No.
FrameClose ConfirmFrameClose(QWidget* dialog, QCloseEvent* event);

/// Moves a window to the centre of its screen.
void CenterOnScreen(QWidget* window);
