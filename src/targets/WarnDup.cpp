#include "targets/WarnDup.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "qt/QtText.h"
#include "ui/BreakingLabel.h"
#include "ui/Centering.h"
#include "ui/FrameClose.h"
#include "ui/MessageBoxes.h"
#include "ui/SingleWindow.h"
#include "ui/Twips.h"
#include "ui/WindowFlags.h"

namespace {

// Room left on the screen for the window manager's frame around the window.
constexpr int kFrameRoomPixels = 64;

}  // namespace

WarnDup::WarnDup(QWidget* parent)
    : QDialog(parent, CaptionOnlyDialogFlags()) {
  setObjectName("WarnDup");
  CenterWhenShown(this);
  setWindowTitle("Possible Duplication");
  // The layout in twips is drawn for 8-point text; both scale with the logical DPI, so the
  // instruction text fits its label on any screen.
  QFont font = this->font();
  font.setPointSize(8);
  setFont(font);

  lblInst_ = new BreakingLabel(this);
  lblInst_->setObjectName("lblInst");

  label1_ = new QLabel("< Duplicated Code >", this);
  label1_->setObjectName("Label1");
  label1_->setTextFormat(Qt::PlainText);

  tbInsTxt_ = new QPlainTextEdit(this);
  tbInsTxt_->setObjectName("tbInsTxt");
  tbInsTxt_->setReadOnly(true);
  tbInsTxt_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  tbInsTxt_->setLineWrapMode(QPlainTextEdit::NoWrap);
  tbInsTxt_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tbInsTxt_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tbInsTxt_->setTabChangesFocus(true);

  btnProceed_ = new QPushButton("Proceed", this);
  btnProceed_->setObjectName("btnProceed");
  btnProceed_->setDefault(true);

  btnSkip_ = new QPushButton("Skip", this);
  btnSkip_->setObjectName("btnSkip");

  btnQuit_ = new QPushButton("Quit", this);
  btnQuit_->setObjectName("btnQuit");

  FitInstruction();  // the layout as drawn, for the empty label

  setTabOrder(tbInsTxt_, btnProceed_);
  setTabOrder(btnProceed_, btnSkip_);
  setTabOrder(btnSkip_, btnQuit_);

  connect(btnProceed_, &QPushButton::clicked, this, [this] { Choose(DupAnswer::kProceed); });
  connect(btnSkip_, &QPushButton::clicked, this, [this] { Choose(DupAnswer::kSkip); });
  connect(btnQuit_, &QPushButton::clicked, this, &WarnDup::OnQuit);
}

std::string WarnDup::InstructionText(const std::string& path, const std::string& where) {
  // Where the code was found tells a real copy from one behind other text on its line, such as
  // a comment, which the user may well want to insert after all.
  const std::string found = where.empty() ? "" : "\r\n\r\nThe code was " + where + ".";
  return "The file ( \"" + path +
         "\" ) already contains the code "
         "you are about to insert. You may be accidentally "
         "inserting the same code twice." +
         found +
         "\r\n\r\n"
         "* To insert the code anyway, click [Proceed]."
         "\r\n"
         "* To skip this insertion, click [Skip]."
         "\r\n"
         "* To quit the procedure, click [Quit].";
}

DupAnswer WarnDup::OpenDlg(const std::string& path, const std::string& insTxt,
                           const std::string& where) {
  result_ = DupAnswer::kQuit;
  closedThroughFrame_ = false;
  tbInsTxt_->setPlainText(ToQt(insTxt));
  lblInst_->setText(ToQt(InstructionText(path, where)));
  FitInstruction();
  tbInsTxt_->setFocus();
  exec();
  return result_;
}

void WarnDup::FitInstruction() {
  // The layout as drawn (client area 6600 x 4524 twips), everything below the label moved down
  // by what the label lacks.
  const QRect drawn = TwipsRect(120, 120, 6252, 1332, this);
  int grow = std::max(0, lblInst_->heightForWidth(drawn.width()) - drawn.height());
  // The buttons must stay on the screen, whatever a path's length; a path that long (thousands
  // of characters) loses its end rather than the window its buttons.
  if (const QScreen* shown = screen()) {
    const int room = shown->availableGeometry().height() - kFrameRoomPixels -
                     TwipsSize(6600, 4524, this).height();
    grow = std::min(grow, std::max(0, room));
  }
  lblInst_->setGeometry(drawn.adjusted(0, 0, 0, grow));
  label1_->setGeometry(TwipsRect(120, 1680, 6252, 252, this).translated(0, grow));
  tbInsTxt_->setGeometry(TwipsRect(120, 1920, 6252, 1812, this).translated(0, grow));
  btnProceed_->setGeometry(TwipsRect(1014, 3960, 1452, 372, this).translated(0, grow));
  btnSkip_->setGeometry(TwipsRect(2574, 3960, 1452, 372, this).translated(0, grow));
  btnQuit_->setGeometry(TwipsRect(4134, 3960, 1452, 372, this).translated(0, grow));
  setFixedSize(TwipsSize(6600, 4524, this) + QSize(0, grow));
}

void WarnDup::Choose(DupAnswer answer) {
  result_ = answer;
  hide();
}

void WarnDup::OnQuit() {
  if (AskCancelQuestion(this)) Choose(DupAnswer::kQuit);
}

void WarnDup::closeEvent(QCloseEvent* event) {
  const FrameClose answer = ConfirmFrameClose(this, event);
  if (answer == FrameClose::kRefused) return;
  if (answer == FrameClose::kConfirmed) closedThroughFrame_ = true;
  // Hiding here ends exec() whoever delivered the event; the answer stays Quit.
  hide();
}

DupAnswer ShowWarnDup(const std::string& path, const std::string& insTxt,
                      const std::string& where) {
  static SingleWindow<WarnDup> theWindow;
  return theWindow.Use([&](WarnDup& w) { return w.OpenDlg(path, insTxt, where); });
}
