#include "backups/JournalledCommit.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "backups/BackupIndex.h"
#include "backups/KeptOriginals.h"
#include "backups/NewFolders.h"
#include "backups/OpenFolders.h"
#include "backups/ParallelHash.h"
#include "backups/PutBack.h"
#include "backups/RunChanges.h"
#include "backups/WorkThreads.h"
#include "interpreter/Blanks.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/Numbers.h"
#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"

namespace {

// One file of the commit and how far it got.
struct Target {
  const FileChange* change = nullptr;
  FolderHandle folder = -1;
  FileStamp now;  // as found just before the commit
  BackupKind kind = BackupKind::kLink;
  bool split = false;  // other hard links that the rename leaves with the old content
  std::string tempName;
  std::string backupName;  // the original's name below the backup folder
  bool tempWritten = false;
  bool replaced = false;  // replaced, created under its name, or removed
};

// Runs one step; a failure of the file system is reported against the file the user knows.
template <class Operation>
auto Step(const char* action, const std::string& shown, Operation&& operation) {
  try {
    return operation();
  } catch (const PlatformError& failure) {
    if (failure.source() != "FileSystem" || failure.code() <= 0) throw;
    RaiseFileError(action, shown, failure.code());
  }
}

std::string RandomTag() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device random;
  std::string tag;
  for (int i = 0; i < 8; ++i) tag += kHex[random() & 0xf];
  return tag;
}

// The folder of a file as the report names it.
std::string FolderOf(const std::string& path) {
  return FolderOfPath(path, kEitherSlash).value_or(path);
}

// Gives a new file its name without replacing anything that took the name meanwhile: a second
// name first, then the temporary's name goes. A file system without hard links gets the rename,
// after a last look.
void PutInPlace(FolderOps& fs, Target& t) {
  const FileChange& f = *t.change;
  try {
    fs.LinkAt(t.folder, t.tempName, t.folder, f.fileName);
  } catch (const PlatformError& failure) {
    const int err = failure.code();
    if (err == EEXIST) {
      RaiseScriptError("Cmd", "File changed on disk since it was read (" + f.path + ")");
    }
    if (err != EPERM && err != ENOTSUP && err != EMLINK) throw;
    if (fs.StampAt(t.folder, f.fileName)) {
      RaiseScriptError("Cmd", "File changed on disk since it was read (" + f.path + ")");
    }
    fs.RenameAt(t.folder, t.tempName, t.folder, f.fileName);
    t.replaced = true;
    t.tempWritten = false;
    return;
  }
  t.replaced = true;
  fs.RemoveAt(t.folder, t.tempName);
  t.tempWritten = false;
}

// How many threads write the new files: half the processors at most (the hashes are made
// meanwhile), and enough files for each to pay for its start.
std::size_t TempWriters(const FolderOps& fs, std::optional<std::size_t> most, std::size_t files) {
  if (!fs.AllowsConcurrentCalls()) return 1;
  constexpr std::size_t kMostWriters = 4;
  constexpr std::size_t kFilesPerWriter = 16;
  const std::size_t writers = most.value_or(std::min(UsableProcessors() / 2, kMostWriters));
  return std::max<std::size_t>(1, std::min(writers, files / kFilesPerWriter));
}

// A flush of the commit, and the name that a failure of it is reported against.
struct Flush {
  std::string shown;
  std::function<void()> run;
};

// Waits until each flush is done, all of them at once where the file system allows: the disk
// then takes them in about the time of one.
void SyncTogether(FolderOps& fs, const std::vector<Flush>& flushes) {
  constexpr std::size_t kMostAtOnce = 8;
  ForEachOnThreads(flushes.size(), fs.AllowsConcurrentCalls() ? kMostAtOnce : 1,
                   [&](std::size_t i) { Step("Writing", flushes[i].shown, flushes[i].run); });
}

// What the check found of a folder, asked once for all its files.
struct FolderFacts {
  int refusal = 0;  // why the folder may not be written, or 0
  FileStamp stamp;
};

