/*
 * Drives the prompt window through ShowPrompt and checks its layout, answers, focus and lifetime.
 * ShowPrompt returns only once the window has been answered or closed, so each test first gives
 * OnModal an action that inspects the window and ends it, then calls ShowPrompt and compares the
 * result. Keys go to whichever widget has the focus, so the steps depend on where the focus
 * starts. The window can outlive a call, so one test may meet the window that an earlier one left
 * behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "support/ModalSteps.h"
#include "ui/Twips.h"
#include "variables/Prompt.h"

namespace {

// Aims at the focused widget instead of a named one: the same Return confirms from the text box
// but cancels from the Cancel button. Some widget must have the focus.
void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }

TEST(PromptWindow, LayoutCaptionAndTexts) {
  OnModal("Prompt", [](QWidget* w) {
    // Qt takes [*] in a widget's title as the place of the modified mark and removes it from what
    // is shown, so the title is read from the window handle, where it must have survived.
    EXPECT_EQ(w->windowHandle()->title(), "< #A# [*] >");  // shown exactly as given
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing. A twip is 1/1440 inch, so at 96
    // dpi 4560 twips come to 304 pixels.
    EXPECT_EQ(w->minimumSize(), TwipsSize(4560, 2388, w));
    EXPECT_EQ(w->maximumSize(), TwipsSize(4560, 2388, w));

    // The arrangement: the group box with the message, the field under it as wide, the two
    // buttons side by side below, centred.
    const auto at = [w](const char* name) { return Child<QWidget>(w, name)->geometry(); };
    EXPECT_LT(at("grpMsg").bottom(), at("tbVal").top());
    EXPECT_EQ(at("grpMsg").left(), at("tbVal").left());
    EXPECT_EQ(at("grpMsg").width(), at("tbVal").width());
    // The label's geometry is relative to the group box, its parent; adding the box's top left
    // corner brings both into window coordinates.
    EXPECT_TRUE(at("grpMsg").contains(
        Child<QWidget>(w, "lblMsg")->geometry().translated(at("grpMsg").topLeft())));
    EXPECT_LT(at("tbVal").bottom(), at("btnOK").top());
    EXPECT_EQ(at("btnOK").top(), at("btnCancel").top());
    EXPECT_LT(at("btnOK").right(), at("btnCancel").left());
    // Halving whole pixels can lose one: edges at 60 and 243 give 151, not 151.5. Hence the
    // tolerance.
    EXPECT_LE(std::abs((at("btnOK").left() + at("btnCancel").right()) / 2 - at("tbVal").center().x()),
              1);
    auto* frame = Child<QGroupBox>(w, "grpMsg");
    EXPECT_EQ(frame->title(), "");
    // Bold in the desktop's own font and size.
    EXPECT_TRUE(frame->font().bold());
    EXPECT_EQ(frame->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_EQ(frame->font().family(), QApplication::font().family());
    auto* msg = Child<QLabel>(w, "lblMsg");
    EXPECT_EQ(msg->parentWidget(), frame);
    EXPECT_EQ(msg->text(), "Edit \"#A#\" <b>x</b>");
    // With automatic detection the <b> in the message could be taken as markup and vanish; plain
    // text shows the tags as typed.
    EXPECT_EQ(msg->textFormat(), Qt::PlainText);
    auto* ok = Child<QPushButton>(w, "btnOK");
    auto* cancel = Child<QPushButton>(w, "btnCancel");
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), "&Cancel");

    auto* val = Child<QLineEdit>(w, "tbVal");
    EXPECT_EQ(val->text(), "old value");
    // The whole value starts out selected, which is why typing replaces it in the keyboard cases
    // below.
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
    // Guards the two checks after it: if the name fitted on one line, they would say nothing about
    // breaking inside a word.
    ASSERT_GT(metrics.horizontalAdvance(QString::fromStdString(name)), msg->width());
    EXPECT_GE(msg->heightForWidth(msg->width()), 3 * metrics.height());
    EXPECT_LE(msg->heightForWidth(msg->width()), msg->height());
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(ShowPrompt("Edit \"" + name + "\"", "< " + name + " >", "v"), "v");
}

TEST(PromptWindow, AnswersByKeyboardAndMouse) {
  // Longer than the 32767 characters a QLineEdit accepts by default, so a value cut at that limit
  // fails its case.
  static const std::string kLong(40000, 'v');
  // An empty result and no result differ: confirming an empty field gives "", while cancelling or
  // closing gives nullopt.
  struct Case {
    const char* what;
    const char* initVal;
    std::function<void(QWidget*)> act;
    std::optional<std::string> result;
  };
  // Returns an action instead of clicking, because the button can be looked up only once the
  // window is open.
  const auto click = [](const char* name) {
    return [name](QWidget* w) { QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton); };
  };
  // In the case about bytes, \xe9 followed by \x01 is not valid UTF-8, so a detour through UTF-8
  // would change the value.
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
         // Two tabs lead from the text box over OK to Cancel. Return must then press the focused
         // button, although OK is the default one.
         Press(Qt::Key_Tab);
         Press(Qt::Key_Tab);
         Press(Qt::Key_Return);
       },
       std::nullopt},
      {"Escape does nothing", "init",
       [](QWidget* w) {
         // A plain QDialog closes on Escape. Here the window must stay, and the Return afterwards
         // is what ends the call.
         Press(Qt::Key_Escape);
         EXPECT_TRUE(w->isVisible());
         Press(Qt::Key_Return);
       },
       "init"},
      {"close through the frame, no question", "init",
       [](QWidget* w) {
         // The guard lasts until the action returns, so it covers whatever the close request opens
         // meanwhile.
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
    // Simulates switching away and back. sendEvent delivers at once, so the focus can be checked
    // on the next line.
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
  // A QPointer turns null when its widget is destroyed, so it can tell a kept window from a
  // destroyed one.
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
