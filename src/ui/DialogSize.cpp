/*
 * Sizes dialogs that the user cannot resize: the width is settled first, the height that the
 * layout needs at that width next, and the room on the screen caps both.
 */
#include "ui/DialogSize.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/Twips.h"

namespace {

// Room left on the screen for the window manager's frame, in twips (ui/Twips.h): the borders
// and the title bar.
constexpr int kFrameRoomWidth = 240;
constexpr int kFrameRoomHeight = 960;

}  // namespace

QSize ClientRoomOnScreen(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // Without a screen there is no limit: this is the largest size a widget can have.
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize area = screen->availableGeometry().size();
  const QSize frame = TwipsSize(kFrameRoomWidth, kFrameRoomHeight, window);
  // At 96 DPI the frame takes 16 by 64 pixels, so an area of 1920 by 1040 leaves 1904 by 976.
  return QSize(area.width() - frame.width(), area.height() - frame.height());
}

QSize FixDialogSize(QWidget* dialog, QSize defaultSize) {
  QLayout* layout = dialog->layout();
  const QSize least = layout ? layout->totalMinimumSize() : QSize();
  const QSize room = ClientRoomOnScreen(dialog);
  // The room is applied last, so it wins even over the layout's minimum.
  const int width = std::min(std::max(defaultSize.width(), least.width()), room.width());
  const int needed = layout && layout->hasHeightForWidth()
                         ? layout->totalMinimumHeightForWidth(width)
                         : least.height();
  const int height = std::min(std::max(defaultSize.height(), needed), room.height());
  dialog->setFixedSize(width, height);
  if (layout) layout->activate();
  return QSize(width, height);
}
