#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backups/FolderOps.h"
#include "interpreter/RunFileSystem.h"

/// A file system held in memory, for runs, commits and fuzzers that need not reach the disk: one
/// tree of folders and files, hard links but no symbolic links, one process. It is both what a
/// run reads and what a commit writes with, so that a commit's changes show in the next read. A
/// path text is taken as the disk file system takes it (each backslash a separator), then "."
/// and ".." and repeated separators are resolved. Every path that a write reaches is recorded, so
/// that a caller can check where a run wrote. Answers as DiskFileSystem and DiskFolderOps do
/// (checked in memory_file_system_test), flushes are no-ops, nothing has extended attributes.
class MemoryFileSystem : public RunFileSystem, public FolderOps {
 public:
  MemoryFileSystem();

  /// Puts a file in place with its missing folders, as if it had been there before the run; an
  /// existing file keeps its identity and takes the new content.
  void Put(const std::string& path, const std::string& content);

  /// Puts an empty folder in place with its missing parents.
  void PutFolder(const std::string& path);

  /// Gives the file a new content, as a commit does; a later stamp sees the change.
  void Replace(const std::string& path, const std::string& content);

  /// Sets the permission bits of what the path names, as chmod does: a file or folder without
  /// its owner's write bit refuses to be written.
  void SetMode(const std::string& path, std::uint32_t mode);

  /// The regular files by normalised path, with their content.
  std::map<std::string, std::string> files() const;

  /// Every normalised path that Replace or a folder operation wrote, created or removed.
  const std::set<std::string>& writtenPaths() const { return written_; }

  /// The stamp of the file or folder the path names. Raises ENOENT when there is none.
  FileStamp StampOf(const std::string& path);

  /// The path with backslashes as "/", and ".", ".." and empty names resolved; always absolute.
  static std::string Normalize(const std::string& path);

  // What a run reads.
  FileKind KindAndStampOf(const std::string& path, FileStamp& stamp) override;
  std::string ReadAll(const std::string& path, std::uint64_t maxBytes) override;
  bool IsInsideFolder(const std::string& path, const std::string& folder) override;
  std::string RealPath(const std::string& path) override;
  std::string ReadBeneath(const std::string& base, const std::string& relative,
                          const std::string& shown, std::uint64_t maxBytes,
                          FileStamp& opened) override;

  // What a commit does.
  FolderHandle OpenFolder(const std::string& base, const std::string& relative) override;
  void CloseFolder(FolderHandle folder) noexcept override;
  std::optional<FileStamp> StampAt(FolderHandle folder, const std::string& name) override;
  int WriteRefusalAt(FolderHandle folder, const std::string& name) override;
  std::string ReadAt(FolderHandle folder, const std::string& name) override;
  void CreateFileAt(FolderHandle folder, const std::string& name, std::string_view text,
                    const FileStamp& like) override;
  void OverwriteAt(FolderHandle folder, const std::string& name, std::string_view text) override;
  void CopyAttributesAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                        const std::string& to) override;
  void LinkAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
              const std::string& to) override;
  void RenameAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                const std::string& to) override;
  void RemoveAt(FolderHandle folder, const std::string& name) override;
  void MakeFolderAt(FolderHandle folder, const std::string& name) override;
  void MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                        const FileStamp& like) override;
  void RemoveFolderAt(FolderHandle folder, const std::string& name) override;
  void MakeFolders(const std::string& path) override;
  std::vector<FolderItem> ListFolder(FolderHandle folder) override;
  void SyncFileAt(FolderHandle folder, const std::string& name) override;
  void SyncFolder(FolderHandle folder) override;
  void SyncFileSystem(FolderHandle folder) override;
  int LockFileAt(FolderHandle folder, const std::string& name, bool exclusive, bool wait) override;
  void UnlockFile(int lock) noexcept override;
  void WriteLockNote(int lock, const std::string& text) override;

  /// Folders open and locks held: both 0 once every user has closed what it opened.
  std::size_t openFolders() const { return folders_.size(); }
  std::size_t locksHeld() const { return locks_.size(); }

 private:
  struct Node {
    bool isFolder = false;
    std::string content;
    std::uint32_t mode = 0644;
    std::int64_t mtime = 0;  // counts the writes: a stamp taken before one differs after it
    std::int64_t ctime = 0;  // counts every change, names and permissions included
    std::uint64_t links = 1;
  };
  struct Lock {
    std::uint64_t inode = 0;
    bool exclusive = false;
  };

  const Node* Find(const std::string& normal) const;
  Node& NodeOf(std::uint64_t inode) { return nodes_.at(inode); }
  FileStamp StampOfNode(std::uint64_t inode) const;
  // The normalised path of a name in an open folder; raises EBADF for a folder not open.
  std::string PathAt(FolderHandle folder, const std::string& name) const;
  // The folder that will hold the path: raises ENOENT when it is missing, ENOTDIR for a file.
  void RequireParent(const std::string& normal, const char* action, const std::string& shown);
  std::uint64_t Create(const std::string& normal, bool isFolder, std::uint32_t mode);
  void Unlink(const std::string& normal);
  void Touch(std::uint64_t inode);
  std::vector<std::string> Below(const std::string& normal) const;

  std::map<std::string, std::uint64_t> names_;  // by normalised path: the inode it names
  std::map<std::uint64_t, Node> nodes_;
  std::uint64_t nextInode_ = 1;
  std::int64_t clock_ = 0;
  std::map<FolderHandle, std::string> folders_;
  FolderHandle nextFolder_ = 3;
  std::map<int, Lock> locks_;
  int nextLock_ = 1000;
  std::set<std::string> written_;
};
