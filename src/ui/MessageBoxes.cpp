#include "ui/MessageBoxes.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWidget>

#include "interpreter/UserInteraction.h"
#include "ui/QtText.h"
#include "ui/Twips.h"

namespace {

// Title bars draw their caption larger and bolder than the dialog text; 1.5 times the dialog
// font's width covers the usual title fonts of 9 to 11 points.
constexpr int kTitleFontPercent = 150;

// The window menu icon and the minimize, maximize and close buttons, about a quarter inch each,
// and the caption's margins.
constexpr int kTitleBarExtrasTwips = 4 * 360 + 480;

QMessageBox::Icon IconOf(int style) {
  switch (style) {
    case kMsgStop: return QMessageBox::Critical;
    case kMsgQuestionYesNo: return QMessageBox::Question;
    case kMsgExclamation: return QMessageBox::Warning;
    case kMsgInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

bool ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    int style) {
  QMessageBox box(IconOf(style), ToQt(title), ToQt(text), QMessageBox::NoButton, parent);
  box.setObjectName("msgBox");
  FitTitle(box);
  if (style == kMsgQuestionYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return true;
}

void FitTitle(QMessageBox& box) {
  // The box's grid takes a spacer as wide as the title needs across all its columns; QMessageBox
  // sizes itself from its layout, so a minimum width set on the box would be overridden.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(MessageBoxMinWidth(box.windowTitle(), &box), 0,
                                  QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

int MessageBoxMinWidth(const QString& title, const QWidget* box) {
  QFont font = box->font();
  font.setBold(true);
  const int titleWidth = QFontMetrics(font).horizontalAdvance(title) * kTitleFontPercent / 100;
  return titleWidth + TwipsToPixels(kTitleBarExtrasTwips, box);
}

bool AskCancelQuestion(QWidget* parent) {
  return ShowMessageBox(parent, kCancelQuestionText, kCancelQuestionTitle, kMsgQuestionYesNo);
}
