#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "interpreter/UserInteraction.h"
#include "targets/DuplicateQuestion.h"
#include "targets/TargetFileTable.h"

class VariableList;

/// The program's side of a run: message boxes, the duplicate warning and the variable list as
/// Qt windows. A run may call it from a thread of its own: every window then opens on the
/// window's thread while the run's thread waits for the answer.
///
/// It also keeps what the main window shows of a run under way (its progress and whether the
/// user asked to cancel it) and the answer given "for the rest of this run" to the duplicate
/// warning; BeginRun starts all of these afresh.
class QtInteraction : public UserInteraction {
 public:
  /// Registers the windows that answer the commands' questions.
  QtInteraction();

  /// A box of the style's icon and buttons over the active window.
  bool MsgBox(const std::string& text, const std::string& title, int style) override;

  /// The run's report: the box of MsgBox with the detail as its informative text.
  void Report(const std::string& text, const std::string& title, int style,
              const std::string& detail) override;

  /// The box "Index Overflow" with what did not fit, and how to raise the limit, as its
  /// informative text.
  void IndexOverflow(const IndexOverflowCause& cause) override;

  /// The window WarnDup, with where the code was found and the number of duplicates found so
  /// far in the run. An answer given with "Do the same for the rest of this run" ticked answers
  /// every later duplicate of the run without a window.
  DupAnswer WarnDup(const std::string& path, const std::string& insTxt,
                    const DuplicateFind& find);

  /// The window EditVar; true for OK.
  bool EditVar(const std::string& title, VariableList& list);

  /// Counts the run's progress and ends the run when the user confirmed a cancel.
  void Progress(const RunProgress& progress) override;

  /// From here on the run is not cancelled: the commit is never interrupted.
  void WritingFiles(std::size_t count) override;

  /// The review window, for a run that asked for it. True for Write Files.
  bool ReviewTargetFiles(const std::vector<WrittenTargetFile>& files);

  /// Starts the state of one run afresh: no cancel asked, nothing counted, no standing answer.
  void BeginRun();

  /// Asks that the run end at its next statement (the user confirmed the cancel question). False
  /// when it is too late: the commit has begun.
  bool RequestCancel();

  /// While the cancel question is open the run waits at its next statement, and before its
  /// commit, so that it cannot write its files behind a question that may yet say Yes.
  void HoldForCancelQuestion();
  void ReleaseCancelQuestion();

  /// What the main window's progress line shows.
  struct Snapshot {
    std::size_t statements = 0;
    std::size_t targetFiles = 0;
    std::size_t writing = 0;  // files the commit is writing; 0 before the commit
    bool ended = false;       // the run's report is shown: nothing is going on any more
  };
  Snapshot Progressed() const;

 private:
  void WaitWhileCancelQuestionOpen();

  std::atomic<bool> cancelRequested_{false};
  std::mutex questionMutex_;
  std::condition_variable questionClosed_;
  bool questionOpen_ = false;  // guarded by questionMutex_
  std::atomic<bool> committing_{false};
  std::atomic<std::size_t> statements_{0};
  std::atomic<std::size_t> targetFiles_{0};
  std::atomic<std::size_t> writing_{0};
  std::atomic<bool> ended_{false};
  int duplicatesFound_ = 0;                    // the run's thread only
  std::optional<DupAnswer> answerForTheRest_;  // the run's thread only
};
