#include "variables/Prompt.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "qt/QtText.h"
#include "ui/BreakingLabel.h"
#include "ui/Centering.h"
#include "ui/FrameClose.h"
#include "ui/SingleWindow.h"
#include "ui/Twips.h"
#include "ui/WindowCaption.h"
#include "ui/WindowFlags.h"

Prompt::Prompt() : QDialog(nullptr, FixedDialogFlags()) {
  setObjectName("Prompt");
  CenterWhenShown(this);
  setModal(true);
  setFixedSize(TwipsSize(4560, 2388, this));

  frame1_ = new QGroupBox(this);
  frame1_->setObjectName("Frame1");
  QFont frameFont("MS Sans Serif");
  frameFont.setPointSizeF(7.8);
  frameFont.setBold(true);
  frame1_->setFont(frameFont);
  frame1_->setGeometry(TwipsRect(120, 120, 4332, 1212, this));

  // A message is never markup; a long variable name in it wraps instead of running off.
  lblMsg_ = new BreakingLabel(frame1_);
  lblMsg_->setObjectName("lblMsg");
  lblMsg_->setGeometry(TwipsRect(120, 240, 4092, 852, this));

  tbVal_ = new QLineEdit(this);
  tbVal_->setObjectName("tbVal");
  tbVal_->setAccessibleName("Value");
  // Qt's default limit of 32767 characters would cut a longer value short without a word.
  tbVal_->setMaxLength(std::numeric_limits<int>::max());
  // As drawn, but never lower than its text needs (some styles draw a taller frame).
  const QRect drawnVal = TwipsRect(120, 1440, 4332, 288, this);
  tbVal_->setGeometry(drawnVal.adjusted(
      0, 0, 0, std::max(0, tbVal_->minimumSizeHint().height() - drawnVal.height())));

  btnOK_ = new QPushButton("OK", this);
  btnOK_->setObjectName("btnOK");
  btnOK_->setGeometry(TwipsRect(774, 1920, 1452, 372, this));
  btnOK_->setDefault(true);

  btnCancel_ = new QPushButton("Cancel", this);
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setGeometry(TwipsRect(2334, 1920, 1452, 372, this));

  setTabOrder(tbVal_, btnOK_);
  setTabOrder(btnOK_, btnCancel_);

  connect(btnOK_, &QPushButton::clicked, this, [this] {
    ok_ = true;
    hide();
  });
  connect(btnCancel_, &QPushButton::clicked, this, [this] {
    ok_ = false;
    hide();
  });
}

bool Prompt::OpenDlg(const std::string& msg, const std::string& title,
                     const std::string& initVal) {
  ok_ = false;
  closedThroughFrame_ = false;
  SetLiteralWindowTitle(this, title);
  lblMsg_->setText(ShownText(msg));
  initVal_ = initVal;
  tbVal_->setText(ToQt(initVal));
  tbVal_->selectAll();  // typing replaces the whole value
  tbVal_->setFocus();
  exec();
  return ok_;
}

std::string Prompt::GetValue() const {
  // A value that was not edited is handed back byte for byte, whatever the field made of it.
  if (!tbVal_->isModified()) return initVal_;
  return FromQt(tbVal_->text());
}

bool Prompt::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) tbVal_->setFocus(Qt::ActiveWindowFocusReason);
  return QDialog::event(e);
}

void Prompt::keyPressEvent(QKeyEvent* e) {
  // No button answers Escape: the value is only given up through Cancel or the frame.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

void Prompt::closeEvent(QCloseEvent* e) {
  closedThroughFrame_ = IsFrameClose(e);
  ok_ = false;
  e->accept();
  // Hiding here ends exec() whoever delivered the event.
  hide();
}

std::optional<std::string> ShowPrompt(const std::string& msg, const std::string& title,
                                      const std::string& initVal) {
  static SingleWindow<Prompt> theWindow;
  return theWindow.Use([&](Prompt& w) -> std::optional<std::string> {
    if (!w.OpenDlg(msg, title, initVal)) return std::nullopt;
    return w.GetValue();
  });
}
