#include "ui/MessageBoxes.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

#include "interpreter/UserInteraction.h"
#include "qt/QtText.h"
#include "ui/Twips.h"

namespace {

// Title bars draw their caption larger and bolder than the dialog text; 1.5 times the dialog
// font's width covers the usual title fonts of 9 to 11 points.
constexpr int kTitleFontPercent = 150;

// The window menu icon and the minimize, maximize and close buttons, about a quarter inch each,
// and the caption's margins.
constexpr int kTitleBarExtrasTwips = 4 * 360 + 480;

QMessageBox::Icon IconOf(int style) {
  switch (style & ~kMsgDefaultNo) {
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
  return ShowMessageBox(parent, text, title, style, std::string());
}

bool ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title, int style,
                    const std::string& detail) {
  QMessageBox box(IconOf(style), ShownText(title), ShownText(text), QMessageBox::NoButton,
                  parent);
  box.setObjectName("msgBox");
  if (!detail.empty()) box.setInformativeText(ShownText(detail));
  FitTitle(box);
  if (IsQuestionStyle(style)) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton((style & kMsgDefaultNo) != 0 ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }
  box.setStandardButtons(QMessageBox::Ok);
  // Yes and No carry their access keys already.
  box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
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
