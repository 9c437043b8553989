#include "ui/Centering.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// The frame of another visible window, as the guess for a window that has none yet: the
// program's windows all get the same kind of frame.
QMargins GuessedFrameMargins(const QWidget* window) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible()) continue;
    const QMargins margins = FrameMargins(other);
    if (!margins.isNull()) return margins;
  }
  return QMargins();
}

QPoint ScreenCenter(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().center() : QPoint();
}

// Centres the frame that `margins` give around the window. The window is placed by its client
// area: a move places the frame only where Qt knows the frame already, and window managers take
// a frame position asked for while they are still framing the window as the client's.
void CenterWithMargins(QWidget* window, const QMargins& margins) {
  QRect frame = window->geometry().marginsAdded(margins);
  frame.moveCenter(ScreenCenter(window));
  window->setGeometry(frame.marginsRemoved(margins));
}

// How long after a showing the window manager may still be framing and placing the window;
// no user moves a window that soon.
constexpr int kSettleMs = 500;

// Watches one window: centres it when it is shown and, while the window manager frames and
// places it, again whenever its frame turns out not to be centred.
class ShowCentering : public QObject {
 public:
  explicit ShowCentering(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Show) {
      const QMargins own = FrameMargins(window_);
      CenterWithMargins(window_, own.isNull() ? GuessedFrameMargins(window_) : own);
      shown_.start();
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Paint) &&
               shown_.isValid() && shown_.elapsed() < kSettleMs) {
      const QMargins own = FrameMargins(window_);
      if (!own.isNull() && window_->frameGeometry().center() != ScreenCenter(window_))
        CenterWithMargins(window_, own);
    }
    return false;
  }

 private:
  QWidget* window_;
  QElapsedTimer shown_;  // since the last showing
};

}  // namespace

void CenterOnScreen(QWidget* window) { CenterWithMargins(window, FrameMargins(window)); }

void CenterWhenShown(QWidget* window) { new ShowCentering(window); }
