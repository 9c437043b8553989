#pragma once

#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

#include "targets/TargetFileTable.h"

class QLabel;
class QPushButton;
class QTimer;
class QTreeView;
class DiffText;
class ReviewFiles;

/// What the review list says of one file to be written.
struct ReviewRow {
  std::string path;      // the name the statements gave the file, with "/" (ShownPath)
  bool created = false;  // the commit creates the file: the list marks it "(new)"
  int blocksInserted = 0;
  int blocksRemoved = 0;
  long linesAdded = 0;    // lines the diff adds
  long linesRemoved = 0;  // lines the diff takes out
  std::string lineEnds;  // "CR LF", "LF", "CR LF and LF" or "none"
  std::string diff;      // the unified diff, its names as text (DiffNames::kAsText)
};

/// The row for one file of the commit.
ReviewRow ReviewRowOf(const WrittenTargetFile& file);

/// The lines a row's diff adds and takes out, as the review shows them: "+3", "-2", "+2 -1"
/// (with the minus sign U+2212 for "-"), or "0" for a file whose lines stay as they were.
std::string LinesChangedText(long added, long removed);
inline std::string LinesChangedText(const ReviewRow& row) {
  return LinesChangedText(row.linesAdded, row.linesRemoved);
}

/// The line ends that a text uses, as the review names them.
std::string LineEndKind(std::string_view text);

/// The totals of a review: "2 files to write, 1 of them new: +5 −1 lines". With `counted`
/// false the lines are still being counted and the text says so.
std::string ReviewTotalsText(std::size_t files, std::size_t created, long added, long removed,
                             bool counted);

/// The review before writing: the files the commit is about to write, with the totals of the run,
/// and the selected file's change as a coloured unified diff, through which Next Change and
/// Previous Change (F8 and Shift+F8) step from change to change and on into the next file.
/// "Write Files" lets the commit go on; "Cancel", Escape and the frame's close cancel the run
/// with nothing written. A file that failed its validator is marked, and then nothing can be
/// written.
///
/// The rows and the diffs are made as they are shown, and the totals a few files at a time
/// between the window's events, so that a review of thousands of files opens at once.
class ReviewDlg : public QDialog {
  Q_OBJECT

 public:
  explicit ReviewDlg(QWidget* parent = nullptr);
  ~ReviewDlg() override;

  /// Shows the files modally; true for Write Files. The files stay the caller's and must live
  /// until it returns.
  bool OpenDlg(const std::vector<WrittenTargetFile>& files);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowDiff(int row);
  /// Moves to the next (`step` 1) or the previous (-1) change, on into the next or the previous
  /// file that has one.
  void StepChange(int step);
  void ShowChangeNumber();
  /// Counts the lines of some more files for the totals.
  void CountSome();

  ReviewFiles* files_;
  std::size_t counted_ = 0;  // files whose lines the totals hold
  long added_ = 0;
  long removed_ = 0;
  std::vector<int> changes_;  // the blocks of the shown diff that start a change ("@@")
  QTimer* counting_;
  QLabel* lblTotals_;
  QTreeView* lvFiles_;
  DiffText* tbDiff_;
  QLabel* lblChange_;
  QLabel* lblNote_;
  QPushButton* btnPrevious_;
  QPushButton* btnNext_;
  QPushButton* btnWrite_;
  QPushButton* btnCancel_;
};

/// Opens a review window over the active window for the files; true for Write Files.
bool ShowReview(const std::vector<WrittenTargetFile>& files);
