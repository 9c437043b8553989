#include "app/MessageBoxes.h"

#include <QMessageBox>
#include <QString>

#include "interpreter/UserInteraction.h"

namespace {

QString ToQt(const std::string& s) { return QString::fromLatin1(s.data(), s.size()); }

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
  return ShowMessageBox(parent, "Do you want to cancel the execution of the command files?",
                        "Want to cancel?", kMsgQuestionYesNo);
}
