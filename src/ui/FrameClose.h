#pragma once

class QCloseEvent;
class QWidget;

/// Only the window system sends spontaneous close events: the frame's close button, the window
/// menu or the close keystroke. Every other close (the session ending, a close() in code) is not
/// one the user gave through the frame.
bool IsFrameClose(const QCloseEvent* event);

/// How a dialog that asks before it is cancelled takes a close event.
enum class FrameClose {
  kRefused,    // the user closed through the frame and answered No: the event is ignored
  kConfirmed,  // the user closed through the frame and answered Yes
  kNotAsked,   // any other close (the session ending): it goes without a question
};

/// A close through the frame asks the cancel question over `dialog`; the event is accepted
/// unless the answer is No. Any other close is accepted without a question.
FrameClose ConfirmFrameClose(QWidget* dialog, QCloseEvent* event);
