/*
 * Paths become normalised text, the text leads to an inode number, and the inode number leads to
 * the node with the content and times. The tree exists only in that text, so a folder's contents
 * are the names that start with its path, and a hard link is a second name for the same inode. The
 * folder operations turn a handle and a name into such a path, check what is there, raise the
 * errno a disk would give, and only then change the maps. One counter serves as the clock for all
 * nodes: a change takes its next value, so stamps can be compared without real time. Names, link
 * counts and held locks together decide how long a node lives.
 */
#include "support/MemoryFileSystem.h"

#include <cerrno>

#include "backups/ProcessIds.h"
#include "interpreter/DiskFileSystem.h"
#include "interpreter/FileFailures.h"
#include "interpreter/PathNames.h"
#include "interpreter/TextFile.h"

namespace {

// Normalising the joined text makes the result usable as a key in names_. With an empty name it is
// the folder itself, which the callers that pass "" count on.
std::string Join(const std::string& folder, const std::string& name) {
  return MemoryFileSystem::Normalize(JoinPath(folder, name));
}

// The folder that holds a normal path other than "/".
std::string ParentOf(const std::string& normal) {
  // The root is stored under "/", so an empty folder part has to become that key for the lookups
  // of a parent to succeed.
  const std::string folder = SplitPath(normal).folder;
  return folder.empty() ? "/" : folder;
}

}  // namespace

// The root has to exist before anything else: making or removing a name looks up its parent with
// at(), which throws when the parent is not in the map.
MemoryFileSystem::MemoryFileSystem() { Create("/", true, 0755); }

// Names are collected as on a stack: ".." takes the last one off, and at the root it does nothing.
// For "a\.\b/../c" the list grows to a, b, drops b and takes c, which gives "/a/c"; "/../x" gives
// "/x".
std::string MemoryFileSystem::Normalize(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  const auto flush = [&] {
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    name.clear();
  };
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      flush();
    } else {
      name += c;
    }
  }
  // The last name has no separator after it, so it is still waiting here.
  flush();
  std::string normal;
  for (const std::string& n : names) normal += "/" + n;
  return normal.empty() ? "/" : normal;
}

// Expects a normalised path. A name in names_ must have its node in nodes_, or at() throws. The
// pointer stays good while other nodes come and go, until its own node is erased.
const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& normal) const {
  const auto it = names_.find(normal);
  return it == names_.end() ? nullptr : &nodes_.at(it->second);
}

// The caller must have checked that the name is free and that the parent exists. An existing name
// would be pointed at the new inode without its old node losing a link. Inode numbers only go up,
// so a file made again under an old name has a new identity.
std::uint64_t MemoryFileSystem::Create(const std::string& normal, bool isFolder,
                                       std::uint32_t mode) {
  const std::uint64_t inode = nextInode_++;
  Node node;
  node.isFolder = isFolder;
  node.mode = mode;
  node.mtime = node.ctime = ++clock_;
  node.links = 1;
  nodes_.emplace(inode, std::move(node));
  names_[normal] = inode;
  // A new name is a change to the folder that holds it, so the parent's times move too. The root
  // has no parent.
  if (normal != "/") Touch(names_.at(ParentOf(normal)));
  return inode;
}

// For a change of content, or of the names in a folder: both times take the same new tick.
void MemoryFileSystem::Touch(std::uint64_t inode) {
  Node& node = NodeOf(inode);
  node.mtime = node.ctime = ++clock_;
}

// Takes one name away. The path must exist and not be the root, and a folder must already be
// empty, since names below it would stay behind without a parent. A file with two links goes from
// 2 to 1 and keeps its node; only its ctime shows the loss.
void MemoryFileSystem::Unlink(const std::string& normal) {
  const std::uint64_t inode = names_.at(normal);
  names_.erase(normal);
  Node& node = NodeOf(inode);
  node.ctime = ++clock_;
  if (--node.links == 0) {
    bool locked = false;
    for (const auto& [id, lock] : locks_) locked = locked || lock.inode == inode;
    if (!locked) nodes_.erase(inode);  // a held lock keeps its file, as an open one does
  }
  Touch(names_.at(ParentOf(normal)));
}