// Refuses a file that the rename could not replace, naming what is in the way.
void CheckReplaceable(FolderOps& fs, const Target& t, const FolderFacts& folder,
                      std::uint32_t me) {
  const FileChange& f = *t.change;
  if (f.kind != ChangeKind::kRemove) {  // removing a name asks nothing of the file itself
    if (const int err = fs.WriteRefusalAt(t.folder, f.fileName)) RaiseFileError("Writing", f.path, err);
  }
  if (t.kind == BackupKind::kInPlace) return;  // written in place: the folder is not changed
  const bool sticky = (folder.stamp.mode & 01000) != 0;
  const bool stickyForbids = sticky && me != 0 && t.now.owner != me && folder.stamp.owner != me;
  if (folder.refusal == EROFS) RaiseFileError("Writing", FolderOf(f.path), EROFS);
  if (folder.refusal != 0 || stickyForbids) {
    throw PlatformError("FileSystem", "The folder may not be written (" + FolderOf(f.path) + ")",
                        EACCES);
  }
}

[[noreturn]] void RaiseNothingChanged(const RunFailure& failure) {
  throw PlatformError(failure.source(), failure.description() + kNoFileChanged, failure.code());
}

// Checks that a file to be created can be: nothing has its name, each name on the way is a
// folder or missing (then planned), and the nearest folder that exists may be written.
void CheckCreatable(FolderOps& fs, OpenFolders& project, Target& t, std::uint32_t umask,
                    std::vector<FolderToMake>& plan) {
  const FileChange& f = *t.change;
  const std::size_t planned = plan.size();
  std::string existing;
  FileStamp nearest;
  try {
    nearest = PlanFolders(fs, project, f.folder, umask, plan, existing);
  } catch (const PlatformError& failure) {
    if (failure.source() != "FileSystem" || failure.code() <= 0) throw;
    RaiseFileError("Creating", FolderOf(f.path), failure.code());
  }
  const bool folderExists = existing == f.folder && plan.size() == planned;
  if (folderExists) {
    const FolderHandle folder = project.Get(f.folder);
    const auto now = Step("Opening", f.path, [&] { return fs.StampAt(folder, f.fileName); });
    // It was missing when the run looked.
    if (now) RaiseScriptError("Cmd", "File changed on disk since it was read (" + f.path + ")");
  }
  const FolderHandle writable = project.Get(existing);
  if (const int err = fs.WriteRefusalAt(writable, "")) {
    if (err == EROFS) RaiseFileError("Writing", FolderOf(f.path), EROFS);
    throw PlatformError("FileSystem", "The folder may not be written (" + FolderOf(f.path) + ")",
                        EACCES);
  }
  // The new file is this user's, in the group and of the owner of its folder where that may be
  // given, with the permissions asked for less the umask.
  t.now = nearest;
  t.now.mode = f.mode & 07777 & ~umask;
  t.now.links = 1;
  t.kind = BackupKind::kCreated;
}

