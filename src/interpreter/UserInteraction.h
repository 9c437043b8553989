#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "interpreter/Question.h"
#include "interpreter/ScriptError.h"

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

/// How far a run has come, for a front end's progress line.
struct RunProgress {
  std::size_t statements = 0;   // statements executed so far
  std::size_t targetFiles = 0;  // target files read so far
};

/// Everything a run shows the user and every answer it takes, in one place: the Qt windows,
/// the headless front end and the tests each implement it.
class UserInteraction {
 public:
  UserInteraction() = default;
  // The handlers a front end registers call back into it: a copy would answer through the
  // original.
  UserInteraction(const UserInteraction&) = delete;
  UserInteraction& operator=(const UserInteraction&) = delete;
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

  /// A command's question (its dialog): hands it to the handler registered for its type,
  /// which sets its answer. False when this front end has none. A front end that answers
  /// questions otherwise (a check that logs them, for instance) may override it.
  virtual bool Ask(Question& question) { return handlers_.Answer(question); }

  /// Where the front end registers its answer to each type of question it can ask:
  /// handlers().On<SomeQuestion>(...).
  QuestionHandlers& handlers() { return handlers_; }
  const QuestionHandlers& handlers() const { return handlers_; }

  /// A remark on what the run does while it goes on (a step left out, for instance), for front
  /// ends that keep a log; the windows show none.
  virtual void Note(const std::string& text) { (void)text; }

  /// Called after every statement. A front end that lets the user cancel a run raises the
  /// cancellation here (RaiseCanceledByUser), so that the run ends between two statements.
  virtual void Progress(const RunProgress& progress) { (void)progress; }

  /// Called when every check has passed and the commit is about to replace `count` files; from
  /// here on the run is not cancelled any more.
  virtual void WritingFiles(std::size_t count) { (void)count; }

 private:
  QuestionHandlers handlers_;
};

/// Asks the question through the run's interaction and returns its answer. Raises "Gen": "No
/// answer to WHAT: this program cannot ask it" when the front end has no handler for it, so that
/// no question is ever answered by a default nobody chose.
template <typename Q>
typename Q::AnswerType AskUser(UserInteraction& ui, Q& question) {
  if (!ui.Ask(question) || !question.answer) {
    RaiseScriptError("Gen", "No answer to " + std::string(question.What()) +
                                ": this program cannot ask it");
  }
  return std::move(*question.answer);
}

/// The question asked before a run is cancelled from a dialog, in every front end: its text and
/// title, asked with style 36.
inline constexpr const char* kCancelQuestionText =
    "Do you want to cancel the execution of the command files?";
inline constexpr const char* kCancelQuestionTitle = "Want to cancel?";

/// Asks the cancel question; true for Yes.
inline bool AskCancelQuestion(UserInteraction& ui) {
  return ui.MsgBox(kCancelQuestionText, kCancelQuestionTitle, kMsgQuestionYesNo);
}