std::vector<std::string> MemoryFileSystem::Below(const std::string& normal) const {
  std::vector<std::string> below;
  // The closing slash keeps neighbours out: for "/a" the prefix is "/a/", which "/a/x" matches and
  // "/ab" does not. As the map is sorted, the matching names lie side by side from lower_bound on,
  // and the loop can stop at the first that differs.
  const std::string prefix = normal == "/" ? "/" : normal + "/";
  for (auto it = names_.lower_bound(prefix);
       it != names_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    below.push_back(it->first);
  }
  return below;
}

// The parents come first, because Create needs the folder above to be there. Nothing goes into
// written_: this is the state before the run.
void MemoryFileSystem::PutFolder(const std::string& path) {
  const std::string normal = Normalize(path);
  if (normal != "/") PutFolder(ParentOf(normal));
  if (Find(normal) == nullptr) Create(normal, true, 0755);
}

void MemoryFileSystem::Put(const std::string& path, const std::string& content) {
  const std::string normal = Normalize(path);
  PutFolder(ParentOf(normal));
  if (Find(normal) == nullptr) Create(normal, false, 0644);
  Node& node = NodeOf(names_.at(normal));
  node.content = content;
  // Even the same content put again takes a new tick, so a stamp taken earlier no longer matches.
  node.mtime = node.ctime = ++clock_;
}

// Only the file's own path is recorded, not the missing folders that Put may make on the way.
void MemoryFileSystem::Replace(const std::string& path, const std::string& content) {
  written_.insert(Normalize(path));
  Put(path, content);
}

void MemoryFileSystem::SetMode(const std::string& path, std::uint32_t mode) {
  const std::string normal = Normalize(path);
  if (Find(normal) == nullptr) RaiseFileError("Changing", path, ENOENT);
  Node& node = NodeOf(names_.at(normal));
  // The mask keeps the permission, set-id and sticky bits. Only ctime moves, since the content is
  // the same.
  node.mode = mode & 07777;
  node.ctime = ++clock_;
}

// A file with several hard links appears once under each of its names.
std::map<std::string, std::string> MemoryFileSystem::files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, inode] : names_) {
    const Node& node = nodes_.at(inode);
    if (!node.isFolder) files.emplace(path, node.content);
  }
  return files;
}

// The first part of the identity is the same for all nodes and inodes are not used again, so equal
// identities mean the same node. The times are clock ticks, and the owner is the user running the
// process.
FileStamp MemoryFileSystem::StampOfNode(std::uint64_t inode) const {
  const Node& node = nodes_.at(inode);
  FileStamp stamp;
  stamp.identity = FileIdentity{1, inode};
  stamp.size = node.content.size();
  stamp.mtimeNs = node.mtime;
  stamp.ctimeNs = node.ctime;
  stamp.mode = node.mode;
  stamp.owner = EffectiveUserId();
  stamp.group = EffectiveGroupId();
  stamp.links = node.links;
  return stamp;
}

FileStamp MemoryFileSystem::StampOf(const std::string& path) {
  const auto it = names_.find(Normalize(path));
  if (it == names_.end()) RaiseFileError("Opening", path, ENOENT);
  return StampOfNode(it->second);
}

// The stamp is filled in only for a regular file; for a missing path or a folder it keeps what the
// caller had in it.
FileKind MemoryFileSystem::KindAndStampOf(const std::string& path, FileStamp& stamp) {
  const auto it = names_.find(Normalize(path));
  if (it == names_.end()) return FileKind::kMissing;
  if (NodeOf(it->second).isFolder) return FileKind::kOther;
  stamp = StampOfNode(it->second);
  return FileKind::kRegular;
}

std::string MemoryFileSystem::ReadAll(const std::string& path, std::uint64_t maxBytes) {
  const Node* node = Find(Normalize(path));
  if (node == nullptr) RaiseFileError("Reading", path, ENOENT);
  if (node->isFolder) RaiseNotRegularFile(path);
  // A file of exactly maxBytes is still read; one byte more is refused.
  if (node->content.size() > maxBytes) RaiseFileTooLarge(path, maxBytes);
  return node->content;
}

