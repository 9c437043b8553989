#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Which file a path names: two paths with equal identities name one file on disk, whatever
/// their spelling (separators, letter case on a case-insensitive file system, hard links).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  auto operator<=>(const FileIdentity&) const = default;
};

/// What a path names, links followed.
enum class FileKind {
  kMissing,  // nothing, or a link that leads nowhere
  kRegular,  // a regular file
  kOther,    // a folder, a FIFO, a device, a socket, or a loop of links
};

/// What the commit compares to know that a file is still the one that was read: the same file
/// (identity), not written since (size, modification time, and the change time, which a
/// program that puts the modification time back cannot set).
struct FileStamp {
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;   // modification time in nanoseconds since the epoch
  std::int64_t ctimeNs = 0;   // status change time in nanoseconds since the epoch
  std::uint32_t mode = 0;     // permission bits, set-id and sticky bits included
  std::uint32_t owner = 0;    // user id
  std::uint32_t group = 0;    // group id
  std::uint64_t links = 1;    // hard links to the file
};

/// Whether two stamps show one file with the same content as far as the file system can tell.
inline bool SameFileUnchanged(const FileStamp& a, const FileStamp& b) {
  return a.identity == b.identity && a.size == b.size && a.mtimeNs == b.mtimeNs &&
         a.ctimeNs == b.ctimeNs;
}

/// An open folder of the file system; only the file system that opened it reads the number.
using FolderHandle = int;

/// One name in a folder.
struct FolderItem {
  std::string name;
  bool isFolder = false;
};

