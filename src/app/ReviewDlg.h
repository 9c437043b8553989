#pragma once

#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

#include "targets/TargetFileTable.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

/// What the review list says of one file to be written.
struct ReviewRow {
  std::string path;      // the name the statements gave the file, with "/" (ShownPath)
  int blocksInserted = 0;
  int blocksRemoved = 0;
  long linesAdded = 0;    // lines the diff adds
  long linesRemoved = 0;  // lines the diff takes out
  std::string lineEnds;  // "CR LF", "LF", "CR LF and LF" or "none"
  std::string diff;      // the unified diff, as patchloom-run --diff prints it
  std::string validationFailure;  // why the file failed its validator; "" when it did not
};

/// The row for one file of the commit.
ReviewRow ReviewRowOf(const WrittenTargetFile& file);

/// The lines a row's diff adds and takes out, as the review shows them: "+3", "-2", "+2 -1"
/// (with the minus sign U+2212 for "-"), or "0" for a file whose lines stay as they were.
std::string LinesChangedText(const ReviewRow& row);

/// The line ends that a text uses, as the review names them.
std::string LineEndKind(std::string_view text);

/// The review before writing: the files the commit is about to write, and the selected file's
/// change as a coloured unified diff. "Write Files" lets the commit go on; "Cancel", Escape and
/// the frame's close cancel the run with nothing written. A file that failed its validator is
/// marked, and then nothing can be written.
class ReviewDlg : public QDialog {
  Q_OBJECT

 public:
  explicit ReviewDlg(QWidget* parent = nullptr);

  /// Shows the rows modally; true for Write Files.
  bool OpenDlg(const std::vector<ReviewRow>& rows);

 private:
  void ShowDiff(int row);

  std::vector<ReviewRow> rows_;
  QTreeWidget* lvFiles_;
  QPlainTextEdit* tbDiff_;
  QPushButton* btnWrite_;
  QPushButton* btnCancel_;
};

/// Opens a review window over the active window for the files; true for Write Files.
bool ShowReview(const std::vector<WrittenTargetFile>& files);
