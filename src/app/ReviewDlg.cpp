/*
 * Shows what a commit would write and returns the user's yes or no. The list's model points at the
 * caller's files and makes each row, diff included, at first use, so the list, the diff pane and
 * the totals share one cached result. Selecting a row fills the diff pane and records where its
 * changes start; stepping and the change label work from those positions and the text cursor. A
 * timer adds up the totals in slices while the modal loop runs. The model is filled before that
 * loop and emptied after it, since the files stay the caller's.
 */
#include "app/ReviewDlg.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "interpreter/PathNames.h"
#include "interpreter/TextLines.h"
#include "qt/QtText.h"
#include "targets/InsertStatistics.h"
#include "targets/RemoveStatistics.h"
#include "targets/UnifiedDiff.h"
#include "ui/Centering.h"
#include "ui/DialogSize.h"
#include "ui/DiffText.h"
#include "ui/OnScreen.h"
#include "ui/Twips.h"
#include "ui/WindowFlags.h"

namespace {

// The default size in twips (ui/Twips.h): about 9 by 6 inches.
constexpr int kDefaultWidth = 13500;
constexpr int kDefaultHeight = 9000;

// How long the totals may count at a time before the window takes its events again.
constexpr int kCountingSliceMs = 15;

// The order is shared with kHeaders and with the `widest` texts in the constructor, which are
// indexed by these values; kColumns is the count and must stay last.
enum Column { kPath, kBlocks, kBlocksRemoved, kLines, kLineEnds, kColumns };

// U+2212 in UTF-8: as wide as the "+" beside it, where a hyphen would look like a dash.
constexpr char kMinusSign[] = "\xE2\x88\x92";

// Counts the diff's lines that begin with '+' and with '-', after its two header lines, so that
// the list tells what the diff below it shows.
void CountChangedLines(std::string_view diff, long& added, long& removed) {
  added = removed = 0;
  // The header lines are skipped by position, not by their look: "--- a" and "+++ b" would count
  // as a line removed and a line added, while a removed line whose own text is "-- x" also reads
  // "--- x" and has to count.
  int headers = 2;
  for (std::size_t start = 0; start < diff.size();) {
    // A last line without a line feed ends at the text's size; `start` then goes one past it and
    // the loop ends.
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

}  // namespace

// The files of a review as the list shows them, each row made when it is first asked for.
class ReviewFiles : public QAbstractTableModel {
 public:
  explicit ReviewFiles(QObject* parent) : QAbstractTableModel(parent) {}

  // Keeps the pointer, not a copy, so the vector must outlive its use here; null empties the list.
  // The cached rows are dropped with it, as they belong to the former files.
  void Reset(const std::vector<WrittenTargetFile>* files) {
    beginResetModel();
    files_ = files;
    rows_.assign(files ? files->size() : 0, std::nullopt);
    endResetModel();
  }

  std::size_t size() const { return rows_.size(); }
  const WrittenTargetFile& File(std::size_t row) const { return (*files_)[row]; }

  // Fills the cache although const, because data() is const and needs it. The reference holds
  // until the next Reset, since rows_ does not change its size in between.
  const ReviewRow& Row(std::size_t row) const {
    if (!rows_[row]) rows_[row] = ReviewRowOf((*files_)[row]);
    return *rows_[row];
  }

  // A flat table: a valid parent is a row, and rows have no children.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumns;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    static const char* const kHeaders[kColumns] = {"File", "Blocks Inserted", "Blocks Removed",
                                                   "Lines", "Line Ends"};
    return QString::fromLatin1(kHeaders[section]);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return QVariant();
    const auto at = static_cast<std::size_t>(index.row());
    const WrittenTargetFile& file = (*files_)[at];
    // A file that failed its validator is marked, with the validator's message as its tip.
    const bool failed = !file.validationFailure.empty() && index.column() == kPath;
    if (failed && role == Qt::ForegroundRole) return QColor(170, 0, 0);
    if (failed && role == Qt::ToolTipRole) return ShownText(file.validationFailure);
    // The tip falls through to the cell's own text, so that a cell cut short can be read in full;
    // only the path of a failed file has a tip of its own, returned above.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return QVariant();
    switch (index.column()) {
      case kPath: {
        // A file the commit creates is marked, as the backup list marks it.
        QString path = ShownText(ShownPath(file.name));
        if (file.created) path += QStringLiteral(" (new)");
        if (failed) path = QStringLiteral("\u2717 ") + path + QStringLiteral(" (fails its validator)");
        return path;
      }
      // The block counts come straight from the file. Only the two columns below call Row and so
      // cost a diff, for the rows the view paints.
      case kBlocks: return QString::number(file.parts.GetOrEmpty<InsertCounts>().inserted);
      case kBlocksRemoved: return QString::number(file.parts.GetOrEmpty<RemoveCounts>().removed);
      case kLines: return ToQt(LinesChangedText(Row(at)));
      case kLineEnds: return ToQt(Row(at).lineEnds);
      default: return QVariant();
    }
  }

