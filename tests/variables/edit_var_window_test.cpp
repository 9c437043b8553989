/*
 * Drives the real variables window from inside its own modal loop and checks what the user sees
 * and what the caller gets back. Open fills the list, leaves a step to be run on the window and
 * then shows it; the step presses keys and clicks, and has to close the window or the call doesn't
 * return. A prompt or question is modal as well, so its answer is set up before the action that
 * opens it. The result is true after OK and false after a cancel or a close. The window outlives a
 * single opening, which is why several tests open it twice.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <string>

#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"
#include "support/ModalSteps.h"
#include "ui/Twips.h"
#include "variables/EditVar.h"
#include "variables/MemorySettingsStore.h"
#include "variables/VariableList.h"

namespace {

// Sent to whatever has the focus, as a real key would be, so a widget of the application must have
// it. A test that needs another target moves the focus first.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }

// Reads the cells of the view, not the VariableList behind it, so the tests can tell a stale
// display from a wrong value. A variable without a value comes out as "#B#=".
QStringList Rows(QWidget* w) {
  auto* view = Child<QTreeWidget>(w, "lvVarList");
  QStringList rows;
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    rows << view->topLevelItem(i)->text(0) + "=" + view->topLevelItem(i)->text(1);
  }
  return rows;
}

void Click(QWidget* w, const char* name) {
  QTest::mouseClick(Child<QWidget>(w, name), Qt::LeftButton);
}

// Answers the cancel question with Yes or No, checking that it is the cancel question.
void AnswerCancelQuestion(bool yes) {
  // Must be called before the click or close that raises the question, because that action returns
  // only after the answer. Each question needs its own call.
  OnModal("msgBox", [yes](QWidget* w) {
    EXPECT_EQ(AnswerBox(w, yes ? QMessageBox::Yes : QMessageBox::No), kCancelQuestion);
  });
}

class EditVarWindowTest : public ::testing::Test {
 protected:
  // `act` runs while ShowEditVar is still waiting, so it may capture locals of the test by
  // reference. The list is filled anew each time, and values edited in an earlier opening don't
  // stay in it.
  bool Open(const std::string& argList, std::function<void(QWidget*)> act,
            const std::string& title = "Setup") {
    list_.Fill(argList);
    OnModal("EditVar", std::move(act));
    return ShowEditVar(title, list_);
  }

  PlaceholderTable ph_;
  MemorySettingsStore settings_;
  // Declared last because it is built from the two stores above; members are built in the order of
  // their declaration.
  VariableList list_{ph_, settings_};
};

TEST_F(EditVarWindowTest, LayoutCaptionAndTexts) {
  // #B# gets no value on purpose: it must still have its row, with an empty cell.
  ph_.SetPlaceholder("#A#", "a");
  const bool ok = Open("#A#, #B#", [](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Setup");
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The default size is the least (the layout's own invariants are checked with every
    // window's); it can be made larger.
    EXPECT_EQ(w->size(), TwipsSize(5484, 3540, w));
    EXPECT_EQ(w->minimumSize(), TwipsSize(5484, 3540, w));
    EXPECT_GT(w->maximumSize().width(), w->width());
    EXPECT_GT(w->maximumSize().height(), w->height());

    // The arrangement: the list on the left, the buttons down the right in their order,
    // the check box below them, its caption on two lines.
    const auto at = [w](const char* name) { return Child<QWidget>(w, name)->geometry(); };
    // All four start right of the list and on one common left edge; the checks after the loop then
    // give their order from top to bottom.
    for (const char* name : {"btnEdit", "btnOK", "btnCancel", "cbDefaults"}) {
      EXPECT_LT(at("lvVarList").right(), at(name).left()) << name;
      EXPECT_EQ(at(name).left(), at("btnEdit").left()) << name;
    }
    EXPECT_LT(at("btnEdit").bottom(), at("btnOK").top());
    EXPECT_LT(at("btnOK").bottom(), at("btnCancel").top());
    EXPECT_LT(at("btnCancel").bottom(), at("cbDefaults").top());
    EXPECT_LE(at("lvVarList").top(), at("btnEdit").top());
    EXPECT_GT(at("lvVarList").bottom(), at("cbDefaults").bottom());
    const QFontMetrics boxFont(Child<QWidget>(w, "cbDefaults")->font());
    // Room for two lines of text in the box's own font, whatever that font is on the machine.
    EXPECT_GE(at("cbDefaults").height(), 2 * boxFont.lineSpacing());
    auto* view = Child<QTreeWidget>(w, "lvVarList");
    EXPECT_EQ(view->headerItem()->text(0), "Variables");
    EXPECT_EQ(view->headerItem()->text(1), "Value");
    // The names' column as wide as its header needs here; the values take the rest.
    EXPECT_EQ(view->columnWidth(0), view->header()->sectionSizeHint(0));
    // Together exactly the visible width: no gap on the right and nothing to scroll sideways.
    EXPECT_EQ(view->columnWidth(0) + view->columnWidth(1), view->viewport()->width());
    EXPECT_EQ(Rows(w), QStringList({"#A#=a", "#B#="}));
    EXPECT_EQ(view->currentItem(), view->topLevelItem(0));
    EXPECT_TRUE(view->topLevelItem(0)->isSelected());

    auto* edit = Child<QPushButton>(w, "btnEdit");
    EXPECT_EQ(edit->text(), "&Edit");
    EXPECT_TRUE(edit->isDefault());
    EXPECT_EQ(Child<QPushButton>(w, "btnOK")->text(), "&OK");
    EXPECT_EQ(Child<QPushButton>(w, "btnCancel")->text(), "&Cancel");
    auto* box = Child<QCheckBox>(w, "cbDefaults");
    EXPECT_EQ(box->text(), "Use &Default Values");
    EXPECT_FALSE(box->isChecked());

    // The list has the focus at once, which is what lets Enter and Space work right after opening.
    EXPECT_EQ(QApplication::focusWidget(), view);
    // Five presses go round once: the list is the start and also the last stop.
    for (const char* next : {"btnEdit", "btnOK", "btnCancel", "cbDefaults", "lvVarList"}) {
      Press(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(w, next)) << next;
    }
    Click(w, "btnOK");
  });
  EXPECT_TRUE(ok);
}

// What the tooltip over a cell of the list shows, as plain text; "<none>" when none opens.
QString ToolTipOver(QTreeWidget* view, int row, int column) {
  // A tooltip doesn't vanish at once when told to hide. Without the wait, the text of the cell
  // asked before could be taken for this one's; "<stuck>" makes that case visible in the
  // comparison.
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("<stuck>");
  const QRect cell = view->visualRect(view->model()->index(row, column));
  // visualRect counts from the viewport, so the event goes to the viewport and not to the tree
  // itself, with the same point once in local and once in screen coordinates.
  QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view->viewport(), &help);
  if (!QToolTip::isVisible()) return QStringLiteral("<none>");
  QTextDocument shown;
  // Read as rich text and turned back into plain text. A value with <b> in it comes back unchanged
  // only if the window escaped it for the tooltip.
  shown.setHtml(QToolTip::text());
  return shown.toPlainText();
}

TEST_F(EditVarWindowTest, ColumnsShareTheWidthAndCutTextsShowWholeInATooltip) {
  // Too long for its column, and with markup in it, so it tests the cut text and the escaping at
  // once.
  const std::string longValue =
      "Get our newsletter: news of the shop, offers and <b>events</b>, every week";
  const std::string longName = "#" + std::string(60, 'N') + "#";
  ph_.SetPlaceholder("#FormTitle#", longValue);
  ph_.SetPlaceholder(longName, "x");
  EXPECT_TRUE(Open("#FormTitle#, #Empty#", [&](QWidget* w) {
    auto* view = Child<QTreeWidget>(w, "lvVarList");
    const QFontMetrics metrics(view->font());
    // The longest name is seen whole, and the values take all the width that is left.
    EXPECT_GT(view->columnWidth(0), metrics.horizontalAdvance("#FormTitle#"));
    EXPECT_LT(view->columnWidth(0), view->viewport()->width() / 2);
    EXPECT_EQ(view->columnWidth(0) + view->columnWidth(1), view->viewport()->width());
    EXPECT_EQ(ToolTipOver(view, 0, 1), QString::fromStdString(longValue));
    EXPECT_EQ(ToolTipOver(view, 0, 0), "#FormTitle#");
    EXPECT_EQ(ToolTipOver(view, 1, 1), "<none>");  // an empty value
    // A value changed in the prompt has its tooltip changed too.
    OnModal("Prompt", [](QWidget*) {
      Type("short");
      Press(Qt::Key_Return);
    });
    // Returns after the prompt has closed, so the tooltip can be asked for right away.
    Press(Qt::Key_Return);
    EXPECT_EQ(ToolTipOver(view, 0, 1), "short");
    Click(w, "btnOK");
  }));
  // A very long name takes half the list at most; the values keep the other half.
  EXPECT_TRUE(Open(longName + ", #FormTitle#", [&](QWidget* w) {
    auto* view = Child<QTreeWidget>(w, "lvVarList");
    EXPECT_LE(view->columnWidth(0), view->width() / 2);
    EXPECT_EQ(view->columnWidth(0) + view->columnWidth(1), view->viewport()->width());
    EXPECT_EQ(ToolTipOver(view, 0, 0), QString::fromStdString(longName));
    Click(w, "btnOK");
  }));
}

// Made larger to read long values, the window gives the width to the values and keeps its size
// at the next opening, also after a close through its frame made it anew.
TEST_F(EditVarWindowTest, AWindowMadeLargerKeepsItsSize) {
  // Long enough that the user would want a wider column.
  ph_.SetPlaceholder("#A#", std::string(200, 'v'));
  QSize larger;
  QPointer<QWidget> first;
  EXPECT_FALSE(Open("#A#", [&](QWidget* w) {
    first = w;
    auto* view = Child<QTreeWidget>(w, "lvVarList");
    const int values = view->columnWidth(1);
    // Taken from the current size and not from fixed numbers, so it is larger whatever the
    // screen's resolution makes of the twips.
    larger = w->size() + QSize(200, 100);
    w->resize(larger);
    EXPECT_EQ(w->size(), larger);
    EXPECT_GT(view->columnWidth(1), values);
    EXPECT_EQ(view->columnWidth(0) + view->columnWidth(1), view->viewport()->width());
    AnswerCancelQuestion(true);
    // Closing through the frame destroys the window, so the size found at the next opening can't
    // come from the old widget.
    SendFrameClose(w);
  }));
  // A QPointer becomes null when its object is destroyed; this proves that the second opening has
  // a new window.
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(Open("#A#", [&](QWidget* w) {
    EXPECT_EQ(w->size(), larger);
    Click(w, "btnOK");
  }));
}

TEST_F(EditVarWindowTest, EmptyTitleGivesAnEmptyCaption) {
  EXPECT_TRUE(Open("#A#", [](QWidget* w) {
    // Qt shows the application's name for an empty caption; a blank one is shown as empty.
    EXPECT_EQ(w->windowHandle()->title(), " ");
    Click(w, "btnOK");
  }, ""));
}

TEST_F(EditVarWindowTest, EveryWayOfStartingTheEditOpensThePromptForTheSelectedRow) {
  struct Case {
    const char* what;
    std::function<void(QWidget*)> start;
    // The row that `start` leaves selected, and so the one the prompt must be about.
    int row;
  };
  const auto doubleClickRow = [](int row) {
    // The row is captured by value, because the returned function is called long after this one
    // has ended.
    return [row](QWidget* w) {
      auto* view = Child<QTreeWidget>(w, "lvVarList");
      // In the viewport's coordinates, so both clicks go there.
      const QRect rect = view->visualItemRect(view->topLevelItem(row));
      // The first click of a double-click selects the row.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };
  };
  const Case cases[] = {
      {"Enter right after opening", [](QWidget*) { Press(Qt::Key_Return); }, 0},
      {"Space", [](QWidget*) { Press(Qt::Key_Space); }, 0},
      {"Space after Down",
       [](QWidget*) {
         Press(Qt::Key_Down);
         Press(Qt::Key_Space);
       },
       1},
      {"double-click", doubleClickRow(1), 1},
      {"Alt+E", [](QWidget*) { Press(Qt::Key_E, Qt::AltModifier); }, 0},
      {"Alt+E from the check box",
       [](QWidget* w) {
         // An access key works from anywhere in the window, and moving the focus away must not
         // lose the selected row.
         Child<QWidget>(w, "cbDefaults")->setFocus();
         Press(Qt::Key_E, Qt::AltModifier);
       },
       0},
      {"the Edit button", [](QWidget* w) { Click(w, "btnEdit"); }, 0},
  };
  for (const Case& c : cases) {
    // Put back in every round, so each case starts from the same two values whatever the one
    // before has left.
    ph_.SetPlaceholder("#A#", "a");
    ph_.SetPlaceholder("#B#", "b");
    const bool ok = Open("#A#, #B#", [&](QWidget* w) {
      const std::string name = c.row == 0 ? "#A#" : "#B#";
      // Set by the prompt's step. Some ways open the prompt only later, and the rows may be
      // compared only after it has been there.
      bool prompted = false;
      OnModal("Prompt", [&](QWidget* prompt) {
        prompted = true;
        EXPECT_EQ(prompt->windowTitle().toStdString(), "< " + name + " >") << c.what;
        EXPECT_EQ(Child<QLabel>(prompt, "lblMsg")->text().toStdString(),
                  "Edit \"" + name + "\"");
        EXPECT_EQ(Child<QLineEdit>(prompt, "tbVal")->text(), c.row == 0 ? "a" : "b");
        // Nothing is deleted first, yet the result is "new" and not "anew": the prompt must open
        // with its old text selected.
        Type("new");
        Press(Qt::Key_Return);
      });
      c.start(w);
      // An access key clicks its button a moment later, as a visible press.
      EXPECT_TRUE(QTest::qWaitFor([&] { return prompted; })) << c.what;
      // Only the edited row may differ. For row 1 that is "#A#=a" and "#B#=new".
      QStringList expected = {"#A#=a", "#B#=b"};
      expected[c.row] = QString::fromStdString(name + "=new");
      EXPECT_EQ(Rows(w), expected) << c.what;
      Click(w, "btnOK");
    });
    EXPECT_TRUE(ok) << c.what;
    // The edit has to reach the list itself, since that is what the caller reads after OK.
    EXPECT_EQ(list_.rows()[static_cast<std::size_t>(c.row)].value, "new") << c.what;
  }
}

TEST_F(EditVarWindowTest, CancelledPromptLeavesTheRowAlone) {
  ph_.SetPlaceholder("#A#", "a");
  EXPECT_TRUE(Open("#A#", [](QWidget* w) {
    OnModal("Prompt", [](QWidget* prompt) {
      Type("new");
      Click(prompt, "btnCancel");
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(Rows(w), QStringList({"#A#=a"}));
    Click(w, "btnOK");
  }));
  // Neither the view nor the list may have taken the text typed before the cancel.
  EXPECT_EQ(list_.rows()[0].value, "a");
}

TEST_F(EditVarWindowTest, EmptyListOpensNoPrompt) {
  EXPECT_TRUE(Open("", [](QWidget* w) {
    // On guard until the step ends, so every try below is covered.
    ModalForbidden noPrompt("Prompt");
    auto* view = Child<QTreeWidget>(w, "lvVarList");
    Press(Qt::Key_Return);
    Press(Qt::Key_Space);
    Press(Qt::Key_E, Qt::AltModifier);
    // The access key clicks the button once its press has been shown.
    auto* edit = Child<QPushButton>(w, "btnEdit");
    // The button is down while its press is shown and clicks on release. Going on too early would
    // let that click come after the checks.
    EXPECT_TRUE(QTest::qWaitFor([edit] { return !edit->isDown(); }));
    // With no rows there is no cell to aim at; the point is just somewhere in the empty area.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Click(w, "btnEdit");
    EXPECT_EQ(Rows(w), QStringList());
    // OK still works with nothing to edit and counts as going on.
    Click(w, "btnOK");
  }));
}

TEST_F(EditVarWindowTest, CancelAsksFirst) {
  ph_.SetPlaceholder("#A#", "a");
  // No keeps the window open with its rows; a later OK goes on normally.
  EXPECT_TRUE(Open("#A#", [](QWidget* w) {
    // After this No the window must be as it was, and the OK that follows must not be taken for a
    // cancel.
    AnswerCancelQuestion(false);
    Click(w, "btnCancel");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Rows(w), QStringList({"#A#=a"}));
    Click(w, "btnOK");
  }));
  EXPECT_FALSE(Open("#A#", [](QWidget* w) {
    AnswerCancelQuestion(true);
    Click(w, "btnCancel");
  }));
}

TEST_F(EditVarWindowTest, EscapeDoesNothing) {
  EXPECT_TRUE(Open("#A#", [](QWidget* w) {
    ModalForbidden noQuestion("msgBox");
    Press(Qt::Key_Escape);
    // Tried from the list and again from a button, since the key first goes to the widget with the
    // focus. Qt dialogs close on Escape by default, so this has to be prevented.
    Child<QWidget>(w, "btnOK")->setFocus();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    Click(w, "btnOK");
  }));
}

TEST_F(EditVarWindowTest, CloseThroughTheFrameAsksAndDestroysTheWindow) {
  QPointer<QWidget> first;
  EXPECT_FALSE(Open("#A#", [&](QWidget* w) {
    first = w;
    // Two closes in one opening: the first is refused and changes nothing, the second goes
    // through. Each has its own answer set up just before.
    AnswerCancelQuestion(false);
    SendFrameClose(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Rows(w), QStringList({"#A#="}));
    AnswerCancelQuestion(true);
    SendFrameClose(w);
  }));
  // Unlike OK and Cancel, which keep the window for the next time, this close destroys it.
  EXPECT_TRUE(first.isNull());

  // The next opening has to make a new window, with the rows of the new list and none of the old.
  EXPECT_TRUE(Open("#B#", [](QWidget* w) {
    EXPECT_EQ(Rows(w), QStringList({"#B#="}));
    Click(w, "btnOK");
  }));
}

// Here the program calls close(), not the user through the frame. Open still gives false, so the
// caller doesn't go on, but no question appears and the window stays alive.
TEST_F(EditVarWindowTest, CloseForAnotherReasonAsksNothingAndKeepsTheWindow) {
  QPointer<QWidget> first;
  EXPECT_FALSE(Open("#A#", [&](QWidget* w) {
    first = w;
    ModalForbidden noQuestion("msgBox");
    w->close();
  }));
  EXPECT_FALSE(first.isNull());
}

TEST_F(EditVarWindowTest, OkAndCancelKeepTheOneWindow) {
  QPointer<QWidget> first;
  EXPECT_TRUE(Open("#A#", [&](QWidget* w) {
    first = w;
    Click(w, "btnOK");
  }));
  EXPECT_FALSE(Open("#A#", [&](QWidget* w) {
    // The same object again: a pointer to the window stays valid across openings that end with OK
    // or Cancel.
    EXPECT_EQ(w, first.data());
    AnswerCancelQuestion(true);
    Click(w, "btnCancel");
  }));
  EXPECT_FALSE(first.isNull());
}

TEST_F(EditVarWindowTest, CheckBoxSwitchesTheValuesByMouseAndKeyboard) {
  ph_.SetPlaceholder("#V#", "y");
  // The stored value x differs from the placeholder's y, so each row shows where its value came
  // from: x with the box unchecked, y with it checked.
  settings_.Write("Variables", "#V#", "x");
  EXPECT_TRUE(Open("#V#", [this](QWidget* w) {
    EXPECT_EQ(Rows(w), QStringList({"#V#=x"}));
    Click(w, "cbDefaults");
    EXPECT_EQ(Rows(w), QStringList({"#V#=y"}));
    // Showing the defaults must not overwrite the stored value, or unchecking the box couldn't
    // bring it back.
    EXPECT_EQ(settings_.Read("Variables", "#V#", ""), "x");
    Child<QWidget>(w, "cbDefaults")->setFocus();
    Press(Qt::Key_Space);
    EXPECT_EQ(Rows(w), QStringList({"#V#=x"}));
    Press(Qt::Key_Space);
    EXPECT_EQ(Rows(w), QStringList({"#V#=y"}));
    Click(w, "btnOK");
  }));
  // The last press left the box checked, and the list still knows it after the window has closed.
  EXPECT_TRUE(list_.useDefaults());

  // The next opening starts unchecked with the list filled afresh.
  EXPECT_TRUE(Open("#V#", [](QWidget* w) {
    // The one window is used again, so its box has to be cleared at each opening, or it wouldn't
    // match the freshly filled list.
    EXPECT_FALSE(Child<QCheckBox>(w, "cbDefaults")->isChecked());
    EXPECT_EQ(Rows(w), QStringList({"#V#=x"}));
    Click(w, "btnOK");
  }));
}

TEST_F(EditVarWindowTest, FailureOfTheStoreEndsTheOpeningAndIsRaised) {
  class FailingStore : public MemorySettingsStore {
   public:
    // Only writing fails; reading is inherited, so the list can be filled as usual.
    void Write(const std::string&, const std::string&, const std::string&) override {
      throw PlatformError("Settings", "disk full", -1);
    }
  };
  FailingStore failing;
  VariableList list(ph_, failing);
  list.Fill("#A#");
  // Stands outside the try below, so the store's failure has to come later, while the window is
  // open.
  list.SetValue(0, "typed");
  QPointer<QWidget> window;
  // Set up by hand because Open works with the fixture's list and not with the one on the failing
  // store. The step doesn't close the window: the failure has to end the opening.
  OnModal("EditVar", [&](QWidget* w) {
    window = w;
    Click(w, "cbDefaults");
  });
  try {
    // Qt doesn't let exceptions pass through its event handling, so the error from the check box
    // has to be carried out of the modal loop and raised again here.
    ShowEditVar("Setup", list);
    FAIL() << "no failure raised";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.description(), "disk full");
  }
  // The window is hidden, not destroyed, and this has to be sure before the pointer is used.
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
