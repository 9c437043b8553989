#pragma once

#include <Qt>

// The title bars of the program's windows. Each dialog keeps the fixed size its layout needs
// (FixDialogSize), and the main window only grows wider, so none of them offers a maximize
// button.

/// A fixed dialog border with a close button and neither minimize nor maximize button.
inline Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

/// A fixed dialog border whose title bar holds only the caption: no window menu and no close,
/// minimize or maximize button.
inline Qt::WindowFlags CaptionOnlyDialogFlags() {
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::MSWindowsFixedSizeDialogHint;
}