bool MemoryFileSystem::IsInsideFolder(const std::string& path, const std::string& folder) {
  // With no links, a path that does not exist is judged by its names, as the disk does.
  const std::string file = Normalize(path);
  const std::string dir = Normalize(folder);
  return IsAtOrBelowFolder(file, dir);
}

// Without symbolic links the normalised path is already the real one, so only its existence has to
// be checked.
std::string MemoryFileSystem::RealPath(const std::string& path) {
  const std::string normal = Normalize(path);
  if (Find(normal) == nullptr) RaiseFileError("Resolving", path, ENOENT);
  return normal;
}

std::string MemoryFileSystem::ReadBeneath(const std::string& base,
                                          const std::string& relative,
                                          const std::string& shown,
                                          std::uint64_t maxBytes,
                                          FileStamp& opened) {
  // A ".." may go back up inside the base, never out of it.
  int depth = 0;
  // The depth is followed name by name because the joined path no longer shows the way taken.
  // "a/../b" goes 1, 0, 1 and passes; "a/../../x" goes 1, 0, -1 and is refused, even if it would
  // end up inside the base again.
  for (std::size_t start = 0; start <= relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    if (name == "..") {
      if (--depth < 0) RaiseFileError("Reading", shown, EXDEV);
    } else if (!name.empty() && name != ".") {
      ++depth;
    }
  }
  const std::string normal = Join(base, relative);
  const auto it = names_.find(normal);
  if (it == names_.end()) RaiseFileError("Reading", shown, ENOENT);
  const Node& node = NodeOf(it->second);
  if (node.isFolder) RaiseNotRegularFile(shown);
  if (node.content.size() > maxBytes) RaiseFileTooLarge(shown, maxBytes);
  // Set after the last check, so a read that raises leaves the caller's stamp alone. Stamp and
  // content come from the same node.
  opened = StampOfNode(it->second);
  return node.content;
}

// Walks down one name at a time, so that a missing step gives ENOENT and a file on the way
// ENOTDIR. An empty relative path opens the base itself.
FolderHandle MemoryFileSystem::OpenFolder(const std::string& base, const std::string& relative) {
  const Node* top = Find(Normalize(base));
  if (top == nullptr) RaiseFileError("Opening", base, ENOENT);
  if (!top->isFolder) RaiseFileError("Opening", base, ENOTDIR);
  std::string path = Normalize(base);
  for (std::size_t start = 0; start < relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    // Stricter than ReadBeneath: even "a/..", which would stay inside the base, is refused.
    if (name == "..") RaiseFileError("Opening", relative, EXDEV);
    path = Join(path, name);
    const Node* node = Find(path);
    if (node == nullptr) RaiseFileError("Opening", relative, ENOENT);
    if (!node->isFolder) RaiseFileError("Opening", relative, ENOTDIR);
  }
  // Handle numbers are not given out twice, so a closed handle cannot come to mean another folder.
  const FolderHandle handle = nextFolder_++;
  folders_.emplace(handle, path);
  return handle;
}

void MemoryFileSystem::CloseFolder(FolderHandle folder) noexcept { folders_.erase(folder); }

std::string MemoryFileSystem::PathAt(FolderHandle folder, const std::string& name) const {
  const auto it = folders_.find(folder);
  if (it == folders_.end()) RaiseFileError("Opening", name, EBADF);
  return Join(it->second, name);
}

// An open handle does not keep its folder in place, so the folder may be gone by now. Without this
// check the caller would fail later in names_.at() with an exception that is no file error.
void MemoryFileSystem::RequireParent(const std::string& normal, const char* action,
                                     const std::string& shown) {
  const Node* parent = Find(ParentOf(normal));
  if (parent == nullptr) RaiseFileError(action, shown, ENOENT);
  if (!parent->isFolder) RaiseFileError(action, shown, ENOTDIR);
}

