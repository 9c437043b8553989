#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <stdexcept>
#include <string>

#include "ui/Centering.h"
#include "ui/SingleWindow.h"
#include "ui/WindowCaption.h"

namespace {

TEST(SetLiteralWindowTitle, TheCaptionIsShownAsGiven) {
  struct Case {
    std::string title;
    QString shown;  // what the window system is given
  };
  const Case cases[] = {
      {"Setup", "Setup"},
      {"< #A# [*] >", "< #A# [*] >"},
      {"caf\xe9", QStringLiteral("caf\u00e9")},
      // Qt would show the application's name for an empty caption.
      {"", " "},
  };
  QWidget window;
  window.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetLiteralWindowTitle(&window, c.title);
    EXPECT_EQ(window.windowHandle()->title(), c.shown);
  }
}

QPoint FrameOffFromCentre(const QWidget& window) {
  return window.frameGeometry().center() - window.screen()->availableGeometry().center();
}

TEST(CenterWhenShown, EveryShowingIsCentred) {
  QDialog dialog;
  CenterWhenShown(&dialog);
  dialog.setFixedSize(300, 120);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(FrameOffFromCentre(dialog), QPoint());
  // Moved by the user once it has settled: the move stays.
  QTest::qWait(600);
  dialog.move(10, 10);
  QTest::qWait(20);
  EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(10, 10));
  // Grown by the program for its next showing, which is centred again.
  dialog.hide();
  dialog.setFixedSize(300, 200);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(FrameOffFromCentre(dialog), QPoint());
}

// A window that records how its opening ended.
class FakeWindow : public QWidget {
 public:
  bool closedThroughFrame() const { return closedThroughFrame_; }
  bool closedThroughFrame_ = false;
};

TEST(SingleWindow, OneWindowUntilItIsClosedThroughItsFrame) {
  SingleWindow<FakeWindow> holder;
  QPointer<FakeWindow> first;
  EXPECT_EQ(holder.Use([&](FakeWindow& w) {
    first = &w;
    return 1;
  }), 1);
  EXPECT_EQ(holder.Use([&](FakeWindow& w) { return &w == first.data(); }), true);
  ASSERT_FALSE(first.isNull());

  holder.Use([](FakeWindow& w) { w.closedThroughFrame_ = true; });
  EXPECT_TRUE(first.isNull());
  QPointer<FakeWindow> second;
  holder.Use([&](FakeWindow& w) { second = &w; });
  EXPECT_FALSE(second.isNull());

  // A failure passes through, and a window closed through its frame goes all the same.
  EXPECT_THROW(holder.Use([](FakeWindow& w) -> int {
    w.closedThroughFrame_ = true;
    throw std::runtime_error("store failed");
  }),
               std::runtime_error);
  EXPECT_TRUE(second.isNull());
}

}  // namespace
