#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "support/ModalSteps.h"
#include "support/ScriptedInteraction.h"
#include "targets/WarnDup.h"
#include "ui/Twips.h"

namespace {

std::string FromQt(const QString& s) { return s.toLatin1().toStdString(); }

// Runs `step` on the warning once it is open and active.
void OnWarning(std::function<void(QWidget*)> step) { OnModal("WarnDup", std::move(step)); }

// The control of the open warning that keys go to.
QWidget* Focused() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal ? modal->focusWidget() : nullptr;
}

void Click(QWidget* warning, const char* button) {
  QTest::mouseClick(Child<QPushButton>(warning, button), Qt::LeftButton);
}

TEST(WarnDupWindow, LayoutTextsAndControls) {
  const std::string path = "admin\\my [old] page.php";
  OnWarning([&](QWidget* dlg) {
    EXPECT_EQ(FromQt(dlg->windowTitle()), "Possible Duplication");
    EXPECT_EQ(dlg->size(), TwipsSize(6600, 4524 + 360, dlg));  // and the check box row
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
    const Qt::WindowFlags flags = dlg->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);

    const struct {
      const char* name;
      QRect twips;
      const char* text;
    } controls[] = {
        {"lblInst", {120, 120, 6252, 1332}, nullptr},
        {"Label1", {120, 1680, 6252, 252}, "< Duplicated Code >"},
        {"tbInsTxt", {120, 1920, 6252, 1812}, nullptr},
        {"btnProceed", {1014, 3960, 1452, 372}, "Proceed"},
        {"btnSkip", {2574, 3960, 1452, 372}, "Skip"},
        {"btnQuit", {4134, 3960, 1452, 372}, "Quit"},
    };
    for (const auto& c : controls) {
      QWidget* w = dlg->findChild<QWidget*>(c.name);
      ASSERT_NE(w, nullptr) << c.name;
      const QRect drawn =
          TwipsRect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height(), dlg);
      if (std::string(c.name) == "Label1") {
        // The caption starts as drawn but ends where the code box begins, and leaves the rest
        // of its row to the count of duplicates.
        EXPECT_EQ(w->geometry().topLeft(), drawn.topLeft());
        EXPECT_LE(w->geometry().bottom(), dlg->findChild<QWidget*>("tbInsTxt")->y());
        EXPECT_LT(w->geometry().right(), dlg->findChild<QWidget*>("lblFound")->x());
      } else {
        EXPECT_EQ(w->geometry(), drawn) << c.name;
      }
      if (auto* label = qobject_cast<QLabel*>(w); label && c.text) {
        EXPECT_EQ(FromQt(label->text()), c.text);
      }
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        EXPECT_EQ(FromQt(button->text()), c.text);
      }
    }

    auto* inst = Child<QLabel>(dlg, "lblInst");
    EXPECT_EQ(FromQt(inst->text()),
              "The file ( \"admin\\my [old] page.php\" ) already contains the code you are about "
              "to insert. You may be accidentally inserting the same code twice.\r\n\r\n"
              "* To insert the code anyway, click [Proceed].\r\n"
              "* To skip this insertion, click [Skip].\r\n"
              "* To quit the procedure, click [Quit].");
    EXPECT_TRUE(inst->wordWrap());

    auto* text = Child<QPlainTextEdit>(dlg, "tbInsTxt");
    EXPECT_EQ(FromQt(text->toPlainText()), "  $a = 1;\n\xe9\n");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // Typing changes nothing.
    QTest::keyClicks(text, "xyz");
    EXPECT_EQ(FromQt(text->toPlainText()), "  $a = 1;\n\xe9\n");

    // The text box has the focus first, then Tab goes through the buttons in order.
    EXPECT_EQ(Focused(), text);
    EXPECT_TRUE(Child<QPushButton>(dlg, "btnProceed")->isDefault());
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(Focused(), Qt::Key_Tab);
      order.push_back(FromQt(Focused()->objectName()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"btnProceed", "btnSkip", "btnQuit"}));
    Click(dlg, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup(path, "  $a = 1;\r\n\xe9\r\n"), DupAnswer::kSkip);
}

