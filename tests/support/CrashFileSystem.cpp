/*
 * Simulates a power cut over a real disk folder, so that code which must survive one can be run up
 * to a chosen step and then be shown a disk that lost unflushed work. Changes are carried out on
 * the disk at once and also noted, names in names_ by order and file contents in contents_ by
 * inode. The sync and flush calls drop the notes they make durable. PowerCut then undoes or
 * damages a random part of what is still noted, so it belongs after the run.
 */
#include "support/CrashFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// An unreadable or missing file gives the empty text, since the stream state is not checked.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncating keeps the inode, so an entry in contents_ still finds the file afterwards, and each
// hard link to it shows the new text.
void WriteWhole(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Whether the path is the other or lies below it.
bool AtOrBelow(const fs::path& path, const fs::path& other) {
  // Without this an empty path, having no elements to differ, would count as the parent of
  // everything.
  if (other.empty()) return false;
  // Compares whole path elements, not characters: /a/b/c is below /a/b, but /a/bc is not.
  const auto [end, unused] = std::mismatch(other.begin(), other.end(), path.begin(), path.end());
  return end == other.end();
}

}  // namespace

// Set-up steps pass uncounted, even after the cut. Looks are not counted either but fail once the
// power is gone. A change is counted and logged before it is done, so with cutAt 3 the third
// change throws with only two carried out.
void CrashFileSystem::Step(const std::string& operation, const std::string& name,
                           StepKind kind) {
  if (kind == StepKind::kSetUp) return;
  if (cut) throw SimulatedCrash{};
  if (kind == StepKind::kLook) return;
  ++steps;
  log.push_back(operation + " " + name);
  if (steps == cutAt) {
    cut = true;
    throw SimulatedCrash{};
  }
}

fs::path CrashFileSystem::PathOf(FolderHandle folder, const std::string& name) const {
  std::error_code ec;
  // Linux shows the path of an open descriptor as this link. If it can't be read, the folder part
  // is empty.
  const fs::path dir = fs::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
  return name.empty() ? dir : dir / name;
}

// Gives 0 when there is no such file, the value flushingInode_ also has when no flush is expected.
std::uint64_t CrashFileSystem::InodeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

// Keeps a regular file's data alive under a second hard link before its name goes, so that
// PowerCut can put the same inode back. Anything else gives an empty path, meaning nothing was
// kept.
fs::path CrashFileSystem::Stash(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (stash_.empty()) {
    stash_ = watched_.front().parent_path() / ".power-cut-stash";
    fs::create_directories(stash_);
  }
  const fs::path kept = stash_ / std::to_string(++stashed_);
  fs::create_hard_link(path, kept);
  return kept;
}

void CrashFileSystem::CreateFileAt(FolderHandle folder, const std::string& name,
                                   std::string_view text, const FileStamp& like) {
  SteppedFolderOps::CreateFileAt(folder, name, text, like);
  const fs::path path = PathOf(folder, name);
  // Noted only after the creation succeeded; name and content are separate notes because each can
  // be lost without the other.
  names_.push_back(NameChange{Kind::kCreate, {}, path, {}});
  contents_[InodeOf(path)] = PendingContent{"", std::string(text), false, path};
}

void CrashFileSystem::OverwriteAt(FolderHandle folder, const std::string& name,
                                  std::string_view text) {
  const fs::path path = PathOf(folder, name);
  const std::string before = ReadWhole(path);
  // Tells the cut happening at this very step from a call made after it; only the former leaves a
  // half-written file.
  const bool wasCut = cut;
  try {
    Step("OverwriteAt", name, StepKind::kChange);
  } catch (const SimulatedCrash&) {
    if (!wasCut) {
      // The power goes half way through the rewrite: the file holds the first part of the text.
      const std::string half(text.substr(0, text.size() / 2));
      WriteWhole(path, half);
      contents_[InodeOf(path)] = PendingContent{before, half, true, path};
    }
    throw;
  }
  const std::uint64_t inode = InodeOf(path);
  auto pending = contents_.find(inode);
  // An earlier rewrite that is still unflushed never reached the disk, so its old text stays the
  // durable one: with A on the disk, B written unflushed and then C, a cut can bring back A but
  // not B.
  const std::string durable =
      pending != contents_.end() && pending->second.inPlace ? pending->second.before : before;
  contents_[inode] = PendingContent{durable, std::string(text), true, path};
  flushingInode_ = inode;
  DiskFolderOps::OverwriteAt(folder, name, text);
  flushingInode_ = 0;
}

