#include "support/MemoryFileSystem.h"

#include <cerrno>
#include <vector>

#include "interpreter/DiskFileSystem.h"
#include "interpreter/FileFailures.h"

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
  flush();
  std::string normal;
  for (const std::string& n : names) normal += "/" + n;
  return normal.empty() ? "/" : normal;
}

bool MemoryFileSystem::IsFolder(const std::string& normal) const {
  const std::string prefix = normal == "/" ? "/" : normal + "/";
  const auto it = files_.lower_bound(prefix);
  return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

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
  if (it->second.size() > maxBytes) RaiseFileTooLarge(path, maxBytes);
  return it->second;
}

void MemoryFileSystem::WriteAll(const std::string& path, const std::string& text) {
  const std::string normal = Normalize(path);
  written_.insert(normal);
  if (IsFolder(normal)) RaiseFileError("Writing", path, EISDIR);
  files_[normal] = text;
}

FileIdentity MemoryFileSystem::IdentityOf(const std::string& path) {
  const std::string normal = Normalize(path);
  if (files_.count(normal) == 0) RaiseFileError("Opening", path, ENOENT);
  return FileIdentity{1, inodes_.emplace(normal, inodes_.size() + 1).first->second};
}

bool MemoryFileSystem::IsInsideFolder(const std::string& path, const std::string& folder) {
  // With no links, a path that does not exist is judged by its names, as the disk does.
  const std::string file = Normalize(path);
  const std::string dir = Normalize(folder);
  return dir == "/" || file.compare(0, dir.size() + 1, dir + "/") == 0;
}

StagedFile MemoryFileSystem::StageFile(const std::string& path, const std::string& text) {
  const std::string normal = Normalize(path);
  written_.insert(normal);
  if (files_.count(normal) == 0) RaiseFileError("Writing", path, ENOENT);
  const std::string temp = normal + ".staged-" + std::to_string(++nextTemp_);
  staged_[temp] = text;
  return StagedFile{path, temp, normal};
}

void MemoryFileSystem::CommitStaged(const StagedFile& staged) {
  written_.insert(staged.targetPath);
  const auto it = staged_.find(staged.tempPath);
  if (it == staged_.end()) RaiseFileError("Replacing", staged.path, ENOENT);
  files_[staged.targetPath] = std::move(it->second);
  staged_.erase(it);
}

void MemoryFileSystem::DiscardStaged(const StagedFile& staged) noexcept {
  staged_.erase(staged.tempPath);
}
