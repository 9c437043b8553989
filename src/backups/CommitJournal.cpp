#include "backups/CommitJournal.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>

#include "backups/Attempt.h"
#include "backups/BackupIndex.h"
#include "backups/CommitThreads.h"
#include "backups/JournalledCommit.h"
#include "backups/KindsOfChange.h"
#include "backups/PutBack.h"
#include "backups/RunChanges.h"
#include "interpreter/PathNames.h"

namespace {

std::string RandomTag() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device random;
  std::string tag;
  for (int i = 0; i < 8; ++i) tag += kHex[random() & 0xf];
  return tag;
}

// Gives a new file its name without replacing anything that took the name meanwhile: a second
// name first, then the temporary's name goes. A file system without hard links gets the rename,
// after a last look.
void PlaceNewFile(FolderOps& fs, CommitTarget& t) {
  const FileChange& f = *t.change;
  try {
    fs.LinkAt(t.folder, t.tempName, t.folder, f.fileName);
  } catch (const PlatformError& failure) {
    const int err = failure.code();
    if (err == EEXIST) RaiseChangedSinceRead(f.path);
    if (err != EPERM && err != ENOTSUP && err != EMLINK) throw;
    if (fs.StampAt(t.folder, f.fileName)) RaiseChangedSinceRead(f.path);
    fs.RenameAt(t.folder, t.tempName, t.folder, f.fileName);
    t.replaced = true;
    t.tempWritten = false;
    return;
  }
  t.replaced = true;
  fs.RemoveAt(t.folder, t.tempName);
  t.tempWritten = false;
}

// A flush of the commit, and the name that a failure of it is reported against.
struct Flush {
  std::string shown;
  std::function<void()> run;
};

// Waits until each flush is done, all of them at once where the file system allows: the disk
// then takes them in about the time of one.
void SyncTogether(FolderOps& fs, const std::vector<Flush>& flushes) {
  ForEachOnThreads(flushes.size(), FlushesAtOnce(fs),
                   [&](std::size_t i) { Step("Writing", flushes[i].shown, flushes[i].run); });
}

// The failure being handled again, its description saying what became of the files: nothing
// changed, or which of them the next start puts back. Anything but a RunFailure goes on as it is.
[[noreturn]] void RaiseWithAftermath(const std::vector<std::string>& notPutBack) {
  try {
    throw;
  } catch (const RunFailure& failure) {
    std::string aftermath = kNoFileChanged;
    if (!notPutBack.empty()) {
      aftermath =
          " These files could not be put back yet; they are restored the next time "
          "Patchloom starts:";
      for (const std::string& shown : notPutBack) aftermath += " " + shown;
    }
    throw PlatformError(failure.source(), failure.description() + aftermath, failure.code());
  }
}

}  // namespace

CommitJournal::CommitJournal(FolderOps& fs, const BackupStore& store, const CommitRequest& request,
                             OpenFolders& project, CommitPlan& plan, std::string name,
                             const std::tm& local, std::future<std::vector<std::string>>& hashes,
                             std::future<std::string>& changes)
    : fs_(fs),
      store_(store),
      request_(request),
      project_(project),
      plan_(plan),
      targets_(plan.targets),
      name_(std::move(name)),
      backupPath_(JoinPath(store.folder(), name_)),
      backup_(fs, backupPath_),
      hashes_(hashes),
      changes_(changes) {
  manifest_.realRoot = request.realRoot;
  manifest_.rootPath = request.rootPath;
  manifest_.cmdFilePath = request.cmdFilePath;
  manifest_.procName = request.procName;
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  manifest_.time = time;
  manifest_.tempTag = RandomTag();
}

void CommitJournal::Run(std::optional<std::size_t> mostWriters) {
  try {
    WriteEarlyManifest();
    KeepOriginals();
    WriteTemporaries(mostWriters);
    Flush();
    WriteWholeManifest();
    PutInPlace();
    FlushFolders();
    MarkDone();
  } catch (...) {
    const std::vector<std::string> notPutBack = RollBack();
    RaiseWithAftermath(notPutBack);
  }
}

