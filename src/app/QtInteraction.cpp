/*
 * Carries a run's questions, reports and progress between the run's thread and the window's
 * thread. Dialogs go through OnWindowThread, which holds the run until the user has answered. The
 * other way round, the run leaves its counters for Progressed to read and notices a cancel when it
 * next calls Progress or WritingFiles. BeginRun has to come before each run, since the cancel
 * flag, the counters and a standing duplicate answer outlive the previous one.
 */
#include "app/QtInteraction.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/RestoreConflictBox.h"
#include "app/ReviewDlg.h"
#include "interpreter/PathNames.h"
#include "interpreter/RunReportDetail.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"
#include "qt/QtText.h"
#include "targets/ExistingFileBox.h"
#include "targets/ReviewQuestion.h"
#include "targets/TargetFileTable.h"
#include "targets/WarnDup.h"
#include "ui/MessageBoxes.h"
#include "variables/EditVar.h"
#include "variables/VariableListQuestion.h"

namespace {

// Runs `show` on the window's thread and returns what it returns. Called from a run's own
// thread, that thread waits until the window is answered; a failure raised by `show` (the
// settings store under the variable list, for instance) is raised again on the run's thread.
template <class Show>
auto OnWindowThread(Show&& show) -> decltype(show()) {
  using Result = decltype(show());
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to the caller's own thread would deadlock, so there `show` is called
  // directly.
  if (app == nullptr || QThread::currentThread() == app->thread()) return show();
  std::exception_ptr failure;
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(
        app,
        [&] {
          try {
            show();
          } catch (...) {
            // An exception must not escape into Qt's event loop, so it is kept here and rethrown
            // once the blocking call has returned.
            failure = std::current_exception();
          }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
  } else {
    // Stays empty when `show` throws, so the failure has to be rethrown before the result is
    // dereferenced.
    std::optional<Result> result;
    QMetaObject::invokeMethod(
        app,
        [&] {
          try {
            result.emplace(show());
          } catch (...) {
            failure = std::current_exception();
          }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
  }
}

// The informative text of the "Index Overflow" box: what did not fit and, for the limit that
// can be raised, where.
std::string IndexOverflowText(const IndexOverflowCause& cause) {
  std::string text = cause.detail + ".";
  // Every cause other than kTargetFileLength is answered with the placeholder setting; a new limit
  // needs its own case here.
  const SettingKey& setting = cause.limit == IndexOverflowCause::kTargetFileLength
                                  ? kMaxTargetFileLengthSetting
                                  : kMaxPlaceholdersSetting;
  text += std::string(" The limit is the setting ") + setting.key + " in the section " +
          setting.section + " (0 for no limit).";
  return text;
}

}  // namespace

bool QtInteraction::MsgBox(const std::string& text, const std::string& title, int style) {
  return OnWindowThread(
      [&] { return ShowMessageBox(QApplication::activeWindow(), text, title, style); });
}

void QtInteraction::Report(const std::string& text, const std::string& title, int style,
                           const std::string& detail) {
  // Set before the box opens, so Progressed already tells of the end while the report is still on
  // screen.
  ended_ = true;
  OnWindowThread(
      [&] { return ShowMessageBox(QApplication::activeWindow(), text, title, style, detail); });
}

void QtInteraction::IndexOverflow(const IndexOverflowCause& cause) {
  OnWindowThread([&] {
    // The text and title stay those of every size limit; what did not fit goes beside them.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"),
                    QString::fromLatin1(kIndexOverflowReport), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName("msgBox");
    box.setInformativeText(ShownText(IndexOverflowText(cause)));
    FitTitle(box);
    box.exec();
  });
}

QtInteraction::QtInteraction() {
  handlers().On<DuplicateQuestion>(
      [this](const DuplicateQuestion& q) { return WarnDup(q.path, q.block, q.find); });
  handlers().On<VariableListQuestion>(
      [this](const VariableListQuestion& q) { return EditVar(q.title, q.list); });
  handlers().On<ExistingFileQuestion>([this](const ExistingFileQuestion& q) {
    return OnWindowThread([&] { return ShowExistingFileBox(QApplication::activeWindow(), q); });
  });
  handlers().On<RestoreConflictQuestion>([](const RestoreConflictQuestion& q) {
    return OnWindowThread([&] { return AskRestoreConflict(QApplication::activeWindow(), q); });
  });
  handlers().On<ReviewQuestion>(
      [this](const ReviewQuestion& q) { return ReviewTargetFiles(q.files); });
}

DupAnswer QtInteraction::WarnDup(const std::string& path, const std::string& insTxt,
                                 const DuplicateFind& find) {
  // Counted even when no box appears: if the second duplicate is answered for the rest, the third
  // and fourth return that answer at once and the count still reaches 4.
  ++duplicatesFound_;
  if (answerForTheRest_) return *answerForTheRest_;
  const int found = duplicatesFound_;
  const DupWarningAnswer answer =
      OnWindowThread([&] { return ShowRunWarnDup(ShownPath(path), insTxt, find.Describe(), found); });
  if (answer.forTheRest) answerForTheRest_ = answer.answer;
  return answer.answer;
}

bool QtInteraction::EditVar(const std::string& title, VariableList& list) {
  return OnWindowThread([&] { return ShowEditVar(title, list); });
}

void QtInteraction::Progress(const RunProgress& progress) {
  statements_ = progress.statements;
  targetFiles_ = progress.targetFiles;
  // The wait comes before the test, so an answer still being given to the cancel question counts
  // at this step.
  WaitWhileCancelQuestionOpen();
  if (cancelRequested_) RaiseCanceledByUser();
}

void QtInteraction::WritingFiles(std::size_t count) {
  writing_ = count;
  WaitWhileCancelQuestionOpen();
  // Set before cancelRequested_ is tested, the reverse of the order in RequestCancel. Testing
  // first would let a request arrive in between, be told true and still not stop the writing.
  committing_ = true;
  // A cancel confirmed just before this point still holds: nothing has been written yet.
  if (cancelRequested_) RaiseCanceledByUser();
}

bool QtInteraction::ReviewTargetFiles(const std::vector<WrittenTargetFile>& files) {
  return OnWindowThread([&] { return ShowReview(files); });
}

void QtInteraction::BeginRun() {
  cancelRequested_ = false;
  committing_ = false;
  statements_ = 0;
  targetFiles_ = 0;
  writing_ = 0;
  ended_ = false;
  duplicatesFound_ = 0;
  answerForTheRest_.reset();
}

// Records the request without stopping anything itself. False means that writing had already been
// announced, so the caller cannot count on the cancel having come in time.
bool QtInteraction::RequestCancel() {
  cancelRequested_ = true;
  return !committing_;
}

// Pauses the run at its next Progress or WritingFiles. Each hold needs a ReleaseCancelQuestion, or
// the run waits there for good.
void QtInteraction::HoldForCancelQuestion() {
  const std::lock_guard<std::mutex> lock(questionMutex_);
  questionOpen_ = true;
}

// A confirmed cancel has to go through RequestCancel before this call; otherwise the woken run may
// test the flag too early and carry on.
void QtInteraction::ReleaseCancelQuestion() {
  {
    const std::lock_guard<std::mutex> lock(questionMutex_);
    questionOpen_ = false;
  }
  questionClosed_.notify_all();
}

void QtInteraction::WaitWhileCancelQuestionOpen() {
  std::unique_lock<std::mutex> lock(questionMutex_);
  // The condition returns at once when no question is open and sends a spurious wake-up back to
  // waiting.
  questionClosed_.wait(lock, [this] { return !questionOpen_; });
}

QtInteraction::Snapshot QtInteraction::Progressed() const {
  return Snapshot{statements_, targetFiles_, writing_, ended_};
}
