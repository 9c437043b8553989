#pragma once

class QWidget;

/// Moves a window to the centre of its screen.
void CenterOnScreen(QWidget* window);
