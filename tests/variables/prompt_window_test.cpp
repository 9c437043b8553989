#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>

#include "support/ModalSteps.h"
#include "ui/Twips.h"
#include "variables/Prompt.h"

namespace {

void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }

TEST(PromptWindow, LayoutCaptionAndTexts) {
  OnModal("Prompt", [](QWidget* w) {
    EXPECT_EQ(w->windowHandle()->title(), "< #A# [*] >");  // shown exactly as given
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->minimumSize(), TwipsSize(4560, 2388, w));
    EXPECT_EQ(w->maximumSize(), TwipsSize(4560, 2388, w));

    struct Place {
      const char* name;
      int left, top, width, height;  // twips, within the parent
    };
    for (const Place& p : {Place{"Frame1", 120, 120, 4332, 1212},
                           Place{"lblMsg", 120, 240, 4092, 852},
                           Place{"tbVal", 120, 1440, 4332, 288},
                           Place{"btnOK", 774, 1920, 1452, 372},
                           Place{"btnCancel", 2334, 1920, 1452, 372}}) {
      QWidget* child = Child<QWidget>(w, p.name);
      const QRect drawn = TwipsRect(p.left, p.top, p.width, p.height, w);
      if (child->objectName() == QLatin1String("tbVal")) {
        // The field may be taller than drawn, as tall as its text needs in the style.
        EXPECT_EQ(child->geometry().topLeft(), drawn.topLeft());
        EXPECT_EQ(child->width(), drawn.width());
        EXPECT_GE(child->height(), drawn.height());
        continue;
      }
      EXPECT_EQ(child->geometry(), drawn) << p.name;
    }
    auto* frame = Child<QGroupBox>(w, "Frame1");
    EXPECT_EQ(frame->title(), "");
    EXPECT_TRUE(frame->font().bold());
    EXPECT_DOUBLE_EQ(frame->font().pointSizeF(), 7.8);
    auto* msg = Child<QLabel>(w, "lblMsg");
    EXPECT_EQ(msg->parentWidget(), frame);
    EXPECT_EQ(msg->text(), "Edit \"#A#\" <b>x</b>");
    EXPECT_EQ(msg->textFormat(), Qt::PlainText);
    auto* ok = Child<QPushButton>(w, "btnOK");
    auto* cancel = Child<QPushButton>(w, "btnCancel");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), "Cancel");

    auto* val = Child<QLineEdit>(w, "tbVal");
    EXPECT_EQ(val->text(), "old value");
    EXPECT_EQ(val->selectedText(), "old value");
    EXPECT_EQ(QApplication::focusWidget(), val);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  EXPECT_EQ(ShowPrompt("Edit \"#A#\" <b>x</b>", "< #A# [*] >", "old value"), std::nullopt);
}

TEST(PromptWindow, ALongNameInTheMessageWrapsInsideTheLabel) {
  const std::string name = "#NewsletterSubscriptionConfirmationEmailSubjectLine#";
  OnModal("Prompt", [&](QWidget* w) {
    auto* msg = Child<QLabel>(w, "lblMsg");
    EXPECT_EQ(msg->text().toStdString(), "Edit \"" + name + "\"");
    // The name alone is wider than the label: it takes more lines than the two words would,
    // and they all fit the label.
    const QFontMetrics metrics(msg->font());
    ASSERT_GT(metrics.horizontalAdvance(QString::fromStdString(name)), msg->width());
    EXPECT_GE(msg->heightForWidth(msg->width()), 3 * metrics.height());
    EXPECT_LE(msg->heightForWidth(msg->width()), msg->height());
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(ShowPrompt("Edit \"" + name + "\"", "< " + name + " >", "v"), "v");
}

TEST(PromptWindow, AnswersByKeyboardAndMouse) {
  static const std::string kLong(40000, 'v');
  struct Case {
    const char* what;
    const char* initVal;
    std::function<void(QWidget*)> act;
    std::optional<std::string> result;
  };
  const auto click = [](const char* name) {
    return [name](QWidget* w) { QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton); };
  };
  const Case cases[] = {
      {"Enter at once", "init", [](QWidget*) { Press(Qt::Key_Return); }, "init"},
      {"keypad Enter", "init", [](QWidget*) { Press(Qt::Key_Enter); }, "init"},
      {"typing replaces the value", "init",
       [](QWidget*) {
         Type("new");
         Press(Qt::Key_Return);
       },
       "new"},
      {"OK by mouse", "init", click("btnOK"), "init"},
      {"empty value", "", [](QWidget*) { Press(Qt::Key_Return); }, ""},
      {"every byte comes back", "caf\xe9\x01\r\n\tx", [](QWidget*) { Press(Qt::Key_Return); },
       "caf\xe9\x01\r\n\tx"},
      {"a long value comes back whole", kLong.c_str(), [](QWidget*) { Press(Qt::Key_Return); },
       kLong},
      {"Cancel after typing", "init",
       [click](QWidget* w) {
         Type("new");
         click("btnCancel")(w);
       },
       std::nullopt},
      {"Enter on the focused Cancel button", "init",
       [](QWidget*) {
         Press(Qt::Key_Tab);
         Press(Qt::Key_Tab);
         Press(Qt::Key_Return);
       },
       std::nullopt},
      {"Escape does nothing", "init",
       [](QWidget* w) {
         Press(Qt::Key_Escape);
         EXPECT_TRUE(w->isVisible());
         Press(Qt::Key_Return);
       },
       "init"},
      {"close through the frame, no question", "init",
       [](QWidget* w) {
         ModalForbidden noQuestion("msgBox");
         SendFrameClose(w);
       },
       std::nullopt},
      {"closed for another reason", "init", [](QWidget* w) { w->close(); }, std::nullopt},
  };
  for (const Case& c : cases) {
    OnModal("Prompt", c.act);
    EXPECT_EQ(ShowPrompt("Edit \"#A#\"", "< #A# >", c.initVal), c.result) << c.what;
  }
}

TEST(PromptWindow, FocusGoesToTheTextBoxWheneverTheWindowBecomesActive) {
  OnModal("Prompt", [](QWidget* w) {
    auto* val = Child<QLineEdit>(w, "tbVal");
    Press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), val);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    EXPECT_EQ(QApplication::focusWidget(), val);
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(ShowPrompt("m", "t", "v"), "v");
}

TEST(PromptWindow, OneWindowIsKeptUntilItIsClosedThroughTheFrame) {
  QPointer<QWidget> first;
  OnModal("Prompt", [&](QWidget* w) {
    first = w;
    Press(Qt::Key_Return);
  });
  ShowPrompt("m", "t", "v");
  OnModal("Prompt", [&](QWidget* w) {
    EXPECT_EQ(w, first.data());
    w->close();  // not through the frame: the window is kept
  });
  ShowPrompt("m", "t", "v");
  OnModal("Prompt", [&](QWidget* w) {
    EXPECT_EQ(w, first.data());
    SendFrameClose(w);
  });
  ShowPrompt("m", "t", "v");
  EXPECT_TRUE(first.isNull());  // destroyed by the close through the frame

  OnModal("Prompt", [&](QWidget* w) {
    // The new window is filled afresh.
    EXPECT_EQ(Child<QLineEdit>(w, "tbVal")->text(), "again");
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(ShowPrompt("m", "t", "again"), "again");
}

}  // namespace
