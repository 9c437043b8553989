#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/DiskFileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/SteppedFolderOps.h"

/// The real file system with a power cut, in the spirit of SQLite's crash test file system.
/// Every create, write, rename, link and removal since the flush that covers it is kept in a
/// list; at the cut (PowerCut) a random subset of them is lost (an operation whose name another
/// kept one builds on is kept with it), a rename falls back to either side, and a file whose
/// content was never flushed keeps all of it, none of it or its first part, a rewrite in place
/// possibly its old content. A flush is what the system promises: SyncFileSystem all of it,
/// SyncFolder the names in that folder, the flush of a rewritten file its content. The run's
/// reads go to the disk unchanged.
class CrashFileSystem : public DiskFileSystem, public SteppedFolderOps {
 public:
  /// Folders whose files PowerCut may cut short (the project and the backup store).
  explicit CrashFileSystem(std::vector<std::filesystem::path> watched, std::uint32_t seed)
      : watched_(std::move(watched)), random_(seed) {}

  /// A watched folder (the store, say) that is a file system of its own: its stamps name
  /// another device, and a flush of the whole file system covers either it or the rest, never
  /// both. Empty: one file system for all.
  std::filesystem::path apart;

  /// The step (1 for the first write or flush) at which the power goes: that step is not done
  /// (a rewrite in place is left half done) and every later one throws SimulatedCrash.
  int cutAt = 0;
  int steps = 0;
  bool cut = false;
  std::vector<std::string> log;  // every step: the operation and the name it works on

  /// Applies the power cut to the disk: what was not flushed is lost at random.
  void PowerCut();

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
  void SyncFileAt(FolderHandle folder, const std::string& name) override;
  void SyncFolder(FolderHandle folder) override;
  void SyncFileSystem(FolderHandle folder) override;
  std::optional<FileStamp> StampAt(FolderHandle folder, const std::string& name) override;

 protected:
  int FlushFile(int fd) override;
  // Counts a change or a flush; throws SimulatedCrash at the cut and after it, for a look too.
  // The store's own folders and locks are outside what the cut loses.
  void Step(const std::string& operation, const std::string& name, StepKind kind) override;

 private:
  enum class Kind { kCreate, kLink, kRename, kRemove, kMakeFolder, kRemoveFolder };
  // One change of names not yet flushed.
  struct NameChange {
    Kind kind;
    std::filesystem::path from;     // rename, link: the old name; remove: the name removed
    std::filesystem::path to;       // create, link, rename, folders: the name made
    std::filesystem::path stashed;  // what a rename replaced or a removal took, kept aside
  };
  // The content of a file not yet flushed, by inode.
  struct PendingContent {
    std::string before;  // a rewrite in place: what was there
    std::string after;
    bool inPlace = false;
    std::filesystem::path path;  // where it was written, for the file system it is on
  };

  // Whether the path lies on the file system `apart`.
  bool IsApart(const std::filesystem::path& path) const;

  std::filesystem::path PathOf(FolderHandle folder, const std::string& name) const;
  std::filesystem::path Stash(const std::filesystem::path& path);
  static std::uint64_t InodeOf(const std::filesystem::path& path);

  std::vector<std::filesystem::path> watched_;
  std::mt19937 random_;
  std::vector<NameChange> names_;
  std::map<std::uint64_t, PendingContent> contents_;
  std::uint64_t flushingInode_ = 0;  // the file OverwriteAt is flushing
  std::filesystem::path stash_;
  int stashed_ = 0;
};
