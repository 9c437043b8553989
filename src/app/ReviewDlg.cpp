#include "app/ReviewDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/cli/UnifiedDiff.h"
#include "interpreter/PathNames.h"
#include "interpreter/TextLines.h"
#include "qt/QtText.h"
#include "ui/Centering.h"
#include "ui/DialogSize.h"
#include "ui/OnScreen.h"
#include "ui/Twips.h"
#include "ui/WindowFlags.h"

namespace {

// The default size in twips (ui/Twips.h): about 9 by 6 inches.
constexpr int kDefaultWidth = 13500;
constexpr int kDefaultHeight = 9000;

enum Column { kPath, kBlocks, kBlocksRemoved, kLines, kLineEnds, kColumns };

// U+2212 in UTF-8: as wide as the "+" beside it, where a hyphen would look like a dash.
constexpr char kMinusSign[] = "\xE2\x88\x92";

// Counts the diff's lines that begin with '+' and with '-', after its two header lines, so that
// the list tells what the diff below it shows.
void CountChangedLines(std::string_view diff, long& added, long& removed) {
  added = removed = 0;
  int headers = 2;
  for (std::size_t start = 0; start < diff.size();) {
    const std::size_t end = std::min(diff.find('\n', start), diff.size());
    if (headers > 0) {
      --headers;
    } else if (diff[start] == '+') {
      ++added;
    } else if (diff[start] == '-') {
      ++removed;
    }
    start = end + 1;
  }
}

// Added lines green, removed ones red and hunk headers blue, in tones that read on a light and
// on a dark palette alike.
QTextCharFormat FormatOf(const QString& line, const QPalette& palette) {
  QTextCharFormat format;
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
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

}  // namespace

std::string LineEndKind(std::string_view text) {
  bool crlf = false;
  bool lf = false;
  for (std::size_t pos = text.find('\n'); pos != std::string_view::npos;
       pos = text.find('\n', pos + 1)) {
    (LineEndAt(text, pos) == kCrLf ? crlf : lf) = true;
  }
  if (crlf && lf) return "CR LF and LF";
  if (crlf) return "CR LF";
  if (lf) return "LF";
  return "none";
}

ReviewRow ReviewRowOf(const WrittenTargetFile& file) {
  ReviewRow row;
  row.path = ShownPath(file.name);
  row.blocksInserted = file.blocksInserted;
  row.blocksRemoved = file.blocksRemoved;
  row.lineEnds = LineEndKind(file.newContent);
  row.diff = UnifiedDiff(file.name, file.oldContent, file.newContent);
  row.validationFailure = file.validationFailure;
  CountChangedLines(row.diff, row.linesAdded, row.linesRemoved);
  return row;
}

std::string LinesChangedText(const ReviewRow& row) {
  std::string text;
  if (row.linesAdded > 0) text = "+" + std::to_string(row.linesAdded);
  if (row.linesRemoved > 0) {
    text += (text.empty() ? "" : " ") + std::string(kMinusSign) + std::to_string(row.linesRemoved);
  }
  return text.empty() ? "0" : text;
}

ReviewDlg::ReviewDlg(QWidget* parent) : QDialog(parent, FixedDialogFlags()) {
  setObjectName("ReviewDlg");
  setWindowTitle("Review Changes");
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  setSizeGripEnabled(true);
  CenterWhenShown(this);

  lvFiles_ = new QTreeWidget(this);
  lvFiles_->setObjectName("lvFiles");
  lvFiles_->setAccessibleName("Files to be written");
  lvFiles_->setColumnCount(kColumns);
  lvFiles_->setHeaderLabels({"File", "Blocks Inserted", "Blocks Removed", "Lines", "Line Ends"});
  lvFiles_->setRootIsDecorated(false);
  lvFiles_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvFiles_->header()->setStretchLastSection(false);
  lvFiles_->header()->setSectionResizeMode(kPath, QHeaderView::Stretch);
  for (int c = kBlocks; c < kColumns; ++c) {
    lvFiles_->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }

  tbDiff_ = new QPlainTextEdit(this);
  tbDiff_->setObjectName("tbDiff");
  tbDiff_->setAccessibleName("Changes of the selected file");
  tbDiff_->setReadOnly(true);
  tbDiff_->setLineWrapMode(QPlainTextEdit::NoWrap);
  tbDiff_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(lvFiles_);
  split->addWidget(tbDiff_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);

  auto* buttons = new QDialogButtonBox(this);
  btnWrite_ = buttons->addButton("&Write Files", QDialogButtonBox::AcceptRole);
  btnWrite_->setObjectName("btnWrite");
  btnCancel_ = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  btnCancel_->setObjectName("btnCancel");
  // Writing is the step that cannot be taken back: Enter does not take it by itself.
  btnWrite_->setAutoDefault(false);
  btnCancel_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addWidget(buttons);

  connect(btnWrite_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvFiles_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    ShowDiff(item ? lvFiles_->indexOfTopLevelItem(item) : -1);
  });

