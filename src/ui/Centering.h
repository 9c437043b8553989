#pragma once

class QWidget;

/// Moves a window's frame to the centre of its screen, as far as the frame is known.
void CenterOnScreen(QWidget* window);

/// Centres `window` by its frame on every showing. A window manager adds the frame only after the
/// window is shown, so the first showing is centred on the frame of a window already framed (the
/// main window) and, once its first picture has been painted and its own frame is known, centred
/// again if that frame differs. A move by the user after that stays until the next showing.
void CenterWhenShown(QWidget* window);