// A path far wider than the label, in both separators, and one word without any.
const char* kLongPaths[] = {
    "wp-content\\plugins\\newsletter-subscription-manager\\includes\\admin\\partials/"
    "newsletter-subscription-manager-admin-settings-display.php",
    "NewsletterSubscriptionManagerAdminSettingsDisplayWithAVeryLongNameThatHasNoSeparatorAtAll"
    "AndGoesOnAndOn.php",
};

TEST(WarnDupWindow, EveryInstructionLineIsSeenWithALongPath) {
  for (const char* path : kLongPaths) {
    SCOPED_TRACE(path);
    OnWarning([path](QWidget* w) {
      auto* inst = Child<QLabel>(w, "lblInst");
      EXPECT_EQ(FromQt(inst->text()), WarnDup::InstructionText(path));  // the text is unchanged
      // The label is as high as its whole text needs at its width, which is more than drawn.
      const QRect drawn = TwipsRect(120, 120, 6252, 1332, w);
      EXPECT_EQ(inst->width(), drawn.width());
      EXPECT_GT(inst->heightForWidth(inst->width()), drawn.height());
      EXPECT_GE(inst->height(), inst->heightForWidth(inst->width()));
      // Everything below moved down by as much, inside a window grown by as much.
      const int grow = inst->height() - drawn.height();
      EXPECT_EQ(w->height(), TwipsSize(6600, 4524 + 360, w).height() + grow);
      EXPECT_EQ(w->minimumSize(), w->maximumSize());
      EXPECT_EQ(Child<QWidget>(w, "Label1")->y(), TwipsRect(120, 1680, 6252, 252, w).y() + grow);
      EXPECT_EQ(Child<QWidget>(w, "tbInsTxt")->y(), TwipsRect(120, 1920, 6252, 1812, w).y() + grow);
      for (const char* button : {"btnProceed", "btnSkip", "btnQuit"}) {
        EXPECT_EQ(Child<QWidget>(w, button)->y(), TwipsRect(0, 3960, 0, 0, w).y() + grow) << button;
      }
      EXPECT_EQ(w->frameGeometry().center(), w->screen()->availableGeometry().center());
      Click(w, "btnSkip");
    });
    EXPECT_EQ(ShowWarnDup(path, "x\r\n"), DupAnswer::kSkip);
  }
  // A short path afterwards gets the layout as drawn again.
  OnWarning([](QWidget* w) {
    EXPECT_EQ(Child<QWidget>(w, "lblInst")->geometry(), TwipsRect(120, 120, 6252, 1332, w));
    EXPECT_EQ(w->size(), TwipsSize(6600, 4524 + 360, w));
    EXPECT_EQ(w->frameGeometry().center(), w->screen()->availableGeometry().center());
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kSkip);
}

TEST(WarnDupWindow, AnEndlessPathLeavesTheButtonsOnTheScreen) {
  std::string path;
  for (int i = 0; i < 400; ++i) path += "folder" + std::to_string(i) + "\\";
  OnWarning([](QWidget* w) {
    EXPECT_LE(w->frameGeometry().height(), w->screen()->availableGeometry().height());
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup(path + "a.php", "x\r\n"), DupAnswer::kSkip);
}

TEST(WarnDupWindow, EnterChoosesProceedAlsoFromTheTextBox) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    OnWarning([key](QWidget* w) {
      ASSERT_EQ(Focused(), Child<QPlainTextEdit>(w, "tbInsTxt"));
      QTest::keyClick(Focused(), key);
    });
    EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kProceed);
  }
}

TEST(WarnDupWindow, ButtonsByMouse) {
  OnWarning([](QWidget* w) { Click(w, "btnProceed"); });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kProceed);
  OnWarning([](QWidget* w) { Click(w, "btnSkip"); });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kSkip);
}

