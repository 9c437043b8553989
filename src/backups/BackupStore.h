#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "backups/BackupManifest.h"
#include "backups/FolderOps.h"

/// How far the commit of a backup got, from the marks in its folder.
enum class BackupState {
  kUnderWay,    // no mark: the commit did not finish (or is running in another program)
  kDone,        // the commit finished
  kRolledBack,  // an unfinished commit was undone, but some files had changed since
};

/// One backup as the list shows it.
struct BackupSummary {
  std::string name;  // the folder's name, "YYYY-MM-DD_HH-MM-SS" with "-N" when taken twice
  BackupState state = BackupState::kDone;
  BackupManifest manifest;
  std::size_t fileCount = 0;  // the files of the run, whether or not manifest.files lists them
  std::uint64_t bytes = 0;    // what the backup holds, where the list knows it
};

/// The folder that holds the dated backup folders, each with a manifest, the originals under
/// "files/" by their names below the root, and a mark once its commit is done.
class BackupStore {
 public:
  /// A store in `folder` (a real path in the system's form); the folder is created on first use.
  explicit BackupStore(std::string folder) : folder_(std::move(folder)) {}

  const std::string& folder() const { return folder_; }

  /// Every backup with a readable manifest, newest first; without `withFiles` the manifests
  /// list no files. An absent folder has none.
  std::vector<BackupSummary> List(FolderOps& fs, bool withFiles = true) const;

  /// The names of every backup folder, newest first, manifest or not.
  std::vector<std::string> Names(FolderOps& fs) const;

  /// The manifest of the backup; raises when there is no such backup or it cannot be read.
  BackupManifest ReadManifest(FolderOps& fs, const std::string& name, bool withFiles = true) const;

  /// The state of the backup from its marks.
  BackupState StateOf(FolderOps& fs, const std::string& name) const;

  /// The states of the backups `names`, the store opened once for all; a backup that is gone
  /// counts as under way.
  std::vector<BackupState> StatesOf(FolderOps& fs, const std::vector<std::string>& names) const;

  /// Creates the store's folder when needed and a new empty backup folder named after `local`;
  /// returns its name.
  std::string CreateBackupFolder(FolderOps& fs, const std::tm& local) const;

  /// Sets the mark of a state (kDone or kRolledBack) and waits until it is on the disk.
  void Mark(FolderOps& fs, const std::string& name, BackupState state) const;

  /// Removes a backup folder with everything in it.
  void RemoveBackup(FolderOps& fs, const std::string& name) const;

  /// Takes the store's lock: shared by commits, exclusive for the recovery. Returns -1 when
  /// `exclusive` (or `wait` is false) and another program holds it.
  int Lock(FolderOps& fs, bool exclusive, std::optional<bool> wait = std::nullopt) const;

  /// Whether a folder name has the form of a backup's.
  static bool IsBackupName(const std::string& name);

 private:
  void RemoveTree(FolderOps& fs, const std::string& relative) const;

  std::string folder_;
};

// Names inside a backup folder.
inline constexpr const char* kManifestName = "manifest";
inline constexpr const char* kManifestPartName = "manifest.part";  // until it is on the disk
// The manifest without the hashes, on the disk before the first temporary is and so naming
// them all while the hashes are still being made.
inline constexpr const char* kEarlyManifestName = "manifest.early";
inline constexpr const char* kFilesFolder = "files";
inline constexpr const char* kDoneMark = "done";
inline constexpr const char* kRolledBackMark = "rolled-back";

// The mark a commit leaves in the root of its project from before its first file is replaced
// to its end, naming its backup folder by its real path: a program with another store (another
// user's, say) finds there what it must undo before it writes below that root.
inline constexpr const char* kProjectMarkName = ".patchloom-unfinished";

/// The text of the project's mark for the backup folder at `backupPath`: its path on the first
/// line, then the folders below the root that the commit removes once it is done (a restore or
/// an undo takes away the folders its run made), each on a line, deepest first.
std::string ProjectMarkText(const std::string& backupPath,
                            const std::vector<std::string>& foldersToRemove = {});

/// What a whole mark says; a mark cut short by a power cut names no backup.
struct ProjectMark {
  std::string backupPath;  // empty when it names none
  std::vector<std::string> foldersToRemove;
};
ProjectMark ParseProjectMark(const std::string& markText);

/// The backup folder's real path that the mark's text names; empty when it names none.
std::string MarkedBackup(const std::string& markText);

/// The permissions and owner of the files of the store: this user's alone.
FileStamp PrivateFileStamp();
