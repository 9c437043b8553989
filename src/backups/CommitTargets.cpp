#include "backups/CommitTargets.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "backups/JournalledCommit.h"
#include "backups/KindsOfChange.h"
#include "backups/ProcessIds.h"
#include "interpreter/PathNames.h"

std::string FolderOf(const std::string& path) {
  return ShownPath(FolderOfPath(path, kEitherSlash).value_or(path));
}

namespace {

// What the check found of a folder, asked once for all its files.
struct FolderFacts {
  int refusal = 0;  // why the folder may not be written, or 0
  FileStamp stamp;
};

// Whether a file made by this process may be given the owner and group of `stamp`: always with
// the right to change owners (root), else only its own files in one of its groups.
bool MayGiveOwner(const FileStamp& stamp, std::uint32_t me) {
  if (me == 0) return true;
  if (stamp.owner != me) return false;
  return IsInGroup(stamp.group);
}

// Refuses a file that the rename could not replace, naming what is in the way.
void CheckReplaceable(FolderOps& fs, const CommitTarget& t, const FolderFacts& folder,
                      std::uint32_t me) {
  const FileChange& f = *t.change;
  if (f.kind != ChangeKind::kRemove) {  // removing a name asks nothing of the file itself
    if (const int err = fs.WriteRefusalAt(t.folder, f.fileName)) {
      RaiseFileError("Writing", f.path, err);
    }
  }
  if (KindOf(t.kind).inPlace) return;  // written in place: the folder is not changed
  const bool sticky = (folder.stamp.mode & 01000) != 0;
  const bool stickyForbids = sticky && me != 0 && t.now.owner != me && folder.stamp.owner != me;
  if (folder.refusal == EROFS) RaiseFileError("Writing", FolderOf(f.path), EROFS);
  if (folder.refusal != 0 || stickyForbids) {
    throw PlatformError("FileSystem", "The folder may not be written (" + FolderOf(f.path) + ")",
                        EACCES);
  }
}

// Checks that a file to be created can be: nothing has its name, each name on the way is a
// folder or missing (then planned), and the nearest folder that exists may be written.
void CheckCreatable(FolderOps& fs, OpenFolders& project, CommitTarget& t, std::uint32_t umask,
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
    if (now) RaiseChangedSinceRead(f.path);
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

// The kind that the change asks for by its word, which must keep the file's original as the
// usual kinds of an existing file do. Any other word is a mistake of the program that asks.
BackupKind AskedKind(const FileChange& f) {
  const KindOfChange* kind = KindOfWord(f.effect);
  if (kind == nullptr || !kind->hasOriginal) {
    throw std::logic_error("a commit asked for an unknown kind of change: " +
                           std::string(f.effect));
  }
  return kind->kind;
}

}  // namespace

CommitPlan CheckTargets(FolderOps& fs, OpenFolders& project, const CommitRequest& request,
                        HardLinkRule hardLinks) {
  CommitPlan plan;
  std::vector<CommitTarget>& targets = plan.targets;
  targets.resize(request.files.size());
  std::map<FolderHandle, FolderFacts> folders;
  const std::uint32_t umask = ProcessUmask();
  const auto me = EffectiveUserId();
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    CommitTarget& t = targets[i];
    const FileChange& f = request.files[i];
    t.change = &f;
    plan.folderShown.emplace(f.folder, FolderOf(f.path));
    if (f.kind == ChangeKind::kCreate) {
      CheckCreatable(fs, project, t, umask, plan.folders);
      continue;
    }
    try {
      t.folder = project.Get(f.folder);
    } catch (const PlatformError& failure) {
      // The folder that held the file is gone, or a link now leads out of the root.
      const int err = failure.code();
      if (err == EXDEV || err == ENOENT || err == ENOTDIR || err == ELOOP) {
        RaiseChangedSinceRead(f.path);
      }
      if (failure.source() != "FileSystem" || err <= 0) throw;
      RaiseFileError("Opening", f.path, err);
    }
    const auto now = Step("Opening", f.path, [&] { return fs.StampAt(t.folder, f.fileName); });
    if (!now || !SameFileUnchanged(*now, f.readStamp)) {
      RaiseChangedSinceRead(f.path);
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
    // A new file would be this user's: one of another owner or group keeps its inode, owner
    // and every attribute (those this user cannot read among them) by being rewritten in place.
    if (t.kind != BackupKind::kRemoved && t.kind != BackupKind::kInPlace &&
        !MayGiveOwner(t.now, me)) {
      t.kind = BackupKind::kInPlace;
      t.split = false;
      t.ownerKept = true;
    }
    if (!f.effect.empty()) t.kind = AskedKind(f);
    auto [facts, isNew] = folders.try_emplace(t.folder);
    if (isNew) {
      const auto stamp = Step("Opening", f.path, [&] { return fs.StampAt(t.folder, "."); });
      facts->second = FolderFacts{fs.WriteRefusalAt(t.folder, ""), stamp.value_or(FileStamp{})};
    }
    CheckReplaceable(fs, t, facts->second, me);
  }
  return plan;
}