// Crash here: the recovery finds no manifest, or an early one cut short, and removes the backup
// and the temporaries that a whole early manifest names.
void CommitJournal::WriteEarlyManifest() {
  reached_ = JournalPhase::kEarlyManifest;
  backupTop_ = Step("Writing", backupPath_, [&] { return backup_.Get(""); });
  Step("Writing", backupPath_, [&] { fs_.MakeFolderAt(backupTop_, kFilesFolder); });
  // The names of the originals below it, and the folders they need.
  std::set<std::string> made{kFilesFolder};
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    CommitTarget& t = targets_[i];
    const FileChange& f = *t.change;
    t.tempName = TempFileName(f.fileName, manifest_.tempTag, i);
    manifest_.files.push_back(
        BackupEntry{JoinPath(f.folder, f.fileName), t.now.mode, "", "", t.kind});
    const KindOfChange& kind = KindOf(t.kind);
    if (!kind.hasOriginal) continue;  // nothing to keep
    std::string within = kFilesFolder;
    std::size_t start = 0;
    while (start < f.folder.size()) {
      std::size_t end = f.folder.find('/', start);
      if (end == std::string::npos) end = f.folder.size();
      const std::string next = JoinPath(within, f.folder.substr(start, end - start));
      if (made.insert(next).second) backupFolders_.push_back(next);
      within = next;
      start = end + 1;
    }
    // Named below the one open backup folder: a project's folders each take a descriptor
    // already, the backup need not double them.
    t.backupName = JoinPath(within, f.fileName);
    originals_.push_back(OriginalToKeep{t.folder, f.fileName, t.backupName, kind.keptAsTheFile,
                                        f.oldContent, f.path});
    keptTargets_.push_back(i);
  }
  // Named before they are made, so that a recovery removes them again.
  for (const FolderToMake& m : plan_.folders) {
    manifest_.createdFolders.push_back(CreatedFolder{m.relative, m.like.mode});
  }
  // On the disk before the first temporary is: a power cut must not leave temporaries that no
  // manifest names. Its kinds are the planned ones (an original that cannot be linked is copied
  // instead); the recovery reads only its names.
  Step("Writing", backupPath_, [&] {
    fs_.CreateFileAt(backupTop_, kEarlyManifestName, FormatManifest(manifest_), PrivateFileStamp());
  });
  OpenFolders storeTop(fs_, store_.folder());
  const FolderHandle store = Step("Writing", backupPath_, [&] { return storeTop.Get(""); });
  SyncTogether(fs_, {{backupPath_, [&] { fs_.SyncFileAt(backupTop_, kEarlyManifestName); }},
                     {backupPath_, [&] { fs_.SyncFolder(backupTop_); }},
                     // the backup folder's own name
                     {backupPath_, [&] { fs_.SyncFolder(store); }}});
}

// Kept while the new files are written: each is flushed by the one flush that follows, before
// any file is replaced. Crash here: as for the early manifest.
void CommitJournal::KeepOriginals() {
  reached_ = JournalPhase::kKeepOriginals;
  kept_.emplace(fs_, backupTop_, backupPath_, std::move(backupFolders_), std::move(originals_));
}

// The folders of the new files, then every new file beside its target, on a few threads where
// the file system allows: the kernel's copy of each text and its new file is most of the
// commit's time. Crash here: the early manifest names every temporary and folder, and the
// recovery removes them.
void CommitJournal::WriteTemporaries(std::optional<std::size_t> mostWriters) {
  reached_ = JournalPhase::kWriteTemporaries;
  for (const FolderToMake& m : plan_.folders) {
    const std::string shown = JoinPath(request_.realRoot, m.relative);
    const FolderHandle parent = Step("Creating", shown, [&] { return project_.Get(m.parent); });
    Step("Creating", shown, [&] { fs_.MakeFolderLikeAt(parent, m.name, m.like); });
    madeFolders_.push_back(&m);
  }
  for (CommitTarget& t : targets_) {
    if (KindOf(t.kind).hasOriginal) continue;  // its folder was opened by the check
    t.folder = Step("Writing", t.change->path, [&] { return project_.Get(t.change->folder); });
    // Its folder's device, for the flush that follows.
    t.now.identity = Step("Writing", t.change->path, [&] {
                       return fs_.StampAt(t.folder, ".");
                     }).value_or(FileStamp{}).identity;
  }
  const std::size_t writers = TempWriters(fs_, mostWriters, targets_.size());
  ForEachOnThreads(targets_.size(), writers, [&](std::size_t i) {
    CommitTarget& t = targets_[i];
    if (kept_->Failed()) return;  // raised by Finish below
    const KindOfChange& kind = KindOf(t.kind);
    if (!WritesTemporary(kind)) return;
    Step("Writing", t.change->path,
         [&] { fs_.CreateFileAt(t.folder, t.tempName, t.change->newContent, t.now); });
    t.tempWritten = true;
    if (!kind.hasOriginal) return;  // nothing to take attributes from
    // Read with none, and unchanged since (setting one changes the stamp): nothing to copy.
    if (t.change->readStamp.attributes == FileStamp::Attributes::kNone) return;
    Step("Writing", t.change->path,
         [&] { fs_.CopyAttributesAt(t.folder, t.change->fileName, t.folder, t.tempName); });
  });
  const std::vector<bool> copied = kept_->Finish();
  kept_.reset();
  for (std::size_t k = 0; k < copied.size(); ++k) {
    CommitTarget& t = targets_[keptTargets_[k]];
    // Copied where a link was meant: the store is on another file system.
    if (copied[k] && t.kind == BackupKind::kLink) {
      t.kind = manifest_.files[keptTargets_[k]].kind = BackupKind::kCopy;
    }
  }
}

