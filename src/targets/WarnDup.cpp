#include "targets/WarnDup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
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

// The client area as drawn, and the row below the buttons that holds the check box for the
// rest of the run.
constexpr int kClientWidth = 6600;
constexpr int kDrawnHeight = 4524;
constexpr int kForTheRestRow = 360;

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

  // Beside the code box's caption, so that the window keeps its drawn arrangement.
  lblFound_ = new QLabel(this);
  lblFound_->setObjectName("lblFound");
  lblFound_->setTextFormat(Qt::PlainText);
  lblFound_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  cbForTheRest_ = new QCheckBox("Do the same for the rest of this run", this);
  cbForTheRest_->setObjectName("cbForTheRest");

  tbInsTxt_->setAccessibleName("Duplicated code");
  lblInst_->setAccessibleName("Instruction");

  FitInstruction();  // the layout as drawn, for the empty label

  setTabOrder(tbInsTxt_, btnProceed_);
  setTabOrder(btnProceed_, btnSkip_);
  setTabOrder(btnSkip_, btnQuit_);
  setTabOrder(btnQuit_, cbForTheRest_);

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

std::string WarnDup::FoundSoFarText(int foundSoFar) {
  return "Duplicate " + std::to_string(foundSoFar) + " of those found so far in this run";
}

bool WarnDup::sameForTheRest() const { return cbForTheRest_->isChecked(); }

DupAnswer WarnDup::OpenDlg(const std::string& path, const std::string& insTxt,
                           const std::string& where, int foundSoFar) {
  lblFound_->setText(foundSoFar > 0 ? ToQt(FoundSoFarText(foundSoFar)) : QString());
  result_ = DupAnswer::kQuit;
  cbForTheRest_->setChecked(false);
  closedThroughFrame_ = false;
  tbInsTxt_->setPlainText(ShownText(insTxt));
  lblInst_->setText(ShownText(InstructionText(path, where)));
  FitInstruction();
  tbInsTxt_->setFocus();
  exec();
  return result_;
}

void WarnDup::FitInstruction() {
  // The layout as drawn (client area 6600 x 4524 twips, and a row for the check box), everything
  // below the label moved down by what the label lacks.
  const QRect drawn = TwipsRect(120, 120, 6252, 1332, this);
  int grow = std::max(0, lblInst_->heightForWidth(drawn.width()) - drawn.height());
  // The buttons must stay on the screen, whatever a path's length; a path that long (thousands
  // of characters) loses its end rather than the window its buttons. On a screen lower than the
  // drawn window (a small one at a large scale) the code box gives up height, down to a few
  // lines, so that the title bar and the buttons stay on it.
  const QRect codeBox = TwipsRect(120, 1920, 6252, 1812, this);
  int shrink = 0;
  if (const QScreen* shown = screen()) {
    const int room = shown->availableGeometry().height() - kFrameRoomPixels -
                     TwipsSize(kClientWidth, kDrawnHeight + kForTheRestRow, this).height();
    grow = std::min(grow, std::max(0, room));
    const int fewestLines = 4 * tbInsTxt_->fontMetrics().lineSpacing() +
                            tbInsTxt_->horizontalScrollBar()->sizeHint().height();
    if (room < 0) shrink = std::clamp(-room, 0, std::max(0, codeBox.height() - fewestLines));
  }
  const int below = grow - shrink;  // how far the controls under the code box move
  lblInst_->setGeometry(drawn.adjusted(0, 0, 0, grow));
  // The caption ends where the code box begins (drawn 12 twips into it), and the count of
  // duplicates takes the rest of its row.
  const QRect caption = TwipsRect(120, 1680, 6252, 240, this).translated(0, grow);
  const int captionWidth = std::min(caption.width() / 2, label1_->sizeHint().width());
  label1_->setGeometry(caption.adjusted(0, 0, captionWidth - caption.width(), 0));
  lblFound_->setGeometry(caption.adjusted(captionWidth + TwipsToPixels(120, this), 0, 0, 0));
  tbInsTxt_->setGeometry(codeBox.translated(0, grow).adjusted(0, 0, 0, -shrink));
  btnProceed_->setGeometry(TwipsRect(1014, 3960, 1452, 372, this).translated(0, below));
  btnSkip_->setGeometry(TwipsRect(2574, 3960, 1452, 372, this).translated(0, below));
  btnQuit_->setGeometry(TwipsRect(4134, 3960, 1452, 372, this).translated(0, below));
  const QSize box = cbForTheRest_->sizeHint();
  cbForTheRest_->setGeometry(QRect(TwipsToPixels(1014, this), TwipsToPixels(4380, this),
                                   std::max(box.width(), TwipsToPixels(4572, this)),
                                   box.height())
                                 .translated(0, below));
  setFixedSize(TwipsSize(kClientWidth, kDrawnHeight + kForTheRestRow, this) + QSize(0, below));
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

namespace {

SingleWindow<WarnDup>& TheWarnDup() {
  static SingleWindow<WarnDup> theWindow;
  return theWindow;
}

}  // namespace

DupAnswer ShowWarnDup(const std::string& path, const std::string& insTxt,
                      const std::string& where) {
  return TheWarnDup().Use([&](WarnDup& w) { return w.OpenDlg(path, insTxt, where); });
}

DupWarningAnswer ShowRunWarnDup(const std::string& path, const std::string& insTxt,
                                const std::string& where, int foundSoFar) {
  return TheWarnDup().Use([&](WarnDup& w) {
    const DupAnswer answer = w.OpenDlg(path, insTxt, where, foundSoFar);
    return DupWarningAnswer{answer, w.sameForTheRest()};
  });
}