int CrashFileSystem::FlushFile(int fd) {
  // The file is known by flushingInode_, not by fd, so a caller has to set that before the flush
  // is reached.
  contents_.erase(flushingInode_);  // the rewrite is on the disk
  return DiskFolderOps::FlushFile(fd);
}

void CrashFileSystem::LinkAt(FolderHandle fromFolder, const std::string& from,
                             FolderHandle toFolder, const std::string& to) {
  SteppedFolderOps::LinkAt(fromFolder, from, toFolder, to);
  names_.push_back(NameChange{Kind::kLink, PathOf(fromFolder, from), PathOf(toFolder, to), {}});
}

void CrashFileSystem::RenameAt(FolderHandle fromFolder, const std::string& from,
                               FolderHandle toFolder, const std::string& to) {
  Step("RenameAt", to, StepKind::kChange);
  const fs::path target = PathOf(toFolder, to);
  // Must come before the rename, which takes the replaced file's name away; the stash is dropped
  // again if the rename fails.
  const fs::path replaced = Stash(target);
  try {
    DiskFolderOps::RenameAt(fromFolder, from, toFolder, to);
  } catch (...) {
    if (!replaced.empty()) fs::remove(replaced);
    throw;
  }
  names_.push_back(NameChange{Kind::kRename, PathOf(fromFolder, from), target, replaced});
}

void CrashFileSystem::RemoveAt(FolderHandle folder, const std::string& name) {
  Step("RemoveAt", name, StepKind::kChange);
  const fs::path path = PathOf(folder, name);
  const fs::path removed = Stash(path);
  DiskFolderOps::RemoveAt(folder, name);
  // What could not be stashed is not noted, so its removal stays done after a cut.
  if (!removed.empty()) names_.push_back(NameChange{Kind::kRemove, path, {}, removed});
}

void CrashFileSystem::MakeFolderAt(FolderHandle folder, const std::string& name) {
  SteppedFolderOps::MakeFolderAt(folder, name);
  names_.push_back(NameChange{Kind::kMakeFolder, {}, PathOf(folder, name), {}});
}

void CrashFileSystem::MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                       const FileStamp& like) {
  SteppedFolderOps::MakeFolderLikeAt(folder, name, like);
  names_.push_back(NameChange{Kind::kMakeFolder, {}, PathOf(folder, name), {}});
}

void CrashFileSystem::RemoveFolderAt(FolderHandle folder, const std::string& name) {
  const fs::path path = PathOf(folder, name);
  SteppedFolderOps::RemoveFolderAt(folder, name);
  names_.push_back(NameChange{Kind::kRemoveFolder, path, {}, {}});
}

void CrashFileSystem::SyncFileAt(FolderHandle folder, const std::string& name) {
  Step("SyncFileAt", name, StepKind::kChange);
  // Only the content becomes durable here. The notes in names_ stay, so a synced new file can
  // still vanish until its folder is synced.
  flushingInode_ = InodeOf(PathOf(folder, name));
  DiskFolderOps::SyncFileAt(folder, name);
  flushingInode_ = 0;
}

void CrashFileSystem::SyncFolder(FolderHandle folder) {
  SteppedFolderOps::SyncFolder(folder);
  // The names in this folder are on the disk; those elsewhere are not.
  const fs::path dir = PathOf(folder, "");
  std::erase_if(names_, [&](const NameChange& c) {
    // A removal has no new name, so the old one decides which folder it belongs to.
    const fs::path& changed = c.to.empty() ? c.from : c.to;
    if (changed.parent_path() != dir) return false;
    // A rename between folders needs both flushed; kept for the other one.
    return c.kind != Kind::kRename || c.from.parent_path() == dir;
  });
}

// With apart empty nothing is apart, and SyncFileSystem then clears every note.
bool CrashFileSystem::IsApart(const fs::path& path) const { return AtOrBelow(path, apart); }