// Opens the folder of every file and checks that the file is still the one that was read and
// can be replaced, or, for a new one, that it can be created; plans the folders to make.
std::vector<Target> CheckTargets(FolderOps& fs, OpenFolders& project, const CommitRequest& request,
                                 HardLinkRule hardLinks,
                                 std::map<std::string, std::string>& folderShown,
                                 std::vector<FolderToMake>& plan) {
  std::vector<Target> targets(request.files.size());
  std::map<FolderHandle, FolderFacts> folders;
  const std::uint32_t umask = ProcessUmask();
  const auto me = static_cast<std::uint32_t>(::geteuid());
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    Target& t = targets[i];
    const FileChange& f = request.files[i];
    t.change = &f;
    folderShown.emplace(f.folder, FolderOf(f.path));
    if (f.kind == ChangeKind::kCreate) {
      CheckCreatable(fs, project, t, umask, plan);
      continue;
    }
    try {
      t.folder = project.Get(f.folder);
    } catch (const PlatformError& failure) {
      // The folder that held the file is gone, or a link now leads out of the root.
      const int err = failure.code();
      if (err == EXDEV || err == ENOENT || err == ENOTDIR || err == ELOOP) {
        RaiseScriptError("Cmd", "File changed on disk since it was read (" + f.path + ")");
      }
      if (failure.source() != "FileSystem" || err <= 0) throw;
      RaiseFileError("Opening", f.path, err);
    }
    const auto now = Step("Opening", f.path, [&] { return fs.StampAt(t.folder, f.fileName); });
    if (!now || !SameFileUnchanged(*now, f.readStamp)) {
      RaiseScriptError("Cmd", "File changed on disk since it was read (" + f.path + ")");
    }
    t.now = *now;
    // A rename splits the file from its other names, which keep the old content: a copy made
    // with cp -al must not change with this one. Kept in place, every name sees the change.
    // Either way the backup is a copy, never a name of a file that goes on changing.
    t.kind = BackupKind::kLink;
    if (f.kind == ChangeKind::kRemove) {
      t.kind = BackupKind::kRemoved;  // its backup is the file itself, the name it loses kept
    } else if (now->links > 1) {
      t.split = hardLinks == HardLinkRule::kSplit;
      t.kind = t.split ? BackupKind::kCopy : BackupKind::kInPlace;
    }
    auto [facts, isNew] = folders.try_emplace(t.folder);
    if (isNew) {
      const auto stamp = Step("Opening", f.path, [&] { return fs.StampAt(t.folder, "."); });
      facts->second = FolderFacts{fs.WriteRefusalAt(t.folder, ""), stamp.value_or(FileStamp{})};
    }
    CheckReplaceable(fs, t, facts->second, me);
  }
  return targets;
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
  const DigitRun<std::uint64_t> digits = ParseLeadingDigits<std::uint64_t>(number);
  if (digits.length == 0 || digits.length != number.size()) return kDefaultBackupsKept;
  constexpr std::uint64_t kLargest = std::numeric_limits<long>::max();
  const std::uint64_t keep = std::min(digits.value.value_or(kLargest), kLargest);
  if (keep < 1) return kDefaultBackupsKept;
  return static_cast<std::size_t>(keep);
}