// A missing name is an answer here, not a failure, and a folder gets a stamp as well, unlike in
// KindAndStampOf.
std::optional<FileStamp> MemoryFileSystem::StampAt(FolderHandle folder, const std::string& name) {
  const auto it = names_.find(PathAt(folder, name));
  if (it == names_.end()) return std::nullopt;
  return StampOfNode(it->second);
}

// Returns the errno as a value, 0 when writing is allowed, and does not raise for a missing name.
// Mode 0644 gives 0; mode 0444 gives EACCES unless the process runs as root.
int MemoryFileSystem::WriteRefusalAt(FolderHandle folder, const std::string& name) {
  const Node* node = Find(PathAt(folder, name));
  if (node == nullptr) return ENOENT;
  // As for a user other than root: the owner's write bit decides.
  return (node->mode & 0200) != 0 || EffectiveUserId() == 0 ? 0 : EACCES;
}

std::string MemoryFileSystem::ReadAt(FolderHandle folder, const std::string& name) {
  const Node* node = Find(PathAt(folder, name));
  if (node == nullptr) RaiseFileError("Reading", name, ENOENT);
  if (node->isFolder) RaiseFileError("Reading", name, EISDIR);
  if (node->content.size() > kMaxTextFileBytes) RaiseFileTooLarge(name, kMaxTextFileBytes);
  return node->content;
}

void MemoryFileSystem::CreateFileAt(FolderHandle folder, const std::string& name,
                                    std::string_view text, const FileStamp& like) {
  const std::string path = PathAt(folder, name);
  // Any existing name is refused, a folder's too, so a create never replaces anything.
  if (Find(path) != nullptr) RaiseFileError("Writing", name, EEXIST);
  RequireParent(path, "Writing", name);
  // Only the mode is taken from `like`. The content needs no tick of its own, as no stamp can have
  // been taken since Create.
  NodeOf(Create(path, false, like.mode & 07777)).content = std::string(text);
  written_.insert(path);
}

void MemoryFileSystem::OverwriteAt(FolderHandle folder, const std::string& name,
                                   std::string_view text) {
  const std::string path = PathAt(folder, name);
  const auto it = names_.find(path);
  if (it == names_.end()) RaiseFileError("Writing", name, ENOENT);
  if (NodeOf(it->second).isFolder) RaiseFileError("Writing", name, EISDIR);
  // Written in place: the inode, mode and links stay, so every other hard link to the file shows
  // the new text.
  NodeOf(it->second).content = std::string(text);
  Touch(it->second);
  written_.insert(path);
}

void MemoryFileSystem::CopyAttributesAt(FolderHandle fromFolder, const std::string& from,
                                        FolderHandle toFolder, const std::string& to) {
  // Nothing here has extended attributes; the names must still be there, as on the disk.
  if (Find(PathAt(fromFolder, from)) == nullptr || Find(PathAt(toFolder, to)) == nullptr) {
    RaiseFileError("Writing", to, ENOENT);
  }
}

void MemoryFileSystem::LinkAt(FolderHandle fromFolder, const std::string& from,
                              FolderHandle toFolder, const std::string& to) {
  const std::string source = PathAt(fromFolder, from);
  const std::string target = PathAt(toFolder, to);
  const auto it = names_.find(source);
  if (it == names_.end()) RaiseFileError("Linking", from, ENOENT);
  if (NodeOf(it->second).isFolder) RaiseFileError("Linking", from, EPERM);
  if (Find(target) != nullptr) RaiseFileError("Linking", from, EEXIST);
  RequireParent(target, "Linking", from);
  const std::uint64_t inode = it->second;
  names_[target] = inode;
  // The count must match the number of names, because Unlink frees the node when it reaches 0. The
  // file itself changes only in ctime; the folder that gains the name changes in both times.
  ++NodeOf(inode).links;
  NodeOf(inode).ctime = ++clock_;
  Touch(names_.at(ParentOf(target)));
  written_.insert(target);
}

