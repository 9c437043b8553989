#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backups/DiskFolderOps.h"

/// The real folder operations, each announced to Step before it runs: the one base of the test
/// file systems that fail, crash or lose power at the step a test names. Step decides by throwing
/// that the operation does not happen.
class SteppedFolderOps : public DiskFolderOps {
 public:
  /// What an operation does, for a Step that counts only some.
  enum class StepKind {
    kLook,    // reads names or contents: OpenFolder, StampAt, ReadAt
    kChange,  // creates, writes, links, renames, removes or flushes
    kSetUp,   // the store's folders, locks and listings: MakeFolders, ListFolder, LockFileAt
  };

  FolderHandle OpenFolder(const std::string& base, const std::string& relative) override;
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
  void MakeFolders(const std::string& path) override;
  std::vector<FolderItem> ListFolder(FolderHandle folder) override;
  void SyncFileAt(FolderHandle folder, const std::string& name) override;
  void SyncFolder(FolderHandle folder) override;
  void SyncFileSystem(FolderHandle folder) override;
  int LockFileAt(FolderHandle folder, const std::string& name, bool exclusive, bool wait) override;
  /// One call at a time, so that the steps of a run come in the same order every time.
  bool AllowsConcurrentCalls() const override { return false; }

 protected:
  /// Called before each operation above with its name and the name it works on ("" for a
  /// folder's own).
  virtual void Step(const std::string& operation, const std::string& name, StepKind kind) = 0;
};
