#include "variables/Prompt.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "qt/QtText.h"
#include "ui/BreakingLabel.h"
#include "ui/Centering.h"
#include "ui/DialogSize.h"
#include "ui/FrameClose.h"
#include "ui/SingleWindow.h"
#include "ui/Twips.h"
#include "ui/WindowCaption.h"
#include "ui/WindowFlags.h"

namespace {

// In twips (ui/Twips.h): the default client area and the narrowest width of a button.
constexpr int kClientWidth = 4560;
constexpr int kClientHeight = 2388;
constexpr int kButtonWidth = 1452;

}  // namespace

Prompt::Prompt() : QDialog(nullptr, FixedDialogFlags()) {
  setObjectName("Prompt");
  CenterWhenShown(this);
  setModal(true);

  // The frame has no caption; its bold face, in the desktop's font, is its message's.
  grpMsg_ = new QGroupBox(this);
  grpMsg_->setObjectName("grpMsg");
  QFont bold;
  bold.setBold(true);
  grpMsg_->setFont(bold);

  // A message is never markup; a long variable name in it wraps instead of running off.
  lblMsg_ = new BreakingLabel(grpMsg_);
  lblMsg_->setObjectName("lblMsg");
  lblMsg_->setMinimumWidth(1);  // it breaks a long name, so its width is the window's
  auto* inFrame = new QVBoxLayout(grpMsg_);
  inFrame->addWidget(lblMsg_, 1);

  tbVal_ = new QLineEdit(this);
  tbVal_->setObjectName("tbVal");
  tbVal_->setAccessibleName("Value");
  // Qt's default limit of 32767 characters would cut a longer value short without a word.
  tbVal_->setMaxLength(std::numeric_limits<int>::max());

  btnOK_ = new QPushButton("&OK", this);
  btnOK_->setObjectName("btnOK");
  btnOK_->setDefault(true);

  btnCancel_ = new QPushButton("&Cancel", this);
  btnCancel_->setObjectName("btnCancel");

  // The frame with the message, the field under it, the two buttons centred below.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {btnOK_, btnCancel_}) {
    button->setMinimumWidth(
        std::max(TwipsToPixels(kButtonWidth, this), button->minimumSizeHint().width()));
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grpMsg_, 1);
  layout->addWidget(tbVal_);
  layout->addLayout(buttons);
  FixDialogSize(this, TwipsSize(kClientWidth, kClientHeight, this));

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
  FixDialogSize(this, TwipsSize(kClientWidth, kClientHeight, this));  // higher for a long name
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
