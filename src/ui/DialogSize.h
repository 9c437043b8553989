#pragma once

#include <QSize>

class QWidget;

/// Fixes the size of a dialog laid out by a Qt layout: `defaultSize`, or more where the layout
/// needs more in the desktop's font and scale (for a layout whose height follows its width, what
/// it needs at that width), but never more than its screen leaves beside the window manager's
/// frame. Returns the size given.
QSize FixDialogSize(QWidget* dialog, QSize defaultSize);

/// The room that the screen of `window` leaves for its client area once the window manager's
/// frame is around it.
QSize ClientRoomOnScreen(const QWidget* window);
