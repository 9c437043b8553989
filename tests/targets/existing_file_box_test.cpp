// The window's question for a CopyFile whose target holds other bytes, answered by its buttons
// and keys on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "support/ModalSteps.h"
#include "targets/ExistingFileBox.h"

namespace {

// Opens the box for one fixed question and lets a scripted press answer it. The handler goes to
// OnModal before ShowExistingFileBox is called, because that call returns only with the answer.
// Within the handler the message is copied out first and the press comes last, since the press
// ends the box. Each test then compares the answer and, for the buttons and Escape, the message.
ExistingFileAnswer AskWith(const std::function<void(QMessageBox*)>& press, std::string* text) {
  OnModal("existingFileBox", [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    *text = box->text().toStdString();
    press(box);
  });
  // The paths mix slashes and backslashes on purpose: the message must show both just as they were
  // given.
  const ExistingFileQuestion question("/site\\plugins\\shop\\config.php",
                                      "/addon\\files/config.php");
  return ShowExistingFileBox(nullptr, question);
}

TEST(ExistingFileBox, EachButtonGivesItsAnswerAndEscapeQuits) {
  struct Case {
    const char* button;  // the object name of the button pressed; null for Escape
    ExistingFileAnswer answer;
  };
  const Case cases[] = {{"replaceButton", ExistingFileAnswer::kReplace},
                        {"skipButton", ExistingFileAnswer::kSkip},
                        {"quitButton", ExistingFileAnswer::kQuit},
                        {nullptr, ExistingFileAnswer::kQuit}};
  for (const Case& c : cases) {
    std::string text;
    const ExistingFileAnswer answer = AskWith(
        [&c](QMessageBox* box) {
          if (c.button == nullptr) {
            QTest::keyClick(box, Qt::Key_Escape);
          } else {
            box->findChild<QPushButton*>(c.button)->click();
          }
        },
        &text);
    EXPECT_EQ(answer, c.answer) << (c.button ? c.button : "Escape");
    // Both paths as every report shows them, with "/" alone.
    EXPECT_EQ(text, "The file /site/plugins/shop/config.php exists already, with other content "
                    "than the copy of /addon/files/config.php that this run makes of it.");
  }
}

// No button is chosen before Return is pressed, so this pins which answer the box gives by
// default.
TEST(ExistingFileBox, EnterTakesSkipWhichLosesNothing) {
  std::string text;
  const ExistingFileAnswer answer =
      AskWith([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, &text);
  EXPECT_EQ(answer, ExistingFileAnswer::kSkip);
}

// Compare shows what Replace would change in the file, coloured as the review shows a diff, and
// the question comes back for the answer.
TEST(ExistingFileBox, CompareShowsTheChangeAndAsksAgain) {
  ExistingFileQuestion question("/site/config.php", "/addon/config.php");
  question.current = "a\r\nold\r\n";
  question.copy = "a\r\nnew\r\n";
  std::string shown;
  int questions = 0;
  OnModal("existingFileBox", [&](QWidget* box) {
    ++questions;
    OnModal("diffWindow", [&](QWidget* window) {
      shown = Child<QPlainTextEdit>(window, "tbDiff")->toPlainText().toStdString();
      OnModal("existingFileBox", [&](QWidget* again) {
        ++questions;
        again->findChild<QPushButton*>("skipButton")->click();
      });
      Child<QPushButton>(window, "btnClose")->click();
    });
    box->findChild<QPushButton*>("compareButton")->click();
  });
  EXPECT_EQ(ShowExistingFileBox(nullptr, question), ExistingFileAnswer::kSkip);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(shown, "--- a/site/config.php\n+++ b/site/config.php\n@@ -1,2 +1,2 @@\n a\n-old\n+new");
}

}  // namespace
