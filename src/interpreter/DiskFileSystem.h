#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct stat;

#include "interpreter/FileSystem.h"

/// The real file system. On this platform each backslash of a path text is a folder separator.
class DiskFileSystem : public FileSystem {
 public:
  FileKind KindOf(const std::string& path) override;
  std::string ReadAll(const std::string& path, std::uint64_t maxBytes) override;
  void WriteAll(const std::string& path, const std::string& text) override;
  FileIdentity IdentityOf(const std::string& path) override;
  bool IsInsideFolder(const std::string& path, const std::string& folder) override;
  FileStamp StampOf(const std::string& path) override;
  FileKind KindAndStampOf(const std::string& path, FileStamp& stamp) override;
  std::string RealPath(const std::string& path) override;
  std::optional<std::string> TryRealPath(const std::string& path) override;

  // Folder operations (DiskFolderOps.cpp).
  FolderHandle OpenFolder(const std::string& base, const std::string& relative) override;
  std::optional<std::string> ReadBeneath(const std::string& base, const std::string& relative,
                                         const std::string& shown, std::uint64_t maxBytes,
                                         FileStamp& opened) override;

  void CloseFolder(FolderHandle folder) noexcept override;
  std::optional<FileStamp> StampAt(FolderHandle folder, const std::string& name) override;
  bool MayWriteAt(FolderHandle folder, const std::string& name) override;
  int WriteRefusalAt(FolderHandle folder, const std::string& name) override;
  void CopyAttributesAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                        const std::string& to) override;
  std::string ReadAt(FolderHandle folder, const std::string& name) override;
  void CreateFileAt(FolderHandle folder, const std::string& name, std::string_view text,
                    const FileStamp& like) override;
  void OverwriteAt(FolderHandle folder, const std::string& name, std::string_view text) override;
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

  /// False makes OpenFolder and ReadBeneath walk name by name, as on kernels without openat2
  /// (a seam for tests; such kernels are not at hand).
  bool useOpenat2 = true;

 protected:
  /// Waits until the open file's content is on the disk (fsync); a test's file system sees here
  /// which rewrite was made durable. Returns 0 or the error number.
  virtual int FlushFile(int fd);
};

/// The path text as the file system takes it: every backslash becomes "/".
std::filesystem::path NativePath(const std::string& path);

/// The stamp of a file as the system's stat gives it.
FileStamp StampFromStat(const struct stat& st);

/// Reads the open file from where it stands to its end, appending to `content`. Returns 0, the
/// errno of a failed read, or EFBIG as soon as the content passes maxBytes. The bytes go straight
/// into `content`: room reserved for the expected size and one byte more saves any copy.
int ReadToEnd(int fd, std::string& content, std::uint64_t maxBytes);

/// Writes all of the text to the open file; false with errno set when that fails.
bool WriteFully(int fd, std::string_view text);

/// A PlatformError for a failed file operation, with the system's description of errno.
[[noreturn]] void RaiseFileError(const std::string& action, const std::string& path, int err);