// The record of the changes, and what the list and the retention read in place of the
// manifest, go with the new files and the originals into one flush, while the hashes may still
// be made. Crash here: as for the temporaries.
void CommitJournal::Flush() {
  reached_ = JournalPhase::kFlush;
  const std::string changes = changes_.get();
  Step("Writing", backupPath_,
       [&] { fs_.CreateFileAt(backupTop_, kChangesName, changes, PrivateFileStamp()); });
  std::uint64_t bytes = 0;
  for (const FileChange& f : request_.files) bytes += f.oldContent.size();
  Step("Writing", backupPath_, [&] {
    WriteBackupSummary(fs_, store_,
                       BackupIndexEntry{name_, request_.files.size(), bytes, request_.realRoot,
                                        request_.rootPath, request_.cmdFilePath,
                                        request_.procName, manifest_.time});
  });
  std::set<std::uint64_t> devices;
  for (const CommitTarget& t : targets_) {
    if (!t.tempWritten) continue;  // a removal writes no content
    if (devices.insert(t.now.identity.device).second) {
      Step("Writing", t.change->path, [&] { fs_.SyncFileSystem(t.folder); });
    }
  }
  // The store's file system, where that is another (its copies, the record and the summary).
  const auto storeStamp =
      Step("Writing", backupPath_, [&] { return fs_.StampAt(backupTop_, "."); });
  if (!storeStamp || !devices.contains(storeStamp->identity.device)) {
    Step("Writing", backupPath_, [&] { fs_.SyncFileSystem(backupTop_); });
  }
}

// Written beside its place and renamed there once it is on the disk: a manifest in place is
// complete, and one cut off by a crash is known by its last line. Crash before the rename: the
// recovery finds no whole manifest and removes the temporaries; after it, it puts back every
// original that a file no longer matches.
void CommitJournal::WriteWholeManifest() {
  reached_ = JournalPhase::kWholeManifest;
  const std::vector<std::string> hashes = hashes_.get();
  for (std::size_t i = 0; i < manifest_.files.size(); ++i) {
    BackupEntry& e = manifest_.files[i];
    if (KindOf(e.kind).hasOriginal) e.oldHash = hashes[2 * i];
    if (KindOf(e.kind).leavesFile) e.newHash = hashes[2 * i + 1];
  }
  Step("Writing", backupPath_, [&] {
    fs_.CreateFileAt(backupTop_, kManifestPartName, FormatManifest(manifest_), PrivateFileStamp());
  });
  // The project's mark names the backup for a program with another store; it is on the disk
  // with the whole manifest, before the first file is replaced.
  const std::string markShown = JoinPath(request_.realRoot, kProjectMarkName);
  const FolderHandle root = Step("Writing", markShown, [&] { return project_.Get(""); });
  Step("Writing", markShown, [&] {
    fs_.CreateFileAt(root, kProjectMarkName,
                     ProjectMarkText(backupPath_, request_.foldersToRemove), PrivateFileStamp());
  });
  markWritten_ = true;
  SyncTogether(fs_, {{backupPath_, [&] { fs_.SyncFileAt(backupTop_, kManifestPartName); }},
                     {backupPath_, [&] { fs_.SyncFolder(backupTop_); }},
                     {markShown, [&] { fs_.SyncFileAt(root, kProjectMarkName); }},
                     {markShown, [&] { fs_.SyncFolder(root); }}});
  Step("Writing", backupPath_,
       [&] { fs_.RenameAt(backupTop_, kManifestPartName, backupTop_, kManifestName); });
}

