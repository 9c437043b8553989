// The program's own boxes for a run's orderly stops, as real widgets.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "app/QtInteraction.h"
#include "support/ModalSteps.h"

namespace {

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
      informative = qobject_cast<QMessageBox*>(modal)->informativeText();
      seen = AnswerBox(modal);
    });
    ui.IndexOverflow(c.cause);
    EXPECT_EQ(seen, (SeenBox{"Index Overflow", "Error", QMessageBox::NoIcon}));
    EXPECT_EQ(informative.toStdString(), c.informative);
  }
}

}  // namespace
