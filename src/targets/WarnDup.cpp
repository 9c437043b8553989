#include "targets/WarnDup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/QtText.h"
#include "ui/BreakingLabel.h"
#include "ui/Centering.h"
#include "ui/DialogSize.h"
#include "ui/FrameClose.h"
#include "ui/MessageBoxes.h"
#include "ui/SingleWindow.h"
#include "ui/Twips.h"
#include "ui/WindowFlags.h"

namespace {

// In twips (ui/Twips.h): the default client area, which holds the instruction, the code box and
// the buttons, and the row below the buttons for the check box for the rest of the run.
constexpr int kClientWidth = 6600;
constexpr int kClientHeight = 4524;
constexpr int kForTheRestRow = 360;
// The narrowest width of each of the three buttons, in twips.
constexpr int kButtonWidth = 1452;
// The code box's default height in twips, and the lines it keeps on a low screen.
constexpr int kDefaultCodeHeight = 1812;
constexpr int kFewestCodeLines = 3;

}  // namespace

WarnDup::WarnDup(QWidget* parent)
    : QDialog(parent, CaptionOnlyDialogFlags()) {
  setObjectName("WarnDup");
  CenterWhenShown(this);
  setWindowTitle("Possible Duplication");

  lblInstruction_ = new BreakingLabel(this);
  lblInstruction_->setObjectName("lblInstruction");

  lblDupCode_ = new QLabel("< Duplicated Code >", this);
  lblDupCode_->setObjectName("lblDupCode");
  lblDupCode_->setTextFormat(Qt::PlainText);

  tbInsTxt_ = new QPlainTextEdit(this);
  tbInsTxt_->setObjectName("tbInsTxt");
  tbInsTxt_->setReadOnly(true);
  tbInsTxt_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  tbInsTxt_->setLineWrapMode(QPlainTextEdit::NoWrap);
  tbInsTxt_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tbInsTxt_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tbInsTxt_->setTabChangesFocus(true);

  btnProceed_ = new QPushButton("&Proceed", this);
  btnProceed_->setObjectName("btnProceed");
  btnProceed_->setDefault(true);

  btnSkip_ = new QPushButton("&Skip", this);
  btnSkip_->setObjectName("btnSkip");

  btnQuit_ = new QPushButton("&Quit", this);
  btnQuit_->setObjectName("btnQuit");

  // Beside the code box's caption, on a row that has room to spare, so that the count costs the
  // window no height.
  lblFound_ = new QLabel(this);
  lblFound_->setObjectName("lblFound");
  lblFound_->setTextFormat(Qt::PlainText);
  lblFound_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // In a large font it takes a second line rather than run under the caption.
  lblFound_->setWordWrap(true);

  cbForTheRest_ = new QCheckBox("&Do the same for the rest of this run", this);
  cbForTheRest_->setObjectName("cbForTheRest");

  tbInsTxt_->setAccessibleName("Duplicated code");
  // The instruction breaks a path anywhere it must, so its width is the window's.
  lblInstruction_->setMinimumWidth(1);

  // Top to bottom: the instruction, the code box's caption with the count beside it, the code
  // box, which takes whatever height is left, and the buttons, centred, with the check box under
  // them.
  tbInsTxt_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  auto* captionRow = new QHBoxLayout;
  captionRow->addWidget(lblDupCode_);
  captionRow->addWidget(lblFound_, 1);
  auto* buttons = new QGridLayout;
  buttons->setColumnStretch(0, 1);
  buttons->setColumnStretch(4, 1);
  for (QPushButton* button : {btnProceed_, btnSkip_, btnQuit_}) {
    button->setMinimumWidth(std::max(TwipsToPixels(kButtonWidth, this),
                                     button->minimumSizeHint().width()));
  }
  buttons->addWidget(btnProceed_, 0, 1);
  buttons->addWidget(btnSkip_, 0, 2);
  buttons->addWidget(btnQuit_, 0, 3);
  buttons->addWidget(cbForTheRest_, 1, 1, 1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInstruction_);
  layout->addLayout(captionRow);
  layout->addWidget(tbInsTxt_, 1);
  layout->addLayout(buttons);
  FitInstruction();  // the default size, for the empty label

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
  lblInstruction_->setText(ShownText(InstructionText(path, where)));
  FitInstruction();
  tbInsTxt_->setFocus();
  exec();
  return result_;
}

void WarnDup::FitInstruction() {
  // The default size, higher by what the instruction needs beyond it at that width (a long path),
  // the code box keeping its default height. On a screen too low for that the code box gives up
  // height, down to a few lines, and then the instruction its end: a path that long (thousands of
  // characters) loses its end rather than the window its buttons.
  const QSize defaultSize = TwipsSize(kClientWidth, kClientHeight + kForTheRestRow, this);
  lblInstruction_->setMaximumHeight(QWIDGETSIZE_MAX);
  lblInstruction_->setToolTip(QString());
  tbInsTxt_->setMinimumHeight(TwipsToPixels(kDefaultCodeHeight, this));
  QSize fixed = FixDialogSize(this, defaultSize);
  int lacking = layout()->totalMinimumHeightForWidth(fixed.width()) - fixed.height();
  if (lacking <= 0) return;
  tbInsTxt_->setMinimumHeight(kFewestCodeLines * tbInsTxt_->fontMetrics().lineSpacing() +
                              tbInsTxt_->horizontalScrollBar()->sizeHint().height() +
                              2 * tbInsTxt_->frameWidth());
  fixed = FixDialogSize(this, defaultSize);
  lacking = layout()->totalMinimumHeightForWidth(fixed.width()) - fixed.height();
  if (lacking <= 0) return;
  // Then wider, up to the screen's width: a large font wraps the instruction onto more lines
  // than the default width holds.
  const int room = ClientRoomOnScreen(this).width();
  for (int width = fixed.width(); width < room && lacking > 0;) {
    width = std::min(room, width + fontMetrics().averageCharWidth() * 8);
    fixed = FixDialogSize(this, QSize(width, defaultSize.height()));
    lacking = layout()->totalMinimumHeightForWidth(fixed.width()) - fixed.height();
  }
  if (lacking <= 0) return;
  const QMargins margins = layout()->contentsMargins();
  const int labelWidth = fixed.width() - margins.left() - margins.right();
  // Whole lines, and the whole text in the tip.
  const int line = lblInstruction_->fontMetrics().lineSpacing();
  const int kept = (lblInstruction_->heightForWidth(labelWidth) - lacking) / line * line;
  lblInstruction_->setMaximumHeight(std::max(line, kept));
  lblInstruction_->setToolTip(lblInstruction_->text());
  layout()->invalidate();
  layout()->activate();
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
