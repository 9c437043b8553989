#include "backups/JournalledCommit.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <future>
#include <limits>

#include "backups/CommitJournal.h"
#include "backups/CommitTargets.h"
#include "backups/CommitThreads.h"
#include "backups/Recovery.h"
#include "interpreter/Blanks.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScopeExit.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"

namespace {

[[noreturn]] void RaiseNothingChanged(const RunFailure& failure) {
  throw PlatformError(failure.source(), failure.description() + kNoFileChanged, failure.code());
}

}  // namespace

std::optional<HardLinkRule> ParseHardLinkRule(const std::string& text) {
  if (text == "keep") return HardLinkRule::kKeep;
  if (text == "split") return HardLinkRule::kSplit;
  return std::nullopt;
}

void JournalledCommit::HoldRoot(const std::string& realRoot) {
  if (rootLock_.Holds(realRoot) || (deferredFailure_ && deferredRoot_ == realRoot)) return;
  ReleaseRoot();
  try {
    rootLock_.Take(fs_, realRoot, waiting_);
  } catch (const PlatformError& failure) {
    if (failure.source() != "FileSystem") throw;
    // A store that cannot be written fails the commit, where the run's other failures of the
    // store are reported, with nothing written.
    deferredRoot_ = realRoot;
    deferredFailure_ = failure;
  }
}

void JournalledCommit::ReleaseRoot() noexcept {
  rootLock_.Release(fs_);
  deferredRoot_.clear();
  deferredFailure_.reset();
}

std::size_t BackupsToKeep(SettingsStore& settings) {
  const std::string text =
      ReadSetting(settings, kBackupsKeepSetting, std::to_string(kDefaultBackupsKept));
  // As the C library reads a number: white space and a "+" may stand in front, nothing after
  // it, and a number too large is the largest there is.
  std::string_view number = text;
  while (!number.empty() && IsCWhiteSpace(number.front())) number.remove_prefix(1);
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  constexpr std::uint64_t kLargest = std::numeric_limits<long>::max();
  std::uint64_t keep = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), keep);
  if (error == std::errc::result_out_of_range) keep = kLargest;
  else if (error != std::errc{}) return kDefaultBackupsKept;
  if (end != number.data() + number.size()) return kDefaultBackupsKept;
  keep = std::min(keep, kLargest);
  if (keep < 1) return kDefaultBackupsKept;
  return static_cast<std::size_t>(keep);
}

bool JournalledCommit::HoldRootForCommit(const std::string& realRoot) {
  if (rootLock_.Holds(realRoot)) return false;
  try {
    if (deferredFailure_ && deferredRoot_ == realRoot) throw *deferredFailure_;
    Step("Writing", store_.folder(), [&] { rootLock_.Take(fs_, realRoot, waiting_); });
    return true;
  } catch (const RunFailure& failure) {
    if (failure.source() != "FileSystem" || failure.code() <= 0) RaiseNothingChanged(failure);
    try {
      RaiseFileError("Writing", store_.folder(), failure.code());
    } catch (const RunFailure& named) {
      RaiseNothingChanged(named);
    }
  }
}

int JournalledCommit::LockStore() {
  try {
    const int lock =
        Step("Writing", store_.folder(), [&] { return store_.Lock(fs_, false, false); });
    if (lock >= 0) return lock;
    // Only a recovery takes it for itself, and not for long; the user hears why nothing moves.
    if (waiting_.onWaiting) {
      waiting_.onWaiting("Waiting for another program that is undoing an unfinished run in " +
                         store_.folder());
    }
    return Step("Writing", store_.folder(), [&] { return store_.Lock(fs_, false, true); });
  } catch (const RunFailure& failure) {
    RaiseNothingChanged(failure);
  }
}

std::string JournalledCommit::CommitFiles(const CommitRequest& request) {
  notes_.clear();
  if (request.files.empty()) return "";

  // The hashes are ready by the time the whole manifest is written, and so is the record of the
  // changes: both are made while the files are checked and the backup is made. A failure before
  // then waits for them.
  std::vector<TextPair> texts;
  for (const FileChange& f : request.files) texts.emplace_back(f.oldContent, f.newContent);
  std::future<std::vector<std::string>> hashes = StartHashing(std::move(texts));
  std::future<std::string> changes = StartRecordingChanges(request);

  // No other program writes below the root from here to the end: the check below stays true.
  const bool heldHere = HoldRootForCommit(request.realRoot);
  const ScopeExit releaseRoot([&] {
    if (heldHere) rootLock_.Release(fs_);
  });

  // Every file is checked before anything is written: a file changed or replaced since it was
  // read must not lose that change, and a file that cannot be replaced fails the run now.
  const HardLinkRule hardLinks = hardLinks_.value_or(
      ParseHardLinkRule(ReadSetting(settings_, kHardLinksSetting, "split"))
          .value_or(HardLinkRule::kSplit));
  OpenFolders project(fs_, request.realRoot);
  CommitPlan plan;
  try {
    plan = CheckTargets(fs_, project, request, hardLinks);
  } catch (const PlatformError& failure) {
    RaiseNothingChanged(failure);
  }

  const int lock = LockStore();
  const ScopeExit unlock([&] { fs_.UnlockFile(lock); });
  const std::time_t clock = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&clock, &local);
  std::string name;
  try {
    name = Step("Writing", store_.folder(), [&] { return store_.CreateBackupFolder(fs_, local); });
  } catch (const RunFailure& failure) {
    RaiseNothingChanged(failure);
  }
  CommitJournal(fs_, store_, request, project, plan, name, local, hashes, changes)
      .Run(mostWriters_);

  RemoveRestoredFolders(project, request, name);
  for (const CommitTarget& t : plan.targets) {
    if (t.split) {
      notes_.push_back(t.change->path + " had " + std::to_string(t.now.links) +
                       " names; it now has one of its own");
    }
    if (t.ownerKept) {
      notes_.push_back(t.change->path +
                       " belongs to another user or group; it was rewritten in place, so that it "
                       "keeps its owner and attributes");
    }
  }
  return name;
}

void JournalledCommit::RemoveRestoredFolders(OpenFolders& project, const CommitRequest& request,
                                             const std::string& name) {
  // The run has happened: a restore or an undo takes away the folders that its run created,
  // where they are empty now. A failure fails the run; the project's mark, which names them,
  // stays, and the next holder of the root finishes it.
  for (const std::string& relative : request.foldersToRemove) {
    const auto [parent, folderName] = SplitPath(relative);
    try {
      const FolderHandle folder = project.Get(parent);
      fs_.RemoveFolderAt(folder, folderName);
      fs_.SyncFolder(folder);
    } catch (const RunFailure& failure) {
      // Not empty (a file put there since), or gone already: it stays as it is.
      const int err = failure.code();
      if (err == ENOENT || err == ENOTDIR || err == ENOTEMPTY || err == EEXIST) continue;
      throw PlatformError(failure.source(),
                          failure.description() + " The files were written (backup " + name +
                              "); the folder is removed by the next run on " + project.base() +
                              ".",
                          failure.code());
    }
  }
  try {
    RemoveProjectMark(fs_, project, JoinPath(store_.folder(), name));
  } catch (const RunFailure&) {
    // A mark left names a finished backup; the next holder of the root removes it.
  }
}
