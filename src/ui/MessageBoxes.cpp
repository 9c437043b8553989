#include "ui/MessageBoxes.h"

#include <QMessageBox>
#include <QWidget>

#include "interpreter/UserInteraction.h"
#include "ui/QtText.h"

namespace {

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
  if (style == kMsgQuestionYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return true;
}

bool AskCancelQuestion(QWidget* parent) {
  return ShowMessageBox(parent, kCancelQuestionText, kCancelQuestionTitle, kMsgQuestionYesNo);
}
