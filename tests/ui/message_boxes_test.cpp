/*
 * Opens real message boxes and checks what they show, what each button answers and how wide they
 * become. A box keeps its caller waiting until it is answered, so a test first registers a step
 * with AnswerNextBox or OnModal and only then makes the call that opens the box. The step reads
 * the open box, leaves its findings in the test's locals and presses a button. The checks compare
 * those locals once the call has returned.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <string>

#include "interpreter/UserInteraction.h"
#include "support/ModalSteps.h"
#include "ui/MessageBoxes.h"
#include "ui/Twips.h"

namespace {

TEST(ShowMessageBox, StylesGiveIconsButtonsAndAnswers) {
  struct Case {
    int style;
    QMessageBox::StandardButton press;
    QMessageBox::Icon icon;
    bool result;
  };
  const Case cases[] = {
      {kMsgOkOnly, QMessageBox::Ok, QMessageBox::NoIcon, true},
      {kMsgStop, QMessageBox::Ok, QMessageBox::Critical, true},
      {kMsgQuestionYesNo, QMessageBox::Yes, QMessageBox::Question, true},
      {kMsgQuestionYesNo, QMessageBox::No, QMessageBox::Question, false},
      {kMsgExclamation, QMessageBox::Ok, QMessageBox::Warning, true},
      {kMsgInformation, QMessageBox::Ok, QMessageBox::Information, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    std::vector<SeenBox> seen;
    // Each case starts with an empty `seen`, so the comparison below also proves that exactly one
    // box came up, with the CR LF of its text kept.
    AnswerNextBox(c.press, seen);
    EXPECT_EQ(ShowMessageBox(nullptr, "Text\r\nsecond line", "Title", c.style), c.result);
    EXPECT_EQ(seen, (std::vector<SeenBox>{{"Text\r\nsecond line", "Title", c.icon}}));
  }
}

TEST(ShowMessageBox, TheCancelQuestion) {
  std::vector<SeenBox> seen;
  AnswerNextBox(QMessageBox::No, seen);
  EXPECT_FALSE(AskCancelQuestion(nullptr));
  AnswerNextBox(QMessageBox::Yes, seen);
  EXPECT_TRUE(AskCancelQuestion(nullptr));
  // Both calls add to the same `seen`, so two equal entries mean one box for each call.
  EXPECT_EQ(seen, (std::vector<SeenBox>{kCancelQuestion, kCancelQuestion}));
}

TEST(ShowMessageBox, BoxIsWideEnoughForItsTitle) {
  struct Case {
    const char* text;
    const char* title;
  };
  const Case cases[] = {
      {"Index Overflow", "Error"},
      {"x", "A title far longer than the text of its box"},
      {"A text far longer than its title, which the box is as wide as: a b c d e f g", "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    int width = 0;
    int minWidth = 0;
    int textWidth = 0;
    int labelWidth = 0;
    OnModal("msgBox", [&](QWidget* box) {
      width = box->width();
      minWidth = MessageBoxMinWidth(box->windowTitle(), box);
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      textWidth = label->fontMetrics().horizontalAdvance(label->text());
      labelWidth = label->width();
      AnswerBox(box);
    });
    ShowMessageBox(nullptr, c.text, c.title, kMsgOkOnly);
    EXPECT_GE(width, minWidth);
    // A long text may wrap, so half the box is enough for it, while a short one needs its full
    // width: in a box of 300 pixels a text of 40 needs a label of 40, a text of 500 one of 150.
    EXPECT_GE(labelWidth, std::min(textWidth, width / 2));  // the text is not squeezed
  }
}

// There are 1440 twips to the inch, so 4 * 360 is one inch for four buttons.
TEST(MessageBoxMinWidth, FitsTheTitleInABoldTitleFontBesideTheTitleBarButtons) {
  QWidget box;
  QFont bold = box.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  for (const char* title : {"Error", "Want to cancel?", "Possible Duplication of a long name"}) {
    SCOPED_TRACE(title);
    // A title font half as large again, and four buttons of a quarter inch.
    EXPECT_GE(MessageBoxMinWidth(title, &box),
              metrics.horizontalAdvance(title) * 3 / 2 + TwipsToPixels(4 * 360, &box));
  }
  EXPECT_LT(MessageBoxMinWidth("Error", &box), MessageBoxMinWidth("Want to cancel?", &box));
}

}  // namespace