  // As large as a review needs, but never larger than the screen.
  resize(TwipsSize(kDefaultWidth, kDefaultHeight, this).boundedTo(ClientRoomOnScreen(this)));
  KeepOnScreen(this);
}

bool ReviewDlg::OpenDlg(const std::vector<ReviewRow>& rows) {
  rows_ = rows;
  lvFiles_->clear();
  for (const ReviewRow& row : rows_) {
    auto* item = new QTreeWidgetItem(lvFiles_);
    item->setText(kPath, ShownText(row.path));
    item->setToolTip(kPath, ShownText(row.path));
    item->setText(kBlocks, QString::number(row.blocksInserted));
    item->setText(kBlocksRemoved, QString::number(row.blocksRemoved));
    item->setText(kLines, ToQt(LinesChangedText(row)));
    item->setText(kLineEnds, ToQt(row.lineEnds));
    if (!row.validationFailure.empty()) {
      item->setText(kPath, QStringLiteral("\u2717 ") + ShownText(row.path) +
                               QStringLiteral(" (fails its validator)"));
      item->setToolTip(kPath, ShownText(row.validationFailure));
      item->setForeground(kPath, QColor(170, 0, 0));
    }
  }
  // The run writes nothing when a file failed: only Cancel is left.
  btnWrite_->setEnabled(std::none_of(rows_.begin(), rows_.end(), [](const ReviewRow& row) {
    return row.validationFailure.empty() == false;
  }));
  // Removed blocks are counted only for runs that remove some.
  lvFiles_->setColumnHidden(kBlocksRemoved,
                            std::none_of(rows_.begin(), rows_.end(),
                                         [](const ReviewRow& row) { return row.blocksRemoved > 0; }));
  if (!rows_.empty()) lvFiles_->setCurrentItem(lvFiles_->topLevelItem(0));
  setWindowTitle(QStringLiteral("Review Changes: %1 file%2 to write")
                     .arg(rows_.size())
                     .arg(rows_.size() == 1 ? "" : "s"));
  lvFiles_->setFocus();
  return exec() == QDialog::Accepted;
}

void ReviewDlg::ShowDiff(int row) {
  tbDiff_->clear();
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  QTextCursor cursor(tbDiff_->document());
  const QStringList lines = ShownText(rows_[static_cast<std::size_t>(row)].diff).split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i + 1 == lines.size() && lines[i].isEmpty()) break;
    if (i > 0) cursor.insertText(QStringLiteral("\n"), QTextCharFormat());
    // A text box would show the CR of a CR LF line as a line break of its own; the list's Line
    // Ends column says which line ends the file has.
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    cursor.insertText(line, FormatOf(line, tbDiff_->palette()));
  }
  tbDiff_->moveCursor(QTextCursor::Start);
}

bool ShowReview(const std::vector<WrittenTargetFile>& files) {
  std::vector<ReviewRow> rows;
  rows.reserve(files.size());
  for (const WrittenTargetFile& file : files) rows.push_back(ReviewRowOf(file));
  ReviewDlg dialog(QApplication::activeWindow());
  return dialog.OpenDlg(rows);
}
