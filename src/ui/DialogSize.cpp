/*
 * Settles a dialog's fixed size by raising the default to the layout's minimum, then capping it at
 * the room on the screen.
 */
#include "ui/DialogSize.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Room left on the screen for the window manager's frame: the title bar and the borders.
constexpr int kFrameRoomWidth = 16;
constexpr int kFrameRoomHeight = 64;

}  // namespace

QSize ClientRoomOnScreen(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // With no screen to measure, Qt's largest widget size makes the cap harmless.
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize area = screen->availableGeometry().size();
  return QSize(area.width() - kFrameRoomWidth, area.height() - kFrameRoomHeight);
}

QSize FixDialogSize(QWidget* dialog, QSize defaultSize) {
  QLayout* layout = dialog->layout();
  const QSize least = layout ? layout->totalMinimumSize() : QSize();
  const QSize room = ClientRoomOnScreen(dialog);
  // The cap is applied last, so it beats the layout's need: default 400, least 500 and room 450
  // give 450.
  const int width = std::min(std::max(defaultSize.width(), least.width()), room.width());
  // Width must be settled first, since wrapped text needs more height when narrower.
  const int needed = layout && layout->hasHeightForWidth()
                         ? layout->totalMinimumHeightForWidth(width)
                         : least.height();
  const int height = std::min(std::max(defaultSize.height(), needed), room.height());
  dialog->setFixedSize(width, height);
  if (layout) layout->activate();
  return QSize(width, height);
}