void MemoryFileSystem::RenameAt(FolderHandle fromFolder, const std::string& from,
                                FolderHandle toFolder, const std::string& to) {
  const std::string source = PathAt(fromFolder, from);
  const std::string target = PathAt(toFolder, to);
  const auto it = names_.find(source);
  if (it == names_.end()) RaiseFileError("Replacing", to, ENOENT);
  RequireParent(target, "Replacing", to);
  const std::uint64_t inode = it->second;
  const bool isFolder = NodeOf(inode).isFolder;
  // A folder cannot move into itself: "/a" to "/a/b" raises EINVAL, while "/a" to "/a" does
  // nothing.
  if (isFolder && IsAtOrBelowFolder(target, source)) {
    if (target == source) return;
    RaiseFileError("Replacing", to, EINVAL);
  }
  // Every refusal comes before Unlink, so a rename that raises has changed nothing. A file may
  // replace a file, and a folder only an empty folder.
  if (const auto replaced = names_.find(target); replaced != names_.end()) {
    if (replaced->second == inode) return;  // two names of one file: nothing happens
    const Node& old = NodeOf(replaced->second);
    if (old.isFolder && !isFolder) RaiseFileError("Replacing", to, EISDIR);
    if (!old.isFolder && isFolder) RaiseFileError("Replacing", to, ENOTDIR);
    if (old.isFolder && !Below(target).empty()) RaiseFileError("Replacing", to, ENOTEMPTY);
    Unlink(target);
  }
  // A folder takes everything below it along.
  const std::vector<std::string> below = isFolder ? Below(source) : std::vector<std::string>{};
  names_.erase(source);
  names_[target] = inode;
  for (const std::string& path : below) {
    const std::uint64_t inner = names_.at(path);
    names_.erase(path);
    // For "/a" renamed to "/b", "/a/x" keeps its tail "/x" and becomes "/b/x". The inode moves
    // with the name, so identity and times of what lies inside survive.
    names_[target + path.substr(source.size())] = inner;
  }
  NodeOf(inode).ctime = ++clock_;
  Touch(names_.at(ParentOf(source)));
  Touch(names_.at(ParentOf(target)));
  // Only the two ends are recorded, not the names that moved along inside a folder.
  written_.insert(source);
  written_.insert(target);
}

void MemoryFileSystem::RemoveAt(FolderHandle folder, const std::string& name) {
  const std::string path = PathAt(folder, name);
  const Node* node = Find(path);
  // A name already gone is accepted silently and not recorded, so a removal can be repeated.
  if (node == nullptr) return;
  if (node->isFolder) RaiseFileError("Removing", name, EISDIR);
  Unlink(path);
  written_.insert(path);
}

void MemoryFileSystem::MakeFolderAt(FolderHandle folder, const std::string& name) {
  const std::string path = PathAt(folder, name);
  if (Find(path) != nullptr) RaiseFileError("Creating", name, EEXIST);
  RequireParent(path, "Creating", name);
  // Open to the owner only; MakeFolderLikeAt is the one that takes its mode from a stamp.
  Create(path, true, 0700);
  written_.insert(path);
}

void MemoryFileSystem::MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                        const FileStamp& like) {
  const std::string path = PathAt(folder, name);
  if (Find(path) != nullptr) RaiseFileError("Creating", name, EEXIST);
  RequireParent(path, "Creating", name);
  Create(path, true, like.mode & 07777);
  written_.insert(path);
}

void MemoryFileSystem::RemoveFolderAt(FolderHandle folder, const std::string& name) {
  const std::string path = PathAt(folder, name);
  const Node* node = Find(path);
  if (node == nullptr) return;
  if (!node->isFolder) RaiseFileError("Removing", name, ENOTDIR);
  // Unlink takes away a single name, so anything still below would be left without a parent.
  if (!Below(path).empty()) RaiseFileError("Removing", name, ENOTEMPTY);
  Unlink(path);
  written_.insert(path);
}

