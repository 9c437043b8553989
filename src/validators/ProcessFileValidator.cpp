/*
 * Runs each job's command on a private copy of its text and returns the results in job order.
 * Validate makes one temporary folder, then the calling thread and its helpers draw job numbers
 * from a shared counter. For each number RunOne splits the command, writes the copy, starts the
 * program and turns its ending into a status. Failing to make the shared folder raises a script
 * error, while a bad command, a failed copy or a failed start is reported in that job's own
 * result.
 */
#include "validators/ProcessFileValidator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>

#include "interpreter/ScriptError.h"
#include "qt/QtText.h"
#include "validators/CommandWords.h"

namespace {

// What a validator prints is kept up to this size: its first lines are what a report shows.
constexpr qsizetype kMaxOutputBytes = 64 * 1024;

// A killed validator is given this long to be gone.
constexpr int kReapMilliseconds = 5000;

// For failures before a process exists; such a result carries no copyPath.
ValidationResult NotStarted(std::string reason) {
  ValidationResult result;
  result.status = ValidationResult::Status::kNotStarted;
  result.reason = std::move(reason);
  return result;
}

// Writes the copy of one job's text into a folder of its own (two files of the run may have
// the same name); "" when it was written, else why not.
std::string WriteCopy(const QString& folder, const QString& path, std::string_view content) {
  if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    return "its folder " + PathBytes(folder) + " could not be made";
  }
  QFile copy(path);
  if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
    return FromQt(copy.errorString());
  }
  const auto size = static_cast<qint64>(content.size());
  // The write is buffered, so a full disk may show only at the flush.
  if (copy.write(content.data(), size) != size || !copy.flush()) return FromQt(copy.errorString());
  copy.close();
  return "";
}

// Blocks its thread until the program has ended or been killed. The QProcess lives and is waited
// for within this one call, so it needs no event loop.
ValidationResult RunOne(const ValidationJob& job, const QString& folder,
                        std::chrono::milliseconds timeLimit) {
  const QString path = folder + QLatin1Char('/') + ToQt(job.fileName);
  const CommandWords command = SplitCommandWords(job.command);
  if (!command.error.empty()) return NotStarted("the command " + command.error);
  if (const std::string failure = WriteCopy(folder, path, job.content); !failure.empty()) {
    return NotStarted("the copy of the file could not be written: " + failure);
  }
  const std::string copyPath = PathBytes(QDir::toNativeSeparators(path));

  QStringList arguments;
  for (std::size_t i = 1; i < command.words.size(); ++i) {
    // The path goes in after the splitting, so a file name with a space stays one argument.
    arguments << ToQt(WithPath(command.words[i], copyPath));
  }
  QProcess process;
  process.setProgram(ToQt(WithPath(command.words.front(), copyPath)));
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());

  // One deadline covers starting and running: with a limit of 10 s, a start that takes 1 s leaves
  // 9 s.
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  const auto left = [&deadline] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // QProcess takes a negative wait as no limit at all, hence the floor of 0; the ceiling of 2^30
    // ms, about 12 days, fits an int.
    return static_cast<int>(std::clamp<long long>(ms.count(), 0, 1LL << 30));
  };
  ValidationResult result;
  result.copyPath = copyPath;
  process.start();
  if (!process.waitForStarted(std::max(left(), 1))) {
    // A start that merely ran out of time goes on to the timeout branch below.
    if (process.error() == QProcess::FailedToStart) {
      result.status = ValidationResult::Status::kNotStarted;
      result.reason = FromQt(process.errorString());
      return result;
    }
  }
  // waitForFinished also returns false for a process that has already ended, so the state is asked
  // first.
  if (process.state() != QProcess::NotRunning && !process.waitForFinished(std::max(left(), 1))) {
    process.kill();
    process.waitForFinished(kReapMilliseconds);
    result.status = ValidationResult::Status::kTimedOut;
  } else if (process.exitStatus() == QProcess::CrashExit) {
    result.status = ValidationResult::Status::kCrashed;
  } else {
    result.exitCode = process.exitCode();
    result.status = result.exitCode == 0 ? ValidationResult::Status::kPassed
                                         : ValidationResult::Status::kFailed;
  }
  // Read after every ending, so a timed-out or crashed validator's output is kept too.
  result.output = process.readAll().left(kMaxOutputBytes).toStdString();
  return result;
}

}  // namespace

std::vector<ValidationResult> ProcessFileValidator::Validate(
    const std::vector<ValidationJob>& jobs, std::chrono::milliseconds timeLimit) {
  // Sized beforehand, so each thread writes its own elements without a lock.
  std::vector<ValidationResult> results(jobs.size());
  // Without jobs the helper count below would wrap around, being unsigned.
  if (jobs.empty()) return results;
  // Made by mkdtemp: mode 0700, so no other user reads the copies or puts a file in their place.
  QTemporaryDir copies(QDir::tempPath() + QStringLiteral("/patchloom-validate-XXXXXX"));
  if (!copies.isValid()) {
    RaiseScriptError("Gen", "No temporary folder for the validators could be made (" +
                                FromQt(copies.errorString()) + ")");
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      results[i] = RunOne(jobs[i], copies.filePath(QString::number(i + 1)), timeLimit);
    }
  };
  std::vector<std::thread> threads;
  // The calling thread works too: 6 jobs give min(4, 6) - 1 = 3 helpers, a single job none.
  const std::size_t helpers = std::min(kAtOnce, jobs.size()) - 1;
  for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  // The threads use the locals by reference, so they must end before the results are returned and
  // the folder is removed.
  for (std::thread& thread : threads) thread.join();
  return results;
}
