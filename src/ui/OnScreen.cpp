/*
 * Keeps a window within the available area of its screen. KeepOnScreen attaches an event filter
 * that calls FitOnScreen at each showing and at each move while the window is visible. FitOnScreen
 * first shrinks the window to the room there is and then shifts it, since the shift depends on the
 * final size.
 */
#include "ui/OnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "ui/DialogSize.h"

namespace {

class ShowFitting : public QObject {
 public:
  // The window is the filter's parent, so the filter lives exactly as long as the window does.
  explicit ShowFitting(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // At the showing, and again once the window manager has framed and placed the window.
    if (watched == window_ && (event->type() == QEvent::Show ||
                               (event->type() == QEvent::Move && window_->isVisible()))) {
      FitOnScreen(window_);
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void FitOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize room = ClientRoomOnScreen(window);
  if (QLayout* layout = window->layout();
      layout && (layout->minimumSize().width() > room.width() ||
                 layout->minimumSize().height() > room.height())) {
    // Cut short rather than reach off the screen, where its buttons could not be pressed.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
  }
  // The minimum has to come down first, because resize never goes below it.
  window->setMinimumSize(window->minimumSize().boundedTo(room));
  if (window->width() > room.width() || window->height() > room.height()) {
    window->resize(window->size().boundedTo(room));
  }
  const QRect area = screen->availableGeometry();
  const QWindow* handle = window->windowHandle();
  const QMargins frame = handle ? handle->frameMargins() : QMargins();
  const QRect outer = window->geometry().marginsAdded(frame);
  // QRect's right edge is left + width - 1, hence the + 1: in an area from 0 to 1919, a frame 800
  // wide may start at 1120 at most. The inner max keeps the bounds of clamp in order when the
  // frame is wider than the area; the left edge then wins.
  const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() - outer.width() + 1));
  const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() - outer.height() + 1));
  if (left != outer.left() || top != outer.top()) {
    window->move(window->pos() + QPoint(left - outer.left(), top - outer.top()));
  }
}

void KeepOnScreen(QWidget* window) { new ShowFitting(window); }