// Crash here: the recovery puts back the originals of the files replaced or removed, and
// removes the new files that still hold what the run wrote.
void CommitJournal::PutInPlace() {
  reached_ = JournalPhase::kPutInPlace;
  for (CommitTarget& t : targets_) {
    const FileChange& f = *t.change;
    const KindOfChange& kind = KindOf(t.kind);
    if (kind.inPlace) {
      Step("Writing", f.path, [&] { fs_.OverwriteAt(t.folder, f.fileName, f.newContent); });
    } else if (!kind.hasOriginal) {
      Step("Writing", f.path, [&] { PlaceNewFile(fs_, t); });
    } else if (!kind.leavesFile) {
      Step("Removing", f.path, [&] { fs_.RemoveAt(t.folder, f.fileName); });
    } else {
      Step("Replacing", f.path, [&] { fs_.RenameAt(t.folder, t.tempName, t.folder, f.fileName); });
    }
    t.replaced = true;
  }
}

// Crash here: as for putting in place; a rename that did not reach the disk is found undone.
void CommitJournal::FlushFolders() {
  reached_ = JournalPhase::kFlushFolders;
  std::vector<::Flush> folderFlushes;
  for (const auto& [relative, folder] : project_.all()) {
    const auto shown = plan_.folderShown.find(relative);
    folderFlushes.push_back(
        {shown != plan_.folderShown.end() ? shown->second : JoinPath(request_.realRoot, relative),
         [this, folder = folder] { fs_.SyncFolder(folder); }});
  }
  SyncTogether(fs_, folderFlushes);
}

// Crash before the mark is on the disk: as for putting in place; after it, the run happened.
void CommitJournal::MarkDone() {
  reached_ = JournalPhase::kMarkDone;
  Step("Writing", backupPath_, [&] { store_.Mark(fs_, name_, BackupState::kDone); });
}

std::vector<std::string> CommitJournal::RollBack() {
  kept_.reset();  // its thread stops before anything it made is taken away
  // A mark that cannot be taken away goes with the whole backup below where every file is put
  // back; where one is not, the backup stays and looks finished, and a restore of it puts the
  // originals back.
  if (reached_ == JournalPhase::kMarkDone) Attempt([&] { fs_.RemoveAt(backupTop_, kDoneMark); });
  bool left = false;  // something stays for the recovery at the next start
  const std::vector<std::string> notPutBack = TakeBackFiles(left);
  std::set<std::string> removedFolders;
  if (reached_ >= JournalPhase::kWriteTemporaries) RemoveMadeFolders(left, removedFolders);
  if (notPutBack.empty() && !left) {
    // What a failure here leaves, the recovery at the next start removes: the manifest still
    // names it all.
    Attempt([&] {
      if (markWritten_) fs_.RemoveAt(project_.Get(""), kProjectMarkName);
      // The temporaries are gone for good before the backup that names them is, and so is the
      // mark.
      for (const auto& [relative, folder] : project_.all()) {
        if (!removedFolders.contains(relative)) fs_.SyncFolder(folder);
      }
      store_.RemoveBackup(fs_, name_);
    });
  }
  return notPutBack;
}

std::vector<std::string> CommitJournal::TakeBackFiles(bool& left) {
  std::vector<PutBackItem> items;
  for (const CommitTarget& t : targets_) {
    const FileChange& f = *t.change;
    if (!KindOf(t.kind).hasOriginal) {
      // A new file goes again, and its temporary with it.
      if (t.replaced && !Attempt([&] { fs_.RemoveAt(t.folder, f.fileName); })) left = true;
      if (t.tempWritten && !Attempt([&] { fs_.RemoveAt(t.folder, t.tempName); })) left = true;
    } else if (t.replaced) {
      items.push_back(PutBackItem{t.folder, f.fileName, t.tempName, backupTop_, t.backupName,
                                  t.kind, t.now, f.oldContent, f.path});
    } else if (t.tempWritten && !Attempt([&] { fs_.RemoveAt(t.folder, t.tempName); })) {
      left = true;  // the backup stays, so that the recovery removes it
    }
  }
  return PutBackOriginals(fs_, items);
}

// The folders made for the new files, deepest first, once they are empty again; none while
// something that may be in one of them stays.
void CommitJournal::RemoveMadeFolders(bool& left, std::set<std::string>& removed) {
  for (auto m = madeFolders_.rbegin(); m != madeFolders_.rend() && !left; ++m) {
    const FolderToMake& made = **m;
    if (Attempt([&] { fs_.RemoveFolderAt(project_.Get(made.parent), made.name); })) {
      removed.insert(made.relative);
    } else {
      left = true;
    }
  }
}