 private:
  const std::vector<WrittenTargetFile>* files_ = nullptr;
  mutable std::vector<std::optional<ReviewRow>> rows_;
};

// Looks at line feeds alone, so a text with only lone carriage returns gives "none". The scan
// stops as soon as both kinds were met, as nothing further can change the answer.
std::string LineEndKind(std::string_view text) {
  bool crlf = false;
  bool lf = false;
  for (std::size_t pos = text.find('\n'); pos != std::string_view::npos;
       pos = text.find('\n', pos + 1)) {
    (LineEndAt(text, pos) == kCrLf ? crlf : lf) = true;
    if (crlf && lf) break;
  }
  if (crlf && lf) return "CR LF and LF";
  if (crlf) return "CR LF";
  if (lf) return "LF";
  return "none";
}

// The line ends are those of the new content, not of the file as it was. The diff has to be made
// before its lines are counted.
ReviewRow ReviewRowOf(const WrittenTargetFile& file) {
  ReviewRow row;
  row.path = ShownPath(file.name);
  row.created = file.created;
  row.blocksInserted = file.parts.GetOrEmpty<InsertCounts>().inserted;
  row.blocksRemoved = file.parts.GetOrEmpty<RemoveCounts>().removed;
  row.lineEnds = LineEndKind(file.newContent);
  row.diff =
      UnifiedDiff(file.name, file.oldContent, file.newContent, file.created, DiffNames::kAsText);
  CountChangedLines(row.diff, row.linesAdded, row.linesRemoved);
  return row;
}

std::string LinesChangedText(long added, long removed) {
  std::string text;
  if (added > 0) text = "+" + std::to_string(added);
  if (removed > 0) {
    text += (text.empty() ? "" : " ") + std::string(kMinusSign) + std::to_string(removed);
  }
  return text.empty() ? "0" : text;
}

std::string ReviewTotalsText(std::size_t files, std::size_t created, long added, long removed,
                             bool counted) {
  std::string text = std::to_string(files) + (files == 1 ? " file" : " files") + " to write";
  if (created > 0) {
    // With a single file the number would say nothing: files 1 and created 1 give "1 file to
    // write, new", files 3 and created 1 give "3 files to write, 1 of them new".
    text += files == 1 ? ", new" : ", " + std::to_string(created) + " of them new";
  }
  if (!counted) return text + "; counting the lines...";
  // The noun follows the sum of both figures: 1 added and 0 removed give "+1 line", 1 and 1 give
  // "lines", and no change at all gives "0 lines".
  const long lines = added + removed;
  return text + ": " + LinesChangedText(added, removed) + (lines == 1 ? " line" : " lines");
}

