#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/DiskFileSystem.h"

/// Thrown by the FaultyFileSystem where it "crashes": like a killed process, nothing after it
/// reaches the disk, cleanup included.
struct SimulatedCrash {};

/// The real file system, counting every folder operation (the steps of a commit, a recovery, a
/// restore) and failing or "crashing" at the one a test names.
class FaultyFileSystem : public DiskFileSystem {
 public:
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

  int failAt = 0;         // the step (1 for the first) that fails with failErrno; 0 for none
  int failErrno = 0;
  int crashAt = 0;        // the step at which the "process" dies; 0 for none
  int steps = 0;          // steps taken so far
  bool crashed = false;
  std::vector<std::string> log;  // every step: the operation and the name it works on

 private:
  void Step(const std::string& operation, const std::string& name);
};
