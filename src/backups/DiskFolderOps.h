#pragma once

#include <string>
#include <string_view>

#include "backups/FolderOps.h"

/// The folder operations of the real file system (beneath a root opened with openat2 where the
/// kernel has it).
class DiskFolderOps : public FolderOps {
 public:
  // FolderFiles
  FolderHandle OpenFolder(const std::string& base, const std::string& relative) override;
  void CloseFolder(FolderHandle folder) noexcept override;
  std::optional<FileStamp> StampAt(FolderHandle folder, const std::string& name) override;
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
  std::vector<FolderItem> ListFolder(FolderHandle folder) override;

  // FolderFlushes
  void SyncFileAt(FolderHandle folder, const std::string& name) override;
  void SyncFolder(FolderHandle folder) override;
  void SyncFileSystem(FolderHandle folder) override;

  // FolderPlatform, in DiskFolderPlatform.cpp
  bool AllowsConcurrentCalls() const override { return true; }
  int WriteRefusalAt(FolderHandle folder, const std::string& name) override;
  void CopyAttributesAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                        const std::string& to) override;
  void MakeFolders(const std::string& path) override;
  int LockFileAt(FolderHandle folder, const std::string& name, bool exclusive, bool wait) override;
  void UnlockFile(int lock) noexcept override;
  void WriteLockNote(int lock, const std::string& text) override;
  std::string LockHolderAt(FolderHandle folder, const std::string& name) override;

  /// False makes OpenFolder walk name by name, as on kernels without openat2 (a seam for tests;
  /// such kernels are not at hand).
  bool useOpenat2 = true;

 protected:
  /// Waits until the open file's content is on the disk (fsync); a test's file system sees here
  /// which rewrite was made durable. Returns 0 or the error number.
  virtual int FlushFile(int fd);
};