/// The file system as the run sees it. Paths are texts as the command language builds them
/// (joined with a backslash); an implementation decides how a text reaches the disk.
/// Failures are thrown as PlatformError.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// What the path names, links followed. Never opens it: opening a FIFO waits for a writer,
  /// and opening a device can act on it.
  virtual FileKind KindOf(const std::string& path) = 0;

  /// Whether a regular file exists under the path; a link counts as what it names.
  bool FileExists(const std::string& path) { return KindOf(path) == FileKind::kRegular; }

  /// The whole content of the regular file under the path, byte for byte. Raises "File is not
  /// a regular file (%s)" for anything else, without opening it, and "File is larger than ...
  /// (%s)" for a file of more than maxBytes, before reading it.
  virtual std::string ReadAll(const std::string& path, std::uint64_t maxBytes) = 0;

  /// Creates the file, or replaces an existing one, with exactly the given bytes.
  virtual void WriteAll(const std::string& path, const std::string& text) = 0;

  /// The identity of the file that the path names, links followed. Raises when there is none.
  virtual FileIdentity IdentityOf(const std::string& path) = 0;

  /// Whether what the path names lies inside the folder, with every link and every "." and ".."
  /// resolved in both. Neither needs to exist: the part that exists is resolved on disk (a link
  /// followed even where its target is missing), the rest by its names, so the answer for a
  /// missing file is the one it would get if it existed.
  virtual bool IsInsideFolder(const std::string& path, const std::string& folder) = 0;

  /// The stamp of the file that the path names, links followed. Raises when there is none.
  virtual FileStamp StampOf(const std::string& path);

  /// KindOf and, for a regular file, StampOf in one look.
  virtual FileKind KindAndStampOf(const std::string& path, FileStamp& stamp);

  /// The absolute path of what the path names, every link, "." and ".." resolved, in the
  /// system's own form ("/" between names). Raises when it does not exist.
  virtual std::string RealPath(const std::string& path);

  /// RealPath, or nullopt where RealPath would raise: nothing there, a loop of links, a folder on
  /// the way that may not be searched.
  virtual std::optional<std::string> TryRealPath(const std::string& path);

  // The operations below work on names inside open folders, never following a link in the last
  // name, so that a commit can neither leave its root nor be redirected while it runs. Each raises
  // a PlatformError whose code is the system's error number. A file system that cannot write
  // raises on each of them (the default).

  /// Opens the folder `relative` ("/" between names, "" for the base itself) beneath the folder
  /// `base` (a real path): no ".." or link may lead out of `base` on the way.
  virtual FolderHandle OpenFolder(const std::string& base, const std::string& relative);

  /// The whole content of the regular file `relative` ("/" between names, no link on the way)
  /// beneath the folder `base` (a real path), opened the way OpenFolder opens folders and never
  /// through a link, and in `opened` the stamp of the file that was read. Failures name `shown`:
  /// those of ReadAll, and the system's error (ELOOP, EXDEV, ENOENT) when a name on the way is
  /// no longer what it was. nullopt from a file system that cannot open folders (the default).
  virtual std::optional<std::string> ReadBeneath(const std::string& base,
                                                 const std::string& relative,
                                                 const std::string& shown, std::uint64_t maxBytes,
                                                 FileStamp& opened);

  /// Closes a folder opened by OpenFolder.
  virtual void CloseFolder(FolderHandle folder) noexcept;

  /// The stamp of the name in the folder, a link as itself; nullopt when nothing has that name.
  virtual std::optional<FileStamp> StampAt(FolderHandle folder, const std::string& name);

  /// Whether this process may write the file (or, for "", the folder itself).
  virtual bool MayWriteAt(FolderHandle folder, const std::string& name);

  /// 0 when this process may write the file (or, for "", the folder itself), else why not: the
  /// system's error number (EACCES, EROFS for a file system mounted read-only).
  virtual int WriteRefusalAt(FolderHandle folder, const std::string& name);

  /// The whole content of the regular file of that name.
  virtual std::string ReadAt(FolderHandle folder, const std::string& name);

  /// Creates a new file of that name (never replacing one) holding the text, with the
  /// permissions (and, where allowed, the owner) of `like`, and starts writing it to the disk
  /// without waiting for it.
  virtual void CreateFileAt(FolderHandle folder, const std::string& name, std::string_view text,
                            const FileStamp& like);

  /// Replaces the content of the existing file in place, so that its other hard links see it,
  /// and waits until it is on the disk.
  virtual void OverwriteAt(FolderHandle folder, const std::string& name, std::string_view text);

  /// Gives the file `to` the extended attributes of `from`, its POSIX ACLs among them, as a copy
  /// keeps them; nothing happens for a file without any, or where there are none (the default).
  virtual void CopyAttributesAt(FolderHandle fromFolder, const std::string& from,
                                FolderHandle toFolder, const std::string& to);

  /// Gives the file `from` in `fromFolder` a second name. Raises EXDEV across file systems.
  virtual void LinkAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                      const std::string& to);

  /// Moves a name in one step, replacing what `to` named.
  virtual void RenameAt(FolderHandle fromFolder, const std::string& from, FolderHandle toFolder,
                        const std::string& to);

  /// Removes a file's name; nothing happens when there is no such name.
  virtual void RemoveAt(FolderHandle folder, const std::string& name);

  /// Creates an empty folder readable by this user only. Raises EEXIST when the name is taken.
  virtual void MakeFolderAt(FolderHandle folder, const std::string& name);

  /// Creates an empty folder of the project with the permission bits of `like` (set-group-id
  /// included) and, where allowed, its owner and group. Raises EEXIST when the name is taken.
  virtual void MakeFolderLikeAt(FolderHandle folder, const std::string& name,
                                const FileStamp& like);

  /// Removes an empty folder.
  virtual void RemoveFolderAt(FolderHandle folder, const std::string& name);

  /// Creates the folder given by a real path with its missing parents (readable by this user
  /// only); nothing happens when it exists.
  virtual void MakeFolders(const std::string& path);

  /// The names in the folder, "." and ".." left out, in no particular order.
  virtual std::vector<FolderItem> ListFolder(FolderHandle folder);

  /// Waits until the content of the file of that name is on the disk.
  virtual void SyncFileAt(FolderHandle folder, const std::string& name);

  /// Waits until the folder's own entries (names added, removed or moved) are on the disk.
  virtual void SyncFolder(FolderHandle folder);

  /// Waits until everything written to the file system that holds the folder is on the disk.
  virtual void SyncFileSystem(FolderHandle folder);

  /// Takes the lock named by the file (created when missing): shared or exclusive. Returns a
  /// handle for UnlockFile, or -1 when `wait` is false and another process holds a conflicting
  /// lock.
  virtual int LockFileAt(FolderHandle folder, const std::string& name, bool exclusive, bool wait);

  /// Gives up a lock taken by LockFileAt.
  virtual void UnlockFile(int lock) noexcept;

  /// Replaces the content of the file of a lock taken by LockFileAt (who holds it, for those
  /// who wait). Nothing happens where locks hold no text (the default).
  virtual void WriteLockNote(int lock, const std::string& text);
};
