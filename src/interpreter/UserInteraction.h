#pragma once

#include <cstddef>
#include <string>
#include <vector>

class VariableList;
struct WrittenTargetFile;

/// Message box styles, numbered as the windowing platform's message box numbers them: an icon
/// (16 stop, 32 question, 48 exclamation, 64 information) plus a set of buttons (0 OK, 4 Yes and
/// No), plus 256 to make the second button the default.
enum MsgBoxStyle : int {
  kMsgOkOnly = 0,
  kMsgStop = 16,          // stop icon, OK
  kMsgQuestionYesNo = 36, // question icon (32), Yes and No (4)
  kMsgExclamation = 48,   // exclamation icon, OK
  kMsgInformation = 64,   // information icon, OK
  kMsgDefaultNo = 256,    // added to 36: No is the default button (for a question whose Yes
                          // loses something)
};

/// Whether a box of this style asks Yes or No (kMsgQuestionYesNo, either button the default).
inline bool IsQuestionStyle(int style) { return (style & ~kMsgDefaultNo) == kMsgQuestionYesNo; }

/// What stopped a run at one of its size limits.
struct IndexOverflowCause {
  enum Limit {
    kTargetFileLength,  // a changed target file longer than the run's MaxTargetFileLength
    kPlaceholders,      // one placeholder more than the table holds
  };
  Limit limit;
  std::string detail;  // which file or placeholder: a sentence without its full stop
};

/// Where the duplicate test found a block in a target file. A find as whole lines (indentation
/// aside) is the block itself; one whose first line only ends a longer line may be something
/// else, such as a commented-out copy, and the front ends ask about it apart.
struct DuplicateFind {
  std::size_t line = 1;         // the content's line that holds the block's first line, from 1
  bool afterOtherText = false;  // that line holds other text before the block's first line
  std::string lineText;         // that line without its line end and the blanks at its edges

  /// "found at line 12", or "found at line 12, after other text: `// 'archive',`".
  std::string Describe() const {
    std::string text = "found at line " + std::to_string(line);
    if (afterOtherText) text += ", after other text: `" + lineText + "`";
    return text;
  }
};

/// The answers to the duplicate warning. The words a person reads for them (the window's
/// buttons, patchloom-run's prompt and its --on-duplicate values) stay with each front end.
enum class DupAnswer {
  kProceed,  // insert the block although the file holds it already
  kSkip,     // leave the block out of this file and go on with the run
  kQuit,     // cancel the run
};

/// How far a run has come, for a front end's progress line.
struct RunProgress {
  std::size_t statements = 0;   // statements executed so far
  std::size_t targetFiles = 0;  // target files read so far
};

/// Everything a run shows the user and every answer it takes, in one place: the Qt windows,
/// the headless front end and the tests each implement it.
class UserInteraction {
 public:
  virtual ~UserInteraction() = default;

  /// Shows a modal message box and returns when it is closed. For style 36 (and 36 with
  /// kMsgDefaultNo) the result is true only when the user chose Yes; for the other styles it is
  /// true.
  virtual bool MsgBox(const std::string& text, const std::string& title, int style) = 0;

  /// The run's final report: the box of MsgBox, with `detail` (what the run changed, or that it
  /// changed nothing) shown beside the text where the front end has room for it.
  virtual void Report(const std::string& text, const std::string& title, int style,
                      const std::string& detail) {
    (void)detail;
    MsgBox(text, title, style);
  }

  /// The orderly stop at a size limit: the box "Index Overflow" titled "Error" (style 0), which
  /// says what did not fit (and how to raise the limit where it can be raised) beside its text.
  virtual void IndexOverflow(const IndexOverflowCause& cause) = 0;

  /// The duplicate warning for a block already present in a target file, found where `find`
  /// says, and its answer.
  virtual DupAnswer WarnDup(const std::string& path, const std::string& insTxt,
                            const DuplicateFind& find) = 0;

  /// The variable list: shows the rows of `list` under `title` and lets the user change them
  /// through `list`'s operations. Returns true for OK, false for a confirmed cancel.
  virtual bool EditVar(const std::string& title, VariableList& list) = 0;

  /// A remark on what the run does while it goes on (an AddField left out, for instance), for
  /// front ends that keep a log; the windows show none.
  virtual void Note(const std::string& text) { (void)text; }

  /// Called after every statement. A front end that lets the user cancel a run raises the
  /// cancellation here (RaiseCanceledByUser), so that the run ends between two statements.
  virtual void Progress(const RunProgress& progress) { (void)progress; }

  /// Called when every check has passed and the commit is about to replace `count` files; from
  /// here on the run is not cancelled any more.
  virtual void WritingFiles(std::size_t count) { (void)count; }

  /// The review of a run that asked for one (RunOptions::reviewBeforeWriting): the files the
  /// commit is about to write, old and new content. True to write them, false to cancel the run.
  virtual bool ReviewTargetFiles(const std::vector<WrittenTargetFile>& files) {
    (void)files;
    return true;
  }
};

/// The question asked before a run is cancelled from a dialog, in every front end: its text and
/// title, asked with style 36.
inline constexpr const char* kCancelQuestionText =
    "Do you want to cancel the execution of the command files?";
inline constexpr const char* kCancelQuestionTitle = "Want to cancel?";

/// Asks the cancel question; true for Yes.
inline bool AskCancelQuestion(UserInteraction& ui) {
  return ui.MsgBox(kCancelQuestionText, kCancelQuestionTitle, kMsgQuestionYesNo);
}
