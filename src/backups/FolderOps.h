#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/FileStamp.h"

/// An open folder; only the folder operations that opened it read the number.
using FolderHandle = int;

/// One name in a folder.
struct FolderItem {
  std::string name;
  bool isFolder = false;
};

/// The file operations of open folders, what a commit, a recovery, a restore and the backup store
/// do to files: every one works on names inside open folders and never follows a link in the
/// last name, so that none of them can leave its root or be redirected while it runs. Each
/// raises a PlatformError whose code is the system's error number.
class FolderFiles {
 public:
  virtual ~FolderFiles() = default;

  /// Opens the folder `relative` ("/" between names, "" for the base itself) beneath the folder
  /// `base` (a real path): no ".." or link may lead out of `base` on the way.
  virtual FolderHandle OpenFolder(const std::string& base, const std::string& relative) = 0;

  /// Closes a folder opened by OpenFolder.
  virtual void CloseFolder(FolderHandle folder) noexcept = 0;

  /// The stamp of the name in the folder, a link as itself; nullopt when nothing has that name.
  virtual std::optional<FileStamp> StampAt(FolderHandle folder, const std::string& name) = 0;

  /// The whole content of the regular file of that name.
  virtual std::string ReadAt(FolderHandle folder, const std::string& name) = 0;

  /// Creates a new file of that name (never replacing one) holding the text, with the
  /// permissions (and, where allowed, the owner) of `like`, and starts writing it to the disk
  /// without waiting for it.
  virtual void CreateFileAt(FolderHandle folder, const std::string& name, std::string_view text,
                            const FileStamp& like) = 0;

  /// Replaces the content of the existing file in place, so that its other hard links see it,
  /// and waits until it is on the disk.
  virtual void OverwriteAt(FolderHandle folder, const std::string& name,
                           std::string_view text) = 0;

  /// Gives the file `from` in `fromFolder` a second name. Raises EXDEV across file systems.
  virtual void LinkAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                      const std::string& to) = 0;

  /// Moves a name in one step, replacing what `to` named.
  virtual void RenameAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                        const std::string& to) = 0;

  /// Removes a file's name; nothing happens when there is no such name.
  virtual void RemoveAt(FolderHandle folder, const std::string& name) = 0;

  /// Creates an empty folder readable by this user only. Raises EEXIST when the name is taken.
  virtual void MakeFolderAt(FolderHandle folder, const std::string& name) = 0;

  /// Creates an empty folder of the project with the permission bits of `like` (set-group-id
  /// included) and, where allowed, its owner and group. Raises EEXIST when the name is taken.
  virtual void MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                const FileStamp& like) = 0;

  /// Removes an empty folder; nothing happens when there is no such name.
  virtual void RemoveFolderAt(FolderHandle folder, const std::string& name) = 0;

  /// The names in the folder, "." and ".." left out, in no particular order.
  virtual std::vector<FolderItem> ListFolder(FolderHandle folder) = 0;
};

/// What puts the changes of FolderFiles on the disk, each waiting until they are there: the
/// commit's promise across a power cut rests on these and on their order.
class FolderFlushes {
 public:
  virtual ~FolderFlushes() = default;

  /// Waits until the content of the file of that name is on the disk.
  virtual void SyncFileAt(FolderHandle folder, const std::string& name) = 0;

  /// Waits until the folder's own entries (names added, removed or moved) are on the disk.
  virtual void SyncFolder(FolderHandle folder) = 0;

  /// Waits until everything written to the file system that holds the folder is on the disk.
  virtual void SyncFileSystem(FolderHandle folder) = 0;
};

/// What a platform allows and how programs keep out of each other's way, beside the file
/// operations: the locks, a check of permissions, the attributes a copy keeps, the store's own
/// folders by path, and whether calls may come from two threads.
class FolderPlatform {
 public:
  virtual ~FolderPlatform() = default;

  /// Whether two threads may call these at once, each on files of its own. A file system that
  /// counts or orders its calls says no, and the commit makes them one after another.
  virtual bool AllowsConcurrentCalls() const { return false; }

  /// 0 when this process may write the file (or, for "", the folder itself), else why not: the
  /// system's error number (EACCES, EROFS for a file system mounted read-only).
  virtual int WriteRefusalAt(FolderHandle folder, const std::string& name) = 0;

  /// Gives the file `to` the extended attributes of `from`, its POSIX ACLs among them, as a copy
  /// keeps them; nothing happens for a file without any, or where there are none.
  virtual void CopyAttributesAt(FolderHandle fromFolder, const std::string& from,
                                FolderHandle toFolder, const std::string& to) = 0;

  /// Creates the folder given by a real path with its missing parents (readable by this user
  /// only); nothing happens when it exists.
  virtual void MakeFolders(const std::string& path) = 0;

  /// Takes the lock named by the file (created when missing), or for "" the lock of the folder
  /// itself (which needs only reading it and puts nothing in it): shared or exclusive. Returns a
  /// handle for UnlockFile, or -1 when `wait` is false and another holder has a conflicting
  /// lock.
  virtual int LockFileAt(FolderHandle folder, const std::string& name, bool exclusive,
                         bool wait) = 0;

  /// Gives up a lock taken by LockFileAt.
  virtual void UnlockFile(int lock) noexcept = 0;

  /// Replaces the content of the file of a lock taken by LockFileAt (who holds it, for those
  /// who wait).
  virtual void WriteLockNote(int lock, const std::string& text) = 0;

  /// Who holds the exclusive lock of the file (or, for "", the folder itself), as far as the
  /// system tells anyone who asks: "process N of user U"; empty where it does not.
  virtual std::string LockHolderAt(FolderHandle folder, const std::string& name) {
    (void)folder;
    (void)name;
    return "";
  }
};

/// Everything the commit, the recovery, a restore and the backup store ask of a file system.
class FolderOps : public FolderFiles, public FolderFlushes, public FolderPlatform {};