ReviewDlg::ReviewDlg(QWidget* parent) : QDialog(parent, FixedDialogFlags()) {
  setObjectName("ReviewDlg");
  setWindowTitle("Review Changes");
  // This window can be resized, so the fixed-size hint must be off whatever the shared flags hold.
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  setSizeGripEnabled(true);
  CenterWhenShown(this);

  lblTotals_ = new QLabel(this);
  lblTotals_->setObjectName("lblTotals");
  lblTotals_->setTextFormat(Qt::PlainText);

  files_ = new ReviewFiles(this);
  lvFiles_ = new QTreeView(this);
  lvFiles_->setObjectName("lvFiles");
  lvFiles_->setAccessibleName("Files to be written");
  // The model has to be set before the header's sections are sized and before selectionModel() is
  // connected below: the sections come from the model, and setModel replaces the selection model.
  lvFiles_->setModel(files_);
  lvFiles_->setRootIsDecorated(false);
  lvFiles_->setItemsExpandable(false);
  // All rows alike: the list asks only for the rows it shows.
  lvFiles_->setUniformRowHeights(true);
  lvFiles_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvFiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
  QHeaderView* header = lvFiles_->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(kPath, QHeaderView::Stretch);
  // Columns sized for their header and their widest usual text, not to their contents, which
  // would make every row at once.
  const QFontMetrics metrics = lvFiles_->fontMetrics();
  const int margin = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
  const QString widest[kColumns] = {QString(), QStringLiteral("0000"), QStringLiteral("0000"),
                                    ToQt(LinesChangedText(99999, 99999)),
                                    QStringLiteral("CR LF and LF")};
  // Starts after kPath, which stretches over the width left. The longer of the header and the
  // sample text decides, plus a margin of two "M".
  for (int c = kBlocks; c < kColumns; ++c) {
    header->setSectionResizeMode(c, QHeaderView::Interactive);
    header->resizeSection(c, std::max(header->sectionSizeHint(c),
                                      metrics.horizontalAdvance(widest[c]) + margin));
  }

  tbDiff_ = new DiffText(this);
  tbDiff_->setObjectName("tbDiff");
  tbDiff_->setAccessibleName("Changes of the selected file");

  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName("splitReview");
  split->addWidget(lvFiles_);
  split->addWidget(tbDiff_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);

  lblChange_ = new QLabel(this);
  lblChange_->setObjectName("lblChange");
  lblChange_->setTextFormat(Qt::PlainText);
  btnPrevious_ = new QPushButton("&Previous Change", this);
  btnPrevious_->setObjectName("btnPrevious");
  btnPrevious_->setToolTip("Shift+F8");
  btnNext_ = new QPushButton("&Next Change", this);
  btnNext_->setObjectName("btnNext");
  btnNext_->setToolTip("F8");
  // A dialog's push buttons are auto-default otherwise, and one that has the focus would take
  // Enter over from Cancel.
  for (QPushButton* button : {btnPrevious_, btnNext_}) button->setAutoDefault(false);
  auto* steps = new QHBoxLayout;
  steps->addWidget(lblChange_, 1);
  steps->addWidget(btnPrevious_);
  steps->addWidget(btnNext_);

  // What Cancel cannot take back: the database's columns are added as the run goes.
  lblNote_ = new QLabel(
      "Cancel writes none of these files. A column that the run added to the database stays.",
      this);
  lblNote_->setObjectName("lblNote");
  lblNote_->setTextFormat(Qt::PlainText);
  lblNote_->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(this);
  btnWrite_ = buttons->addButton("&Write Files", QDialogButtonBox::AcceptRole);
  btnWrite_->setObjectName("btnWrite");
  btnCancel_ = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  btnCancel_->setObjectName("btnCancel");
  // Writing is the step that cannot be taken back: Enter does not take it by itself.
  btnWrite_->setAutoDefault(false);
  btnCancel_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTotals_);
  layout->addWidget(split, 1);
  layout->addLayout(steps);
  layout->addWidget(lblNote_);
  layout->addWidget(buttons);

  counting_ = new QTimer(this);
  // An interval of 0 fires whenever the event loop has handled what was waiting, so painting and
  // keys come between two slices of counting.
  counting_->setInterval(0);
  connect(counting_, &QTimer::timeout, this, &ReviewDlg::CountSome);

  connect(btnWrite_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnNext_, &QPushButton::clicked, this, [this] { StepChange(1); });
  connect(btnPrevious_, &QPushButton::clicked, this, [this] { StepChange(-1); });
  // A direct connection: setCurrentIndex returns only after ShowDiff has run, and StepChange
  // relies on that when it moves to another file.
  connect(lvFiles_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowDiff(current.isValid() ? current.row() : -1); });
  connect(tbDiff_, &QPlainTextEdit::cursorPositionChanged, this, &ReviewDlg::ShowChangeNumber);

  // As large as a review needs, but never larger than the screen.
  resize(TwipsSize(kDefaultWidth, kDefaultHeight, this).boundedTo(ClientRoomOnScreen(this)));
  KeepOnScreen(this);
}

