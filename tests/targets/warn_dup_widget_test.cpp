/*
 * Drives the duplicate-code warning as a user would and checks the answer it returns: proceed,
 * skip or quit. ShowWarnDup returns only when the window has ended, so each test first hands
 * OnWarning a step that inspects the open window and then ends it. Where a step raises the cancel
 * question, the reply is set up before the click or close that brings it up. The window object is
 * reused from one warning to the next unless it was closed through its frame, so some tests show
 * it twice to see what is kept and what starts anew.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/ModalSteps.h"
#include "support/ScriptedInteraction.h"
#include "targets/WarnDup.h"
#include "ui/Twips.h"

namespace {

// Latin-1 gives one byte per character, so a shown "\xe9" compares equal to the single byte in the
// expected text. Characters beyond Latin-1 would be lost here.
std::string FromQt(const QString& s) { return s.toLatin1().toStdString(); }

// Runs `step` on the warning once it is open and active.
void OnWarning(std::function<void(QWidget*)> step) { OnModal("WarnDup", std::move(step)); }

// The control of the open warning that keys go to.
QWidget* Focused() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal ? modal->focusWidget() : nullptr;
}

// The warning's default size: the default client area, and a row for the check box.
QSize DefaultSize(const QWidget* warning) { return TwipsSize(6600, 4524 + 360, warning); }

void Click(QWidget* warning, const char* button) {
  QTest::mouseClick(Child<QPushButton>(warning, button), Qt::LeftButton);
}

TEST(WarnDupWindow, LayoutTextsAndControls) {
  const std::string path = "admin\\my [old] page.php";
  OnWarning([&](QWidget* dlg) {
    EXPECT_EQ(FromQt(dlg->windowTitle()), "Possible Duplication");
    // The default size, fixed (the layout's own invariants are checked with every window's).
    EXPECT_EQ(dlg->size(), DefaultSize(dlg));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
    const Qt::WindowFlags flags = dlg->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);

    // A null text means that no caption is compared here: the instruction depends on the path and
    // is checked further down, and the code box is no label. Buttons are compared without a null
    // check, so each of them needs a text.
    const struct {
      const char* name;
      const char* text;
    } controls[] = {
        {"lblInstruction", nullptr}, {"lblDupCode", "< Duplicated Code >"}, {"tbInsTxt", nullptr},
        {"btnProceed", "&Proceed"},  {"btnSkip", "&Skip"},                  {"btnQuit", "&Quit"},
    };
    for (const auto& c : controls) {
      QWidget* w = dlg->findChild<QWidget*>(c.name);
      ASSERT_NE(w, nullptr) << c.name;
      if (auto* label = qobject_cast<QLabel*>(w); label && c.text) {
        EXPECT_EQ(FromQt(label->text()), c.text);
      }
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        EXPECT_EQ(FromQt(button->text()), c.text);
      }
    }
    // The arrangement: the instruction, the caption with the count beside it, the code
    // box, then the three buttons in a row and the check box under them.
    const auto at = [dlg](const char* name) { return Child<QWidget>(dlg, name)->geometry(); };
    // QRect::bottom() is the last row inside a control: top 10 and height 20 give 29. A strict
    // "less than" therefore means that no row is shared, while the "less or equal" on the next
    // line lets caption and code box share one.
    EXPECT_LT(at("lblInstruction").bottom(), at("lblDupCode").top());
    EXPECT_LE(at("lblDupCode").bottom(), at("tbInsTxt").top());
    EXPECT_LT(at("lblDupCode").right(), at("lblFound").left());
    EXPECT_EQ(at("lblDupCode").top(), at("lblFound").top());
    EXPECT_LT(at("tbInsTxt").bottom(), at("btnProceed").top());
    EXPECT_EQ(at("btnProceed").top(), at("btnSkip").top());
    EXPECT_EQ(at("btnSkip").top(), at("btnQuit").top());
    EXPECT_LT(at("btnProceed").right(), at("btnSkip").left());
    EXPECT_LT(at("btnSkip").right(), at("btnQuit").left());
    EXPECT_LT(at("btnProceed").bottom(), at("cbForTheRest").top());
    EXPECT_EQ(at("btnProceed").left(), at("cbForTheRest").left());
    // The buttons centred under the code box.
    EXPECT_LE(std::abs(at("btnSkip").center().x() - at("tbInsTxt").center().x()), 1);

    auto* inst = Child<QLabel>(dlg, "lblInstruction");
    EXPECT_EQ(FromQt(inst->text()),
              "The file ( \"admin\\my [old] page.php\" ) already contains the code you are about "
              "to insert. You may be accidentally inserting the same code twice.\r\n\r\n"
              "* To insert the code anyway, click [Proceed].\r\n"
              "* To skip this insertion, click [Skip].\r\n"
              "* To quit the procedure, click [Quit].");
    EXPECT_TRUE(inst->wordWrap());

    auto* text = Child<QPlainTextEdit>(dlg, "tbInsTxt");
    // The block is passed in with CR LF, but toPlainText() separates lines by LF alone. The
    // leading blanks and the final line end have to survive.
    EXPECT_EQ(FromQt(text->toPlainText()), "  $a = 1;\n\xe9\n");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Without this flag a read-only box would not let the code be selected with the keys.
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // Typing changes nothing.
    QTest::keyClicks(text, "xyz");
    EXPECT_EQ(FromQt(text->toPlainText()), "  $a = 1;\n\xe9\n");

    // The text box has the focus first, then Tab goes through the buttons in order.
    EXPECT_EQ(Focused(), text);
    // The default button is the one that Enter triggers while the focus is in the code box.
    EXPECT_TRUE(Child<QPushButton>(dlg, "btnProceed")->isDefault());
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
      // The focus is asked for again before every key, since each Tab moves it. The first Tab must
      // leave the code box instead of being swallowed by it.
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
    // The step runs inside the ShowWarnDup call below, within the same turn of the loop, so the
    // path it holds is the one on show.
    OnWarning([path](QWidget* w) {
      auto* inst = Child<QLabel>(w, "lblInstruction");
      EXPECT_EQ(FromQt(inst->text()), WarnDup::InstructionText(path));  // the text is unchanged
      // The label is as high as its whole text needs at its width, inside a window grown
      // higher than its default size; everything below the label stays below it.
      EXPECT_GE(inst->height(), inst->heightForWidth(inst->width()));
      EXPECT_GT(w->height(), DefaultSize(w).height());
      // Room for the wrapped path is gained in height alone; the width stays at its default.
      EXPECT_EQ(w->width(), DefaultSize(w).width());
      EXPECT_EQ(w->minimumSize(), w->maximumSize());
      for (const char* below : {"lblDupCode", "tbInsTxt", "btnProceed", "btnSkip", "btnQuit"}) {
        EXPECT_GT(Child<QWidget>(w, below)->y(), inst->geometry().bottom()) << below;
      }
      // A window that grew from a fixed top edge would sit too low: 40 pixels more height move its
      // centre down by 20. It has to be centred for its new size.
      EXPECT_EQ(w->frameGeometry().center(), w->screen()->availableGeometry().center());
      Click(w, "btnSkip");
    });
    EXPECT_EQ(ShowWarnDup(path, "x\r\n"), DupAnswer::kSkip);
  }
  // A short path afterwards gets the default layout again.
  OnWarning([](QWidget* w) {
    EXPECT_EQ(w->size(), DefaultSize(w));
    EXPECT_EQ(w->frameGeometry().center(), w->screen()->availableGeometry().center());
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kSkip);
}

TEST(WarnDupWindow, AnEndlessPathLeavesTheButtonsOnTheScreen) {
  std::string path;
  // The 400 parts have 8 to 10 characters each, "folder0\\" to "folder399\\", 3890 in all. A label
  // as high as this text needs could outgrow the screen, so the window must stop growing at the
  // available height.
  for (int i = 0; i < 400; ++i) path += "folder" + std::to_string(i) + "\\";
  OnWarning([](QWidget* w) {
    EXPECT_LE(w->frameGeometry().height(), w->screen()->availableGeometry().height());
    // The height alone would not prove it: a window that fits can still hang over an edge.
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup(path + "a.php", "x\r\n"), DupAnswer::kSkip);
}

TEST(WarnDupWindow, EnterChoosesProceedAlsoFromTheTextBox) {
  // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter, so both need a
  // run.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    OnWarning([key](QWidget* w) {
      // Shows that the key really goes to the code box, which has to let it through to the default
      // button.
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
    // A plain QDialog closes on Escape. Here the key must neither close the window nor bring up a
    // message box, and the answer comes from the Skip that follows.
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
    // The click on Quit returns only after the question is answered, so a reply set up after it
    // would come too late.
    AnswerNextBox(QMessageBox::No, questions);
    Click(w, "btnQuit");
    EXPECT_TRUE(w->isVisible());
    Click(w, "btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kSkip);
  // Exactly one question: Quit asked it, and the Skip afterwards asked nothing.
  EXPECT_EQ(questions, std::vector<SeenBox>{kCancelQuestion});
}

TEST(WarnDupWindow, QuitThenYesQuits) {
  std::vector<SeenBox> questions;
  OnWarning([&](QWidget* w) {
    AnswerNextBox(QMessageBox::Yes, questions);
    Click(w, "btnQuit");
  });
  // No other button is clicked, so the Yes alone has to end the warning.
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kQuit);
  EXPECT_EQ(questions, std::vector<SeenBox>{kCancelQuestion});
}

TEST(WarnDupWindow, CloseKeystrokeAsksTheCancelQuestion) {
  std::vector<SeenBox> questions;
  // A QPointer turns null when its widget is destroyed, which tells a kept window from a deleted
  // one without touching it.
  QPointer<QWidget> first;
  OnWarning([&](QWidget* w) {
    first = w;
    AnswerNextBox(QMessageBox::No, questions);
    SendFrameClose(w);
    ASSERT_TRUE(w->isVisible());  // refused
    // Each reply serves one question, so the second close needs its own.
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
  // Skip ends the warning but not the window object; the close through the frame above did destroy
  // it.
  EXPECT_FALSE(second.isNull());
}

TEST(WarnDupWindow, CloseForAnyOtherReasonDoesNotAsk) {
  QPointer<QWidget> first;
  OnWarning([&](QWidget* w) {
    first = w;
    ModalForbidden noQuestion("msgBox");
    // A close() from the program skips the question, yet it still counts as Quit because no choice
    // was made.
    w->close();
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), DupAnswer::kQuit);
  EXPECT_FALSE(first.isNull());  // kept for the next warning
}

TEST(WarnDupWindow, EmptyBlockStillShowsTheInstruction) {
  OnWarning([](QWidget* w) {
    // An empty block leaves the code box empty, and the choice still comes through as usual.
    EXPECT_EQ(FromQt(Child<QPlainTextEdit>(w, "tbInsTxt")->toPlainText()), "");
    EXPECT_EQ(FromQt(Child<QLabel>(w, "lblInstruction")->text()),
              WarnDup::InstructionText("a.php"));
    Click(w, "btnProceed");
  });
  EXPECT_EQ(ShowWarnDup("a.php", ""), DupAnswer::kProceed);
}

TEST(WarnDupWindow, EachWarningStartsAfresh) {
  // The first warning ends in Proceed on purpose: if that answer were carried over, the second
  // one, closed without a choice, would return it instead of Quit.
  OnWarning([](QWidget* w) { Click(w, "btnProceed"); });
  EXPECT_EQ(ShowWarnDup("one.php", "first\r\n"), DupAnswer::kProceed);
  OnWarning([](QWidget* w) {
    EXPECT_EQ(FromQt(Child<QPlainTextEdit>(w, "tbInsTxt")->toPlainText()), "second\n");
    EXPECT_EQ(FromQt(Child<QLabel>(w, "lblInstruction")->text()),
              WarnDup::InstructionText("two.php"));
    // The focus is back in the code box although the previous warning ended on a button.
    EXPECT_EQ(Focused(), Child<QPlainTextEdit>(w, "tbInsTxt"));
    w->close();  // ends without a choice: the answer is Quit again
  });
  EXPECT_EQ(ShowWarnDup("two.php", "second\r\n"), DupAnswer::kQuit);
}

TEST(WarnDupWindow, SaysWhereTheCodeWasFound) {
  const std::string where = "found at line 12, after other text: `// 'archive',`";
  OnWarning([&](QWidget* w) {
    const std::string text = FromQt(Child<QLabel>(w, "lblInstruction")->text());
    // Compared with the helper first and then with the full text, because a mistake inside
    // InstructionText would appear on both sides of this first check.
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
              Child<QLabel>(w, "lblInstruction")->geometry().bottom());
    Click(w, "btnSkip");
  });
  // The place is an optional third argument, put into the text as it is with a full stop after it.
  // Calls without it leave that paragraph out, as the layout test expects.
  EXPECT_EQ(ShowWarnDup("config.php", "'archive',\r\n", where), DupAnswer::kSkip);
}

}  // namespace
