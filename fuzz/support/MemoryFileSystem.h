#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "interpreter/CommitService.h"
#include "interpreter/FileSystem.h"

/// A file system held in memory, for runs that must not reach the disk: files by path, folders
/// implied by the files in them, no links. A path text is taken as the disk file system takes
/// it (each backslash a separator), then "." and ".." and repeated separators are resolved.
/// Every path that a write reaches is recorded, so that a caller can check where a run wrote.
class MemoryFileSystem : public FileSystem {
 public:
  /// Puts a file in place, as if it had been there before the run.
  void Put(const std::string& path, const std::string& content);

  /// The files by normalised path.
  const std::map<std::string, std::string>& files() const { return files_; }

  /// Every normalised path that WriteAll or Replace reached.
  const std::set<std::string>& writtenPaths() const { return written_; }

  /// Gives the file a new content, as a commit does; a later StampOf sees the change.
  void Replace(const std::string& path, const std::string& content);

  /// The path with backslashes as "/", and ".", ".." and empty names resolved; always absolute.
  static std::string Normalize(const std::string& path);

  FileKind KindOf(const std::string& path) override;
  std::string ReadAll(const std::string& path, std::uint64_t maxBytes) override;
  void WriteAll(const std::string& path, const std::string& text) override;
  FileIdentity IdentityOf(const std::string& path) override;
  bool IsInsideFolder(const std::string& path, const std::string& folder) override;
  FileStamp StampOf(const std::string& path) override;
  std::string RealPath(const std::string& path) override;

 private:
  bool IsFolder(const std::string& normal) const;

  std::map<std::string, std::string> files_;
  std::map<std::string, std::uint64_t> inodes_;
  std::map<std::string, std::int64_t> writes_;  // by path: how often it was written, its mtime
  std::set<std::string> written_;
};

/// The commit of a fuzz run: puts each new content in place in the file system in memory, after
/// checking, as the real commit does, that the file is still the one that was read. Keeps no
/// backup.
class MemoryCommit : public CommitService {
 public:
  explicit MemoryCommit(MemoryFileSystem& fs) : fs_(fs) {}
  std::string CommitFiles(FileSystem& fs, const CommitRequest& request) override;

 private:
  MemoryFileSystem& fs_;
};
