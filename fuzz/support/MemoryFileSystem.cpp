/*
 * Holds whole files in a map keyed by normalised path; a folder exists only as the beginning of
 * some key. The public calls that take a path normalise it first, so different spellings reach one
 * entry. Replace records the path and raises its write count, which StampOf reports as the
 * modification time; a commit compares such stamps to notice a file changed since it was read.
 */
#include "support/MemoryFileSystem.h"

#include <cerrno>
#include <vector>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/FileFailures.h"
#include "interpreter/PathNames.h"

// Collects names between separators and lets ".." drop the last one: "/w\a/../b" keeps "w", drops
// "a", and gives "/w/b".
std::string MemoryFileSystem::Normalize(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  const auto flush = [&] {
    if (name == "..") {
      // At the root there is nothing to drop, so "/../a" gives "/a".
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
  // The last name has no separator after it; without this call "/w/a" would give "/w".
  flush();
  std::string normal;
  for (const std::string& n : names) normal += "/" + n;
  return normal.empty() ? "/" : normal;
}

// The "/" at the end of the prefix keeps "/root" from matching "/root2/c.php". Keys that begin
// with the prefix sort together from lower_bound on, so looking at one entry is enough.
bool MemoryFileSystem::IsFolder(const std::string& normal) const {
  const std::string prefix = normal == "/" ? "/" : normal + "/";
  const auto it = files_.lower_bound(prefix);
  return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// Touches neither the write count nor the written paths, so files laid out before a run do not
// count as its writes.
void MemoryFileSystem::Put(const std::string& path, const std::string& content) {
  files_[Normalize(path)] = content;
}

FileKind MemoryFileSystem::KindOf(const std::string& path) {
  const std::string normal = Normalize(path);
  if (files_.count(normal) != 0) return FileKind::kRegular;
  return IsFolder(normal) ? FileKind::kOther : FileKind::kMissing;
}

std::string MemoryFileSystem::ReadAll(const std::string& path, std::uint64_t maxBytes) {
  const std::string normal = Normalize(path);
  const auto it = files_.find(normal);
  if (it == files_.end()) {
    if (IsFolder(normal)) RaiseNotRegularFile(path);
    RaiseFileError("Reading", path, ENOENT);
  }
  // A file of exactly maxBytes is still read.
  if (it->second.size() > maxBytes) RaiseFileTooLarge(path, maxBytes);
  return it->second;
}

void MemoryFileSystem::WriteAll(const std::string& path, const std::string& text) {
  // Without this check one name could be both a file and the folder of other files.
  if (IsFolder(Normalize(path))) RaiseFileError("Writing", path, EISDIR);
  Replace(path, text);
}

FileIdentity MemoryFileSystem::IdentityOf(const std::string& path) {
  const std::string normal = Normalize(path);
  if (files_.count(normal) == 0) RaiseFileError("Opening", path, ENOENT);
  // emplace keeps a number already given, so the identity survives later writes. A new path gets
  // the next one, 1 for the first and 2 for the second.
  return FileIdentity{1, inodes_.emplace(normal, inodes_.size() + 1).first->second};
}

bool MemoryFileSystem::IsInsideFolder(const std::string& path, const std::string& folder) {
  // With no links, a path that does not exist is judged by its names, as the disk does.
  const std::string file = Normalize(path);
  const std::string dir = Normalize(folder);
  return IsAtOrBelowFolder(file, dir);
}

FileStamp MemoryFileSystem::StampOf(const std::string& path) {
  const std::string normal = Normalize(path);
  const auto it = files_.find(normal);
  if (it == files_.end()) RaiseFileError("Opening", path, ENOENT);
  FileStamp stamp;
  stamp.identity = IdentityOf(path);
  stamp.size = it->second.size();
  // A file that was only Put has no count yet and gets 0 here.
  stamp.mtimeNs = writes_[normal];
  stamp.mode = 0644;
  return stamp;
}

std::string MemoryFileSystem::RealPath(const std::string& path) {
  if (KindOf(path) == FileKind::kMissing) RaiseFileError("Resolving", path, ENOENT);
  return Normalize(path);
}

void MemoryFileSystem::Replace(const std::string& path, const std::string& content) {
  const std::string normal = Normalize(path);
  written_.insert(normal);
  files_[normal] = content;
  // Counts even when the content is the same, so rewriting equal bytes still makes an earlier
  // stamp stale.
  ++writes_[normal];
}

// Checks and writes go to the file system given to the constructor, whichever one the caller
// passes.
std::string MemoryCommit::CommitFiles(FileSystem&, const CommitRequest& request) {
  std::vector<std::string> paths;
  for (const FileChange& file : request.files) {
    const std::string folder = request.realRoot + (file.folder.empty() ? "" : "/" + file.folder);
    const std::string path = MemoryFileSystem::Normalize(folder + "/" + file.fileName);
    // A new file must still be missing, any other still the one that was read.
    const bool unchanged = file.kind == ChangeKind::kCreate
                               ? fs_.KindOf(path) == FileKind::kMissing
                               : fs_.KindOf(path) == FileKind::kRegular &&
                                     SameFileUnchanged(fs_.StampOf(path), file.readStamp);
    if (!unchanged) RaiseFileError("Replacing", file.path, ESTALE);
    paths.push_back(path);
  }
  // Starts only when every entry has passed, since a refusal above throws before any write.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    fs_.Replace(paths[i], std::string(request.files[i].newContent));
  }
  return "";
}
