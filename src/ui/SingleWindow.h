#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

/// The single object of one of the program's dialog windows. It is created on first use and kept
/// between uses; a use that the user ended by closing the window through its frame destroys it, so
/// that the next use builds it afresh. It is deleted when the application is about to quit, before
/// the application object that it needs goes away.
///
/// `Window` has a default constructor and `closedThroughFrame()`, true when its last opening
/// ended with such a close.
template <class Window>
class SingleWindow {
 public:
  /// Runs `open` on the window (created now when there is none) and returns what it returns; a
  /// failure that `open` raises passes through. Afterwards a window closed through its frame is
  /// destroyed.
  template <class Open>
  auto Use(Open&& open) {
    struct ReleaseAfterFrameClose {
      QPointer<Window>& window;
      ~ReleaseAfterFrameClose() {
        if (window && window->closedThroughFrame()) delete window.data();
      }
    };
    Window& shown = Get();
    const ReleaseAfterFrameClose release{window_};
    return open(shown);
  }

 private:
  Window& Get() {
    if (!window_) {
      window_ = new Window;
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window_.data(),
                       [window = window_] { delete window.data(); });
    }
    return *window_;
  }

  QPointer<Window> window_;
};