void MemoryFileSystem::MakeFolders(const std::string& path) {
  const std::string normal = Normalize(path);
  if (normal != "/") MakeFolders(ParentOf(normal));
  if (Find(normal) != nullptr) return;  // whatever is there, as mkdir's EEXIST tells the disk's
  // The parent is sure to exist after the recursion, but it may be a file, since the line above
  // accepts whatever is there. With a file "/f", making "/f/x" ends here.
  if (!Find(ParentOf(normal))->isFolder) RaiseFileError("Creating", normal, ENOTDIR);
  Create(normal, true, 0700);
  written_.insert(normal);
}

std::vector<FolderItem> MemoryFileSystem::ListFolder(FolderHandle folder) {
  const std::string path = PathAt(folder, "");
  std::vector<FolderItem> items;
  for (const std::string& inner : Below(path)) {
    // Cuts off the folder and its slash; the root's path is the slash alone. Under "/a", "/a/b/c"
    // leaves "b/c", and the slash in it marks an entry further down, which is skipped.
    const std::string name = inner.substr(path == "/" ? 1 : path.size() + 1);
    if (name.find('/') != std::string::npos) continue;
    items.push_back(FolderItem{name, NodeOf(names_.at(inner)).isFolder});
  }
  return items;
}

// There is nothing to flush, but a missing name still has to fail.
void MemoryFileSystem::SyncFileAt(FolderHandle folder, const std::string& name) {
  if (Find(PathAt(folder, name)) == nullptr) RaiseFileError("Flushing", name, ENOENT);
}

// Called only for its check: a handle that is not open raises EBADF. SyncFileSystem does the same.
void MemoryFileSystem::SyncFolder(FolderHandle folder) { PathAt(folder, ""); }

void MemoryFileSystem::SyncFileSystem(FolderHandle folder) { PathAt(folder, ""); }

// A missing lock file is made on the way, with mode 0600 and without an entry in written_. The
// lock belongs to the inode, not the name: after the file is removed and made again, a lock on the
// new one does not clash with one still held on the old.
int MemoryFileSystem::LockFileAt(FolderHandle folder, const std::string& name, bool exclusive,
                                 bool wait) {
  const std::string path = PathAt(folder, name);
  const Node* node = Find(path);
  if (node == nullptr) {
    RequireParent(path, "Locking", name);
    Create(path, false, 0600);
  } else if (node->isFolder && !name.empty()) {
    RaiseFileError("Locking", name, EISDIR);  // only "" locks a folder, the one it names
  }
  const std::uint64_t inode = names_.at(path);
  for (const auto& [id, lock] : locks_) {
    // Two shared locks on one file go together; a clash needs at least one exclusive side.
    if (lock.inode != inode || (!lock.exclusive && !exclusive)) continue;
    if (!wait) return -1;
    // One process holds both: the wait would never end.
    RaiseFileError("Locking", name, EDEADLK);
  }
  const int lock = nextLock_++;
  locks_.emplace(lock, Lock{inode, exclusive});
  return lock;
}

// An unknown or already released lock is ignored. The inode is copied first because erasing the
// entry ends the iterator.
void MemoryFileSystem::UnlockFile(int lock) noexcept {
  const auto it = locks_.find(lock);
  if (it == locks_.end()) return;
  const std::uint64_t inode = it->second.inode;
  locks_.erase(it);
  // The file of a lock whose name went is gone with the last holder.
  const auto node = nodes_.find(inode);
  // Completes what Unlink put off: a node with no names left stays only while some lock holds it.
  if (node != nodes_.end() && node->second.links == 0) {
    bool locked = false;
    for (const auto& [id, held] : locks_) locked = locked || held.inode == inode;
    if (!locked) nodes_.erase(node);
  }
}

void MemoryFileSystem::WriteLockNote(int lock, const std::string& text) {
  const auto it = locks_.find(lock);
  if (it == locks_.end()) RaiseFileError("Locking", ".", EBADF);
  // Found by inode, so the note reaches the locked file even after its name was removed or
  // changed.
  const auto node = nodes_.find(it->second.inode);
  if (node != nodes_.end()) node->second.content = text;
}
