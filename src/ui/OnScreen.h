#pragma once

class QWidget;

/// Keeps `window` on its screen at every showing: no larger than the screen's available area
/// leaves beside the window manager's frame (a layout that asks for more gives up its minimum),
/// and moved onto that area where its frame reaches over an edge. For windows whose size the
/// program does not fix itself, such as Qt's file dialog.
void KeepOnScreen(QWidget* window);

/// What KeepOnScreen does at a showing, once, now.
void FitOnScreen(QWidget* window);