TEST(WarnDupWindow, EscapeDoesNothing) {
  OnWarning([](QWidget* w) {
    ModalForbidden noQuestion("msgBox");
    QTest::keyClick(Focused(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kSkip);
}

TEST(WarnDupWindow, QuitThenNoKeepsTheWarningOpen) {
  std::vector<SeenBox> questions;
  OnWarning([&](QWidget* w) {
    AnswerNextBox(QMessageBox::No, questions);
    Click(w, "btnQuit");
    EXPECT_TRUE(w->isVisible());
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kSkip);
  EXPECT_EQ(questions, std::vector<SeenBox>{kCancelQuestion});
}

TEST(WarnDupWindow, QuitThenYesQuits) {
  std::vector<SeenBox> questions;
  OnWarning([&](QWidget* w) {
    AnswerNextBox(QMessageBox::Yes, questions);
    Click(w, "btnQuit");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kQuit);
  EXPECT_EQ(questions, std::vector<SeenBox>{kCancelQuestion});
}

TEST(WarnDupWindow, CloseKeystrokeAsksTheCancelQuestion) {
  std::vector<SeenBox> questions;
  QPointer<QWidget> first;
  OnWarning([&](QWidget* w) {
    first = w;
    AnswerNextBox(QMessageBox::No, questions);
    SendFrameClose(w);
    ASSERT_TRUE(w->isVisible());  // refused
    AnswerNextBox(QMessageBox::Yes, questions);
    SendFrameClose(w);
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kQuit);
  EXPECT_EQ(questions, (std::vector<SeenBox>{kCancelQuestion, kCancelQuestion}));
  // A window closed through its frame is gone; the next warning builds a new one.
  EXPECT_TRUE(first.isNull());
  QPointer<QWidget> second;
  OnWarning([&](QWidget* w) {
    second = w;
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kSkip);
  EXPECT_FALSE(second.isNull());
}

TEST(WarnDupWindow, CloseForAnyOtherReasonDoesNotAsk) {
  QPointer<QWidget> first;
  OnWarning([&](QWidget* w) {
    first = w;
    ModalForbidden noQuestion("msgBox");
    w->close();
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kQuit);
  EXPECT_FALSE(first.isNull());  // kept for the next warning
}

TEST(WarnDupWindow, EmptyBlockStillShowsTheInstruction) {
  OnWarning([](QWidget* w) {
    EXPECT_EQ(FromQt(Child<QPlainTextEdit>(w, "tbInsTxt")->toPlainText()), "");
    EXPECT_EQ(FromQt(Child<QLabel>(w, "lblInst")->text()), WarnDup::InstructionText("a.php"));
    Click(w, "btnProceed");
  });
  EXPECT_EQ(ShowWarnDup("a.php", ""), DupAnswer::kProceed);
}

TEST(WarnDupWindow, EachWarningStartsAfresh) {
  OnWarning([](QWidget* w) { Click(w, "btnProceed"); });
  EXPECT_EQ(ShowWarnDup("one.php", "first\r\n"), DupAnswer::kProceed);
  OnWarning([](QWidget* w) {
    EXPECT_EQ(FromQt(Child<QPlainTextEdit>(w, "tbInsTxt")->toPlainText()), "second\n");
    EXPECT_EQ(FromQt(Child<QLabel>(w, "lblInst")->text()), WarnDup::InstructionText("two.php"));
    EXPECT_EQ(Focused(), Child<QPlainTextEdit>(w, "tbInsTxt"));
    w->close();  // ends without a choice: the answer is Quit again
  });
  EXPECT_EQ(ShowWarnDup("two.php", "second\r\n"), DupAnswer::kQuit);
}

TEST(WarnDupWindow, SaysWhereTheCodeWasFound) {
  const std::string where = "found at line 12, after other text: `// 'archive',`";
  OnWarning([&](QWidget* w) {
    const std::string text = FromQt(Child<QLabel>(w, "lblInst")->text());
    EXPECT_EQ(text, WarnDup::InstructionText("config.php", where));
    EXPECT_EQ(text,
              "The file ( \"config.php\" ) already contains the code you are about to insert. You "
              "may be accidentally inserting the same code twice.\r\n\r\n"
              "The code was found at line 12, after other text: `// 'archive',`.\r\n\r\n"
              "* To insert the code anyway, click [Proceed].\r\n"
              "* To skip this insertion, click [Skip].\r\n"
              "* To quit the procedure, click [Quit].");
    // The longer text still fits: the buttons stay below the label.
    EXPECT_GE(Child<QPushButton>(w, "btnProceed")->y(),
              Child<QLabel>(w, "lblInst")->geometry().bottom());
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("config.php", "'archive',\r\n", where), DupAnswer::kSkip);
}

}  // namespace
