#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <string>

#include "app/Twips.h"
#include "targets/WarnDup.h"

namespace {

std::string FromQt(const QString& s) { return s.toLatin1().toStdString(); }

// The warning now open, once it is the active window; null when the open modal window is
// another.
WarnDup* OpenWarning() {
  auto* dlg = qobject_cast<WarnDup*>(QApplication::activeModalWidget());
  if (dlg && !dlg->isActiveWindow()) {
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
  }
  return dlg;
}

// Runs `step` once the modal window now being opened is running and active.
void Later(std::function<void()> step) {
  QTimer::singleShot(0, [step = std::move(step)] {
    OpenWarning();
    step();
  });
}

// The control of the open warning that keys go to.
QWidget* Focused() { return OpenWarning() ? OpenWarning()->focusWidget() : nullptr; }

template <typename Control>
Control* Find(const char* name) {
  WarnDup* dlg = OpenWarning();
  return dlg ? dlg->findChild<Control*>(name) : nullptr;
}

void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

// Answers the cancel question, which must be the open modal window, after recording it.
struct CancelQuestion {
  void AnswerLater(QMessageBox::StandardButton button) {
    Later([this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->objectName(), "msgBox");
      texts.push_back(FromQt(box->windowTitle()) + "|" + FromQt(box->text()));
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      box->button(button)->click();
    });
  }
  std::vector<std::string> texts;
};

const char* kQuestion = "Want to cancel?|Do you want to cancel the execution of the command files?";

// The close request that the window system sends for the system's close keystroke (Alt+F4).
void SendFrameClose(QWidget* window) {
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  QApplication::instance()->notify(window, &close);
}

TEST(WarnDupWindow, LayoutTextsAndControls) {
  const std::string path = "admin\\my [old] page.php";
  Later([&] {
    WarnDup* dlg = OpenWarning();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(FromQt(dlg->windowTitle()), "Possible Duplication");
    EXPECT_EQ(dlg->size(), TwipsSize(6600, 4524, dlg));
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
      EXPECT_EQ(w->geometry(), TwipsRect(c.twips.x(), c.twips.y(), c.twips.width(),
                                         c.twips.height(), dlg))
          << c.name;
      if (auto* label = qobject_cast<QLabel*>(w); label && c.text) {
        EXPECT_EQ(FromQt(label->text()), c.text);
      }
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        EXPECT_EQ(FromQt(button->text()), c.text);
      }
    }

    auto* inst = Find<QLabel>("lblInst");
    EXPECT_EQ(FromQt(inst->text()),
              "The file ( \"admin\\my [old] page.php\" ) already contains the code you are about "
              "to insert. You may be accidentally inserting the same code twice.\r\n\r\n"
              "* To insert the code anyway, click [Proceed].\r\n"
              "* To skip this insertion, click [Skip].\r\n"
              "* To quit the procedure, click [Quit].");
    EXPECT_TRUE(inst->wordWrap());

    auto* text = Find<QPlainTextEdit>("tbInsTxt");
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
    EXPECT_TRUE(Find<QPushButton>("btnProceed")->isDefault());
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(Focused(), Qt::Key_Tab);
      order.push_back(FromQt(Focused()->objectName()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"btnProceed", "btnSkip", "btnQuit"}));
    Click("btnSkip");
  });
  EXPECT_EQ(ShowWarnDup(path, "  $a = 1;\r\n\xe9\r\n"), "Skip");
}

TEST(WarnDupWindow, EnterChoosesProceedAlsoFromTheTextBox) {
  Later([] {
    ASSERT_EQ(Focused(), Find<QPlainTextEdit>("tbInsTxt"));
    QTest::keyClick(Focused(), Qt::Key_Return);
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Proceed");
  Later([] {
    ASSERT_EQ(Focused(), Find<QPlainTextEdit>("tbInsTxt"));
    QTest::keyClick(Focused(), Qt::Key_Enter);
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Proceed");
}

TEST(WarnDupWindow, ButtonsByMouse) {
  Later([] { Click("btnProceed"); });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Proceed");
  Later([] { Click("btnSkip"); });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Skip");
}

TEST(WarnDupWindow, EscapeDoesNothing) {
  Later([] {
    ASSERT_NE(OpenWarning(), nullptr);
    QTest::keyClick(Focused(), Qt::Key_Escape);
    ASSERT_NE(OpenWarning(), nullptr);
    EXPECT_TRUE(OpenWarning()->isVisible());
    Click("btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Skip");
}

TEST(WarnDupWindow, QuitThenNoKeepsTheWarningOpen) {
  CancelQuestion question;
  Later([&] {
    question.AnswerLater(QMessageBox::No);
    Click("btnQuit");
    ASSERT_NE(OpenWarning(), nullptr);
    Click("btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Skip");
  EXPECT_EQ(question.texts, std::vector<std::string>{kQuestion});
}

TEST(WarnDupWindow, QuitThenYesQuits) {
  CancelQuestion question;
  Later([&] {
    question.AnswerLater(QMessageBox::Yes);
    Click("btnQuit");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Quit");
  EXPECT_EQ(question.texts, std::vector<std::string>{kQuestion});
}

TEST(WarnDupWindow, CloseKeystrokeAsksTheCancelQuestion) {
  CancelQuestion question;
  QPointer<WarnDup> first;
  Later([&] {
    first = OpenWarning();
    question.AnswerLater(QMessageBox::No);
    SendFrameClose(first);
    ASSERT_TRUE(first->isVisible());  // refused
    question.AnswerLater(QMessageBox::Yes);
    SendFrameClose(first);
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Quit");
  EXPECT_EQ(question.texts, (std::vector<std::string>{kQuestion, kQuestion}));
  // A window closed through its frame is gone; the next warning builds a new one.
  EXPECT_TRUE(first.isNull());
  QPointer<WarnDup> second;
  Later([&] {
    second = OpenWarning();
    Click("btnSkip");
  });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Skip");
  EXPECT_FALSE(second.isNull());
}

TEST(WarnDupWindow, CloseForAnyOtherReasonDoesNotAsk) {
  CancelQuestion question;
  Later([] { OpenWarning()->close(); });
  EXPECT_EQ(ShowWarnDup("a.php", "x\r\n"), "Quit");
  EXPECT_TRUE(question.texts.empty());
}

TEST(WarnDupWindow, EmptyBlockStillShowsTheInstruction) {
  Later([] {
    EXPECT_EQ(FromQt(Find<QPlainTextEdit>("tbInsTxt")->toPlainText()), "");
    EXPECT_EQ(FromQt(Find<QLabel>("lblInst")->text()), WarnDup::InstructionText("a.php"));
    Click("btnProceed");
  });
  EXPECT_EQ(ShowWarnDup("a.php", ""), "Proceed");
}

TEST(WarnDupWindow, EachWarningStartsAfresh) {
  Later([] { Click("btnProceed"); });
  EXPECT_EQ(ShowWarnDup("one.php", "first\r\n"), "Proceed");
  Later([] {
    EXPECT_EQ(FromQt(Find<QPlainTextEdit>("tbInsTxt")->toPlainText()), "second\n");
    EXPECT_EQ(FromQt(Find<QLabel>("lblInst")->text()), WarnDup::InstructionText("two.php"));
    EXPECT_EQ(Focused(), Find<QPlainTextEdit>("tbInsTxt"));
    OpenWarning()->close();  // ends without a choice: the result is "Quit" again
  });
  EXPECT_EQ(ShowWarnDup("two.php", "second\r\n"), "Quit");
}

}  // namespace