void CrashFileSystem::SyncFileSystem(FolderHandle folder) {
  SteppedFolderOps::SyncFileSystem(folder);
  // Everything on the folder's file system, nothing on the other.
  const bool flushedApart = IsApart(PathOf(folder, ""));
  std::erase_if(names_, [&](const NameChange& c) {
    return IsApart(c.to.empty() ? c.from : c.to) == flushedApart;
  });
  std::erase_if(contents_,
                [&](const auto& entry) { return IsApart(entry.second.path) == flushedApart; });
}

std::optional<FileStamp> CrashFileSystem::StampAt(FolderHandle folder, const std::string& name) {
  std::optional<FileStamp> stamp = SteppedFolderOps::StampAt(folder, name);
  // Another device number for the file system apart, as the commit tells file systems apart.
  if (stamp && IsApart(PathOf(folder, name == "." ? "" : name))) {
    // The same bits are flipped each time, so stamps from within the apart tree still agree with
    // each other while differing from the real device number.
    stamp->identity.device ^= 0x5a5a0000u;
  }
  return stamp;
}

void CrashFileSystem::PowerCut() {
  // Which changes of names are lost: each at random, and every later one that builds on a
  // name a lost one made or took away, so that what remains could be on a disk.
  std::vector<bool> lost(names_.size(), false);
  std::bernoulli_distribution coin(0.5);
  // Going forward settles each earlier change first, so losses spread along chains: if creating t
  // is lost, renaming t to f is lost too, and so is a later link made from f. A lost new folder
  // takes along the changes below it.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    lost[i] = coin(random_);
    for (std::size_t j = 0; j < i && !lost[i]; ++j) {
      if (!lost[j]) continue;
      for (const fs::path& mine : {names_[i].from, names_[i].to}) {
        for (const fs::path& theirs : {names_[j].from, names_[j].to}) {
          const bool inside = names_[j].kind == Kind::kMakeFolder && AtOrBelow(mine, theirs);
          if (!mine.empty() && (mine == theirs || inside)) lost[i] = true;
        }
      }
    }
  }
  // Undone from the last to the first, so each step finds the names as its change left them.
  // Errors are ignored.
  for (std::size_t i = names_.size(); i-- > 0;) {
    if (!lost[i]) continue;
    const NameChange& c = names_[i];
    std::error_code ec;
    switch (c.kind) {
      case Kind::kCreate:
      case Kind::kLink:
        fs::remove(c.to, ec);
        break;
      case Kind::kMakeFolder:
        fs::remove_all(c.to, ec);
        break;
      case Kind::kRename:
        // Moves the file back first, which frees the name for the file it had replaced.
        fs::rename(c.to, c.from, ec);
        if (!c.stashed.empty()) fs::create_hard_link(c.stashed, c.to, ec);
        break;
      case Kind::kRemove:
        fs::create_hard_link(c.stashed, c.from, ec);
        break;
      case Kind::kRemoveFolder:
        fs::create_directory(c.from, ec);
        break;
    }
  }
  names_.clear();
  // What is left of each file whose content never reached the disk.
  std::uniform_int_distribution<int> pick(0, 2);
  for (const fs::path& root : watched_) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      // Looked up by inode, so a file is found under whichever name survived the undoing above.
      const auto pending = contents_.find(InodeOf(it->path()));
      if (pending == contents_.end()) continue;
      const PendingContent& p = pending->second;
      // Either the whole new text, the old one (empty for a created file), or the first half of
      // the new: abcdef may come back as abc.
      switch (pick(random_)) {
        case 0:
          WriteWhole(it->path(), p.after);
          break;
        case 1:
          WriteWhole(it->path(), p.inPlace ? p.before : std::string());
          break;
        default:
          WriteWhole(it->path(), p.after.substr(0, p.after.size() / 2));
      }
    }
  }
  contents_.clear();
  // Files put back from the stash have their own link by now and outlive it. The cut flag is left
  // set, so looks and changes go on failing until it is cleared.
  if (!stash_.empty()) fs::remove_all(stash_);
  stash_.clear();
}
