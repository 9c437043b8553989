/*
 * Shows a diff as coloured text, either in a box of its own or in a modal window around that box.
 * SetDiff normalises the line ends and hands over the whole text; the highlighter attached to the
 * box's document then picks one format for each line from its first characters. ShowDiffWindow
 * builds the window on the stack, so the box, the buttons and the layout go with it when exec
 * returns.
 */
#include "ui/DiffText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "qt/QtText.h"
#include "ui/Centering.h"
#include "ui/DialogSize.h"
#include "ui/OnScreen.h"
#include "ui/Twips.h"

namespace {

// The diff window's default size in twips (ui/Twips.h): about 7 by 5 inches.
constexpr int kWindowWidth = 10080;
constexpr int kWindowHeight = 7200;

QTextCharFormat FormatOf(const QString& line, const QPalette& palette) {
  QTextCharFormat format;
  // Lightness runs from 0 to 255, so a text background in the lower half gets the paler tones.
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  // Tested before the single signs, which would otherwise match the file header lines too and
  // colour them as changes.
  if (line.startsWith(QLatin1String("+++")) || line.startsWith(QLatin1String("---"))) {
    format.setFontWeight(QFont::Bold);
  } else if (line.startsWith(QLatin1Char('+'))) {
    format.setForeground(dark ? QColor(120, 220, 120) : QColor(0, 120, 0));
  } else if (line.startsWith(QLatin1Char('-'))) {
    format.setForeground(dark ? QColor(255, 130, 130) : QColor(170, 0, 0));
  } else if (line.startsWith(QLatin1String("@@"))) {
    format.setForeground(dark ? QColor(130, 180, 255) : QColor(0, 70, 170));
  }
  return format;
}

class DiffColours : public QSyntaxHighlighter {
 public:
  // The document becomes the highlighter's parent and deletes it, so the constructor of DiffText
  // keeps no pointer to it.
  explicit DiffColours(QPlainTextEdit* box) : QSyntaxHighlighter(box->document()), box_(box) {}

 protected:
  void highlightBlock(const QString& line) override {
    setFormat(0, static_cast<int>(line.size()), FormatOf(line, box_->palette()));
  }

 private:
  QPlainTextEdit* box_;
};

}  // namespace

DiffText::DiffText(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  new DiffColours(this);
}

void DiffText::SetDiff(const std::string& diff) {
  QString shown = ShownText(diff);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // A final line end would show as an empty last line. Only one is taken off: "a\n\n" still shows
  // one empty line after the "a".
  if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
  setPlainText(shown);
}

void ShowDiffWindow(QWidget* parent, const QString& title, const std::string& diff) {
  QDialog window(parent, Qt::Dialog);
  window.setObjectName("diffWindow");
  window.setWindowTitle(title);
  window.setSizeGripEnabled(true);
  CenterWhenShown(&window);
  auto* text = new DiffText(&window);
  text->setObjectName("tbDiff");
  text->setAccessibleName(title);
  text->SetDiff(diff);
  auto* buttons = new QDialogButtonBox(&window);
  QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
  close->setObjectName("btnClose");
  close->setDefault(true);
  QObject::connect(close, &QPushButton::clicked, &window, &QDialog::reject);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(text, 1);
  layout->addWidget(buttons);
  window.resize(
      TwipsSize(kWindowWidth, kWindowHeight, &window).boundedTo(ClientRoomOnScreen(&window)));
  // The event filter installed last runs first, so at a showing the window is fitted to the screen
  // before CenterWhenShown's filter centres it at its final size.
  KeepOnScreen(&window);
  window.exec();
}
