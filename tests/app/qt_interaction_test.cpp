// The program's own boxes for a run's orderly stops and its questions, as real widgets.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "app/QtInteraction.h"
#include "support/ModalSteps.h"
#include "targets/ExistingFileQuestion.h"

namespace {

// Both causes share the same short text and title. They differ in the informative text: the
// cause's own message comes first, followed by the name of the setting that holds the limit,
// MaxTargetFileLength or MaxPlaceholders.
TEST(QtInteraction, IndexOverflowKeepsItsTextAndSaysWhatDidNotFit) {
  const struct {
    IndexOverflowCause cause;
    const char* informative;
  } cases[] = {
      {{IndexOverflowCause::kTargetFileLength,
        "admin\\users.php would be 49135 characters, more than the 22657 that can be written"},
       "admin\\users.php would be 49135 characters, more than the 22657 that can be written. The "
       "limit is the setting MaxTargetFileLength in the section Limits (0 for no limit)."},
      {{IndexOverflowCause::kPlaceholders,
        "the placeholder #V18# did not fit: one run holds at most 18 placeholders, %SelfPath% "
        "included"},
       "the placeholder #V18# did not fit: one run holds at most 18 placeholders, %SelfPath% "
       "included. The limit is the setting MaxPlaceholders in the section Limits (0 for no "
       "limit)."},
  };
  for (const auto& c : cases) {
    QtInteraction ui;
    SeenBox seen;
    QString informative;
    WhenModalOpens([&](QWidget* modal) {
      // Read before AnswerBox closes the box, and kept in a variable outside because the widget
      // may be gone once IndexOverflow returns.
      informative = qobject_cast<QMessageBox*>(modal)->informativeText();
      seen = AnswerBox(modal);
    });
    ui.IndexOverflow(c.cause);
    EXPECT_EQ(seen, (SeenBox{"Index Overflow", "Error", QMessageBox::NoIcon}));
    EXPECT_EQ(informative.toStdString(), c.informative);
  }
}

TEST(QtInteraction, AsksAboutAnExistingFileInItsBox) {
  QtInteraction ui;
  // Queued before AskUser, which waits for an answer. The box and its button are found by object
  // name, so the wording shown can change without breaking the test.
  OnModal("existingFileBox", [](QWidget* modal) {
    modal->findChild<QPushButton*>("replaceButton")->click();
  });
  ExistingFileQuestion question("/site\\a.php", "/addon\\files\\a.php");
  // The replace button must come back as kReplace.
  EXPECT_EQ(AskUser(ui, question), ExistingFileAnswer::kReplace);
}

}  // namespace