std::string JournalledCommit::CommitFiles(const CommitRequest& request) {
  FolderOps& fs = fs_;
  notes_.clear();
  if (request.files.empty()) return "";

  // The hashes are ready by the time the manifest is written, and so is the record of what the
  // run changed in each file, for taking it back out later: both are made while the files are
  // checked and the backup is made. A failure before then waits for them.
  std::vector<TextPair> texts;
  for (const FileChange& f : request.files) texts.emplace_back(f.oldContent, f.newContent);
  std::future<std::vector<std::string>> hashing = StartHashing(std::move(texts));
  std::future<std::string> diffing = std::async(std::launch::async, [&request] {
    RunChanges changes;
    for (const FileChange& f : request.files) {
      changes.files.push_back(
          FileHunks{JoinPath(f.folder, f.fileName), MakeHunks(f.oldContent, f.newContent)});
    }
    changes.columnDrops = request.outsideChanges;  // the columns that AddField added
    return FormatRunChanges(changes);
  });

  // No other program writes below the root from here to the end: the check below stays true.
  bool heldHere = false;
  if (!rootLock_.Holds(request.realRoot)) {
    try {
      if (deferredFailure_ && deferredRoot_ == request.realRoot) throw *deferredFailure_;
      Step("Writing", store_.folder(), [&] { rootLock_.Take(fs, request.realRoot, waiting_); });
      heldHere = true;
    } catch (const RunFailure& failure) {
      if (failure.source() != "FileSystem" || failure.code() <= 0) RaiseNothingChanged(failure);
      try {
        RaiseFileError("Writing", store_.folder(), failure.code());
      } catch (const RunFailure& named) {
        RaiseNothingChanged(named);
      }
    }
  }
  struct ReleaseHere {
    RootLock& lock;
    FolderOps& fs;
    bool release;
    ~ReleaseHere() {
      if (release) lock.Release(fs);
    }
  } releaseHere{rootLock_, fs, heldHere};

  const HardLinkRule hardLinks = hardLinks_.value_or(
      ParseHardLinkRule(ReadSetting(settings_, kHardLinksSetting, "split"))
          .value_or(HardLinkRule::kSplit));

  // Every file is checked before anything is written: a file changed or replaced since it was
  // read must not lose that change, and a file that cannot be replaced fails the run now.
  OpenFolders project(fs, request.realRoot);
  std::map<std::string, std::string> folderShown;  // each folder as messages name it
  std::vector<Target> targets;
  std::vector<FolderToMake> plan;  // the folders that the new files need, parents first
  try {
    targets = CheckTargets(fs, project, request, hardLinks, folderShown, plan);
  } catch (const PlatformError& failure) {
    RaiseNothingChanged(failure);
  }

  int lock = -1;
  try {
    lock = Step("Writing", store_.folder(), [&] { return store_.Lock(fs, false, false); });
    if (lock < 0) {
      // Only a recovery takes it for itself, and not for long; the user hears why nothing moves.
      if (waiting_.onWaiting) {
        waiting_.onWaiting("Waiting for another program that is undoing an unfinished run in " +
                           store_.folder());
      }
      lock = Step("Writing", store_.folder(), [&] { return store_.Lock(fs, false, true); });
    }
  } catch (const RunFailure& failure) {
    RaiseNothingChanged(failure);
  }
  struct Unlock {
    FolderOps& fs;
    int lock;
    ~Unlock() { fs.UnlockFile(lock); }
  } unlock{fs, lock};

  const std::time_t clock = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&clock, &local);
  std::string name;
  try {
    name = Step("Writing", store_.folder(), [&] { return store_.CreateBackupFolder(fs, local); });
  } catch (const RunFailure& failure) {
    RaiseNothingChanged(failure);
  }
  const std::string backupPath = JoinPath(store_.folder(), name);

  BackupManifest manifest;
  manifest.realRoot = request.realRoot;
  manifest.rootPath = request.rootPath;
  manifest.cmdFilePath = request.cmdFilePath;
  manifest.procName = request.procName;
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  manifest.time = time;
  manifest.tempTag = RandomTag();

  OpenFolders backup(fs, backupPath);
  bool doneMarked = false;
  bool markWritten = false;
  std::vector<const FolderToMake*> madeFolders;
  try {
    // The originals, under their names below the root.
    const FolderHandle backupTop = Step("Writing", backupPath, [&] { return backup.Get(""); });
    Step("Writing", backupPath, [&] { fs.MakeFolderAt(backupTop, kFilesFolder); });
    // The names of the originals below it, and the folders they need.
    std::set<std::string> made{kFilesFolder};
    std::vector<std::string> backupFolders;
    std::vector<OriginalToKeep> originals;
    std::vector<std::size_t> keptTargets;  // the target of each original
    for (std::size_t i = 0; i < targets.size(); ++i) {
      Target& t = targets[i];
      const FileChange& f = *t.change;
      t.tempName = TempFileName(f.fileName, manifest.tempTag, i);
      manifest.files.push_back(
          BackupEntry{JoinPath(f.folder, f.fileName), t.now.mode, "", "", t.kind});
      if (t.kind == BackupKind::kCreated) continue;  // no original to keep
      std::string within = kFilesFolder;
      std::size_t start = 0;
      while (start < f.folder.size()) {
        std::size_t end = f.folder.find('/', start);
        if (end == std::string::npos) end = f.folder.size();
        const std::string next = JoinPath(within, f.folder.substr(start, end - start));
        if (made.insert(next).second) backupFolders.push_back(next);
        within = next;
        start = end + 1;
      }
      // Named below the one open backup folder: a project's folders each take a descriptor
      // already, the backup need not double them.
      t.backupName = JoinPath(within, f.fileName);
      const bool linkFirst = t.kind == BackupKind::kLink || t.kind == BackupKind::kRemoved;
      originals.push_back(
          OriginalToKeep{t.folder, f.fileName, t.backupName, linkFirst, f.oldContent, f.path});
      keptTargets.push_back(i);
    }
    // Named before they are made, so that a recovery removes them again.
    for (const FolderToMake& m : plan) {
      manifest.createdFolders.push_back(CreatedFolder{m.relative, m.like.mode});
    }
    // The manifest without its hashes, on the disk before the first temporary is: a power cut
    // must not leave temporaries that no manifest names. Its kinds are the planned ones (an
    // original that cannot be linked is copied instead); the recovery reads only its names.
    Step("Writing", backupPath, [&] {
      fs.CreateFileAt(backupTop, kEarlyManifestName, FormatManifest(manifest), PrivateFileStamp());
    });
    {
      OpenFolders storeTop(fs, store_.folder());
      const FolderHandle store = Step("Writing", backupPath, [&] { return storeTop.Get(""); });
      SyncTogether(fs, {{backupPath, [&] { fs.SyncFileAt(backupTop, kEarlyManifestName); }},
                        {backupPath, [&] { fs.SyncFolder(backupTop); }},
                        // the backup folder's own name
                        {backupPath, [&] { fs.SyncFolder(store); }}});
    }

    // The originals are kept while the new files are written: each is flushed by the one flush
    // below, before any file is replaced.
    KeptOriginals kept(fs, backupTop, backupPath, std::move(backupFolders), std::move(originals));

    // The folders of the new files, then every new file, then one flush for all of them and the
    // backup; the whole manifest follows with a flush of its own.
    for (const FolderToMake& m : plan) {
      const std::string shown = JoinPath(request.realRoot, m.relative);
      const FolderHandle parent = Step("Creating", shown, [&] { return project.Get(m.parent); });
      Step("Creating", shown, [&] { fs.MakeFolderLikeAt(parent, m.name, m.like); });
      madeFolders.push_back(&m);
    }
    for (Target& t : targets) {
      if (t.kind != BackupKind::kCreated) continue;
      t.folder = Step("Writing", t.change->path, [&] { return project.Get(t.change->folder); });
      // Its folder's device, for the flush below.
      t.now.identity = Step("Writing", t.change->path, [&] {
                         return fs.StampAt(t.folder, ".");
                       }).value_or(FileStamp{}).identity;
    }
    // On a few threads where the file system allows: the kernel's copy of each text and its
    // new file is most of the commit's time.
    const std::size_t writers = TempWriters(fs, mostWriters_, targets.size());
    ForEachOnThreads(targets.size(), writers, [&](std::size_t i) {
      Target& t = targets[i];
      if (kept.Failed()) return;  // raised below
      if (t.kind == BackupKind::kInPlace || t.kind == BackupKind::kRemoved) return;
      Step("Writing", t.change->path, [&] {
        fs.CreateFileAt(t.folder, t.tempName, t.change->newContent, t.now);
      });
      t.tempWritten = true;
      if (t.kind == BackupKind::kCreated) return;  // nothing to take attributes from
      // Read with none, and unchanged since (setting one changes the stamp): nothing to copy.
      if (t.change->readStamp.attributes == FileStamp::Attributes::kNone) return;
      Step("Writing", t.change->path,
           [&] { fs.CopyAttributesAt(t.folder, t.change->fileName, t.folder, t.tempName); });
    });
    const std::vector<bool> copied = kept.Finish();
    for (std::size_t k = 0; k < copied.size(); ++k) {
      Target& t = targets[keptTargets[k]];
      // Copied where a link was meant: the store is on another file system.
      if (copied[k] && t.kind == BackupKind::kLink) {
        t.kind = manifest.files[keptTargets[k]].kind = BackupKind::kCopy;
      }
    }
    // The record of the changes, and what the list and the retention read in place of the
    // manifest, go with the new files and the originals into one flush, while the hashes may
    // still be made.
    const std::string changes = diffing.get();
    Step("Writing", backupPath, [&] {
      fs.CreateFileAt(backupTop, kChangesName, changes, PrivateFileStamp());
    });
    std::uint64_t bytes = 0;
    for (const FileChange& f : request.files) bytes += f.oldContent.size();
    Step("Writing", backupPath, [&] {
      WriteBackupSummary(fs, store_,
                         BackupIndexEntry{name, request.files.size(), bytes, request.realRoot,
                                          request.rootPath, request.cmdFilePath,
                                          request.procName, manifest.time});
    });
    std::set<std::uint64_t> devices;
    for (const Target& t : targets) {
      if (!t.tempWritten) continue;  // a removal writes no content
      if (devices.insert(t.now.identity.device).second) {
        Step("Writing", t.change->path, [&] { fs.SyncFileSystem(t.folder); });
      }
    }
    // The store's file system, where that is another (its copies, the record and the summary).
    const auto storeStamp = Step("Writing", backupPath, [&] { return fs.StampAt(backupTop, "."); });
    if (!storeStamp || !devices.contains(storeStamp->identity.device)) {
      Step("Writing", backupPath, [&] { fs.SyncFileSystem(backupTop); });
    }
    // The whole manifest, written beside its place and renamed there once it is on the disk: a
    // manifest in place is complete, and one cut off by a crash is known by its last line.
    const std::vector<std::string> hashes = hashing.get();
    for (std::size_t i = 0; i < manifest.files.size(); ++i) {
      BackupEntry& e = manifest.files[i];
      if (e.kind != BackupKind::kCreated) e.oldHash = hashes[2 * i];
      if (e.kind != BackupKind::kRemoved) e.newHash = hashes[2 * i + 1];
    }
    Step("Writing", backupPath, [&] {
      fs.CreateFileAt(backupTop, kManifestPartName, FormatManifest(manifest), PrivateFileStamp());
    });
    // The project's mark names the backup for a program with another store; it is on the disk
    // with the whole manifest, before the first file is replaced.
    const std::string markShown = JoinPath(request.realRoot, kProjectMarkName);
    const FolderHandle rootFolder = Step("Writing", markShown, [&] { return project.Get(""); });
    Step("Writing", markShown, [&] {
      fs.CreateFileAt(rootFolder, kProjectMarkName, ProjectMarkText(backupPath),
                      PrivateFileStamp());
    });
    markWritten = true;
    SyncTogether(fs, {{backupPath, [&] { fs.SyncFileAt(backupTop, kManifestPartName); }},
                      {backupPath, [&] { fs.SyncFolder(backupTop); }},
                      {markShown, [&] { fs.SyncFileAt(rootFolder, kProjectMarkName); }},
                      {markShown, [&] { fs.SyncFolder(rootFolder); }}});
    Step("Writing", backupPath,
         [&] { fs.RenameAt(backupTop, kManifestPartName, backupTop, kManifestName); });

    for (Target& t : targets) {
      if (t.kind == BackupKind::kInPlace) {
        Step("Writing", t.change->path, [&] {
          fs.OverwriteAt(t.folder, t.change->fileName, t.change->newContent);
        });
      } else if (t.kind == BackupKind::kCreated) {
        Step("Writing", t.change->path, [&] { PutInPlace(fs, t); });
      } else if (t.kind == BackupKind::kRemoved) {
        Step("Removing", t.change->path, [&] { fs.RemoveAt(t.folder, t.change->fileName); });
      } else {
        Step("Replacing", t.change->path,
             [&] { fs.RenameAt(t.folder, t.tempName, t.folder, t.change->fileName); });
      }
      t.replaced = true;
    }
    std::vector<Flush> folderFlushes;
    for (const auto& [relative, folder] : project.all()) {
      const auto shown = folderShown.find(relative);
      folderFlushes.push_back(
          {shown != folderShown.end() ? shown->second : JoinPath(request.realRoot, relative),
           [&fs, folder = folder] { fs.SyncFolder(folder); }});
    }
    SyncTogether(fs, folderFlushes);
    doneMarked = true;
    Step("Writing", backupPath, [&] { store_.Mark(fs, name, BackupState::kDone); });
    try {
      fs.RemoveAt(rootFolder, kProjectMarkName);
    } catch (const RunFailure&) {
      // The commit is done; a mark left names a finished backup, and the next holder of the
      // root removes it.
    }
  } catch (...) {
    // Back to every original before the failure is reported.
    if (doneMarked) {
      try {
        fs.RemoveAt(backup.Get(""), kDoneMark);
      } catch (...) {
      }
    }
    std::vector<PutBackItem> items;
    bool tempLeft = false;
    for (const Target& t : targets) {
      if (t.kind == BackupKind::kCreated) {
        // A new file goes again, and its temporary with it.
        for (const bool temp : {false, true}) {
          if (!(temp ? t.tempWritten : t.replaced)) continue;
          try {
            fs.RemoveAt(t.folder, temp ? t.tempName : t.change->fileName);
          } catch (...) {
            tempLeft = true;
          }
        }
        continue;
      }
      if (t.replaced) {
        items.push_back(PutBackItem{t.folder, t.change->fileName, t.tempName, backup.Get(""),
                                    t.backupName, t.kind, t.now, t.change->oldContent,
                                    t.change->path});
      } else if (t.tempWritten) {
        try {
          fs.RemoveAt(t.folder, t.tempName);
        } catch (...) {
          tempLeft = true;  // the backup stays, so that the recovery removes it
        }
      }
    }
    const std::vector<std::string> failed = PutBackOriginals(fs, items);
    // The folders made for the new files, deepest first, once they are empty again.
    std::set<std::string> removedFolders;
    for (auto m = madeFolders.rbegin(); m != madeFolders.rend() && !tempLeft; ++m) {
      try {
        fs.RemoveFolderAt(project.Get((*m)->parent), (*m)->name);
        removedFolders.insert((*m)->relative);
      } catch (...) {
        tempLeft = true;
      }
    }
    if (failed.empty() && !tempLeft) {
      try {
        if (markWritten) fs.RemoveAt(project.Get(""), kProjectMarkName);
        // The temporaries are gone for good before the backup that names them is, and so is
        // the mark.
        for (const auto& [relative, folder] : project.all()) {
          if (!removedFolders.contains(relative)) fs.SyncFolder(folder);
        }
        store_.RemoveBackup(fs, name);
      } catch (...) {
        // What is left is removed by the recovery at the next start.
      }
    }
    try {
      throw;
    } catch (const RunFailure& failure) {
      std::string aftermath = kNoFileChanged;
      if (!failed.empty()) {
        aftermath =
            " These files could not be put back yet; they are restored the next time "
            "Patchloom starts:";
        for (const std::string& shown : failed) aftermath += " " + shown;
      }
      throw PlatformError(failure.source(), failure.description() + aftermath, failure.code());
    }
  }

  // A restore takes away the folders that the restored run created, where they are empty now.
  // Done after the mark: an empty folder left by a crash here is all that could be lost.
  for (const std::string& relative : request.foldersToRemove) {
    const auto [parent, folderName] = SplitPath(relative);
    try {
      const FolderHandle folder = project.Get(parent);
      fs.RemoveFolderAt(folder, folderName);
      fs.SyncFolder(folder);
    } catch (const RunFailure&) {
      // Not empty (a file put there since), or gone already: it stays as it is.
    }
  }

  for (const Target& t : targets) {
    if (t.split) {
      notes_.push_back(t.change->path + " had " + std::to_string(t.now.links) +
                       " names; it now has one of its own");
    }
  }

  return name;
}