ReviewDlg::~ReviewDlg() = default;

void ReviewDlg::keyPressEvent(QKeyEvent* event) {
  // F8 comes here from the list and the diff, which take no such key themselves.
  if (event->key() == Qt::Key_F8) {
    StepChange((event->modifiers() & Qt::ShiftModifier) ? -1 : 1);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ReviewDlg::OpenDlg(const std::vector<WrittenTargetFile>& files) {
  // The model comes first: choosing the first row below already reads the row count and makes that
  // file's diff.
  files_->Reset(&files);
  counted_ = 0;
  added_ = removed_ = 0;
  // The run writes nothing when a file failed its validator: only Cancel is left.
  btnWrite_->setEnabled(std::none_of(files.begin(), files.end(), [](const auto& file) {
    return !file.validationFailure.empty();
  }));
  // Removed blocks are counted only for runs that remove some.
  lvFiles_->setColumnHidden(kBlocksRemoved,
                            std::none_of(files.begin(), files.end(), [](const auto& file) {
                              // `template` is needed because the lambda's parameter is generic, so
                              // the compiler cannot know that GetOrEmpty is a template.
                              return file.parts.template GetOrEmpty<RemoveCounts>().removed > 0;
                            }));
  const std::size_t created = static_cast<std::size_t>(
      std::count_if(files.begin(), files.end(), [](const auto& file) { return file.created; }));
  // With no files there is nothing to count, so the text is final at once; otherwise it says that
  // the counting goes on.
  lblTotals_->setText(ToQt(ReviewTotalsText(files.size(), created, 0, 0, files.empty())));
  if (!files.empty()) lvFiles_->setCurrentIndex(files_->index(0, 0));
  setWindowTitle(QStringLiteral("Review Changes: %1 file%2 to write")
                     .arg(files.size())
                     .arg(files.size() == 1 ? "" : "s"));
  lvFiles_->setFocus();
  // The first slice runs only once exec() below takes events, so the counting does not delay the
  // window's opening.
  counting_->start();
  const bool write = exec() == QDialog::Accepted;
  // An answer may come before the totals are complete, with the timer still running. Timer and
  // model must both let go of the files here, because the caller may destroy them after the
  // return.
  counting_->stop();
  files_->Reset(nullptr);
  tbDiff_->clear();
  return write;
}

void ReviewDlg::CountSome() {
  QElapsedTimer slice;
  slice.start();
  // The time is checked between files, so one large file can overrun the slice. Rows made earlier
  // for the list or the diff come from the cache and cost next to nothing.
  while (counted_ < files_->size() && slice.elapsed() < kCountingSliceMs) {
    const ReviewRow& row = files_->Row(counted_++);
    added_ += row.linesAdded;
    removed_ += row.linesRemoved;
  }
  // The timer keeps running and the next slice goes on at counted_.
  if (counted_ < files_->size()) return;
  counting_->stop();
  std::size_t created = 0;
  for (std::size_t i = 0; i < files_->size(); ++i) created += files_->File(i).created ? 1 : 0;
  lblTotals_->setText(ToQt(ReviewTotalsText(files_->size(), created, added_, removed_, true)));
  // The rows counted have their figures now.
  if (files_->size() > 0) {
    emit files_->dataChanged(files_->index(0, kLines),
                             files_->index(static_cast<int>(files_->size()) - 1, kLineEnds));
  }
}

void ReviewDlg::ShowDiff(int row) {
  // Cleared before the text changes, because setting the text can move the cursor and so call
  // ShowChangeNumber, which must not pair the old positions with the new diff.
  changes_.clear();
  if (row < 0 || static_cast<std::size_t>(row) >= files_->size()) {
    tbDiff_->clear();
    ShowChangeNumber();
    return;
  }
  tbDiff_->SetDiff(files_->Row(static_cast<std::size_t>(row)).diff);
  // The lines of a file stand in a unified diff behind a space, "+" or "-", so "@@" at the start
  // of a line marks a change even if the file itself contains it. The numbers come out ascending,
  // as the binary searches below require.
  for (QTextBlock block = tbDiff_->document()->begin(); block.isValid(); block = block.next()) {
    if (block.text().startsWith(QLatin1String("@@"))) changes_.push_back(block.blockNumber());
  }
  tbDiff_->moveCursor(QTextCursor::Start);
  // Called by hand, since a cursor that already stood at the start sends no signal.
  ShowChangeNumber();
}

// With changes at 2, 10 and 25 and the cursor at 10, a step forward goes to 25 and a step back to
// 2. From 12 a step back goes to 10, the start of the change the cursor is in.
void ReviewDlg::StepChange(int step) {
  const int at = tbDiff_->textCursor().blockNumber();
  std::optional<int> target;
  if (step > 0) {
    const auto next = std::upper_bound(changes_.begin(), changes_.end(), at);
    if (next != changes_.end()) target = *next;
  } else {
    const auto here = std::lower_bound(changes_.begin(), changes_.end(), at);
    if (here != changes_.begin()) target = *std::prev(here);
  }
  if (!target) {
    // On into the next or the previous file with a change; every file listed has one.
    const int row = lvFiles_->currentIndex().row() + step;
    // At either end of the list the step does nothing; there is no wrapping round.
    if (row < 0 || static_cast<std::size_t>(row) >= files_->size()) return;
    lvFiles_->setCurrentIndex(files_->index(row, 0));
    // By now changes_ holds the new file's positions. If there are none, the step ends with that
    // file shown from its top.
    if (changes_.empty()) return;
    target = step > 0 ? changes_.front() : changes_.back();
  }
  QTextCursor cursor(tbDiff_->document()->findBlockByNumber(*target));
  // Moving the cursor also brings the change label up to date, through cursorPositionChanged.
  tbDiff_->setTextCursor(cursor);
  tbDiff_->centerCursor();
}

void ReviewDlg::ShowChangeNumber() {
  if (changes_.empty()) {
    lblChange_->clear();
    return;
  }
  const int at = tbDiff_->textCursor().blockNumber();
  const auto passed = std::upper_bound(changes_.begin(), changes_.end(), at) - changes_.begin();
  const QString count = QString::number(changes_.size());
  lblChange_->setText(passed == 0 ? QStringLiteral("%1 change%2 in this file")
                                        .arg(count, changes_.size() == 1 ? "" : "s")
                                  : QStringLiteral("Change %1 of %2 in this file")
                                        .arg(QString::number(passed), count));
}

// Blocks until the user has answered, so the files need to live only for this call. Each review
// gets a new window; with no active window it has no parent.
bool ShowReview(const std::vector<WrittenTargetFile>& files) {
  ReviewDlg dialog(QApplication::activeWindow());
  return dialog.OpenDlg(files);
}
