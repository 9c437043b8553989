#pragma once

#include <compare>
#include <cstdint>
#include <string>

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

/// A new file written beside the file it is to replace and not yet put in its place. Its paths
/// are the file system's own; only the file system that made it reads them.
struct StagedFile {
  std::string path;        // the target as the caller named it; messages show it
  std::string tempPath;    // the temporary file
  std::string targetPath;  // the file it replaces, links resolved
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
  /// resolved in both. Neither needs to exist: the part that exists is resolved on disk, the
  /// rest by its names, so the answer for a missing file is the one it would get if it existed.
  virtual bool IsInsideFolder(const std::string& path, const std::string& folder) = 0;

  /// Writes the text to a new temporary file in the folder of the file that the path names
  /// (links followed), gives it that file's permissions and flushes it to the disk. The file
  /// itself is not touched. Raises when the file cannot be replaced or the temporary cannot be
  /// written, and then leaves nothing behind.
  virtual StagedFile StageFile(const std::string& path, const std::string& text) = 0;

  /// Puts the staged file in the place of its target in one step.
  virtual void CommitStaged(const StagedFile& staged) = 0;

  /// Removes a staged file that is not to be committed. Never raises: it runs while another
  /// failure unwinds.
  virtual void DiscardStaged(const StagedFile& staged) noexcept = 0;
};
