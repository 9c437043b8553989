#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "interpreter/FileStamp.h"

/// Reads files below one real folder by plain names ("/" between them, no "." or ".."), at the
/// cost of one look and one read each: what it opened on the way stays open for the next file
/// until the reader goes. It never follows a link; where one stands, the caller takes the long
/// way, which resolves links and names every failure, and reads with ReadBeneath.
class BeneathReader {
 public:
  virtual ~BeneathReader() = default;

  /// What `relative` names, links not followed: kRegular with its stamp in `stamp`, or kOther
  /// for a folder, a FIFO, a device or a socket. nullopt where the plain way gives no answer: a
  /// link on the way or at the end, nothing there, a folder that may not be searched.
  virtual std::optional<FileKind> Look(const std::string& relative, FileStamp& stamp) = 0;

  /// The whole content of the regular file `relative`, as RunFileSystem::ReadBeneath reads it
  /// and with its failures, the stamp of what was read in `opened`.
  virtual std::string Read(const std::string& relative, const std::string& shown,
                           std::uint64_t maxBytes, FileStamp& opened) = 0;
};

/// The file system as a run reads it: command files, target files and Config.inc. A run never
/// writes through it; what it changes goes to the commit (CommitService). Paths are texts as the
/// command language builds them (joined with a backslash); an implementation decides how a text
/// reaches the disk. Failures are thrown as PlatformError.
class RunFileSystem {
 public:
  virtual ~RunFileSystem() = default;

  /// What the path names, links followed, and for a regular file its stamp in `stamp` (left as
  /// it was otherwise), in one look. Never opens it: opening a FIFO waits for a writer, and
  /// opening a device can act on it.
  virtual FileKind KindAndStampOf(const std::string& path, FileStamp& stamp) = 0;

  /// What the path names, links followed.
  FileKind KindOf(const std::string& path) {
    FileStamp unused;
    return KindAndStampOf(path, unused);
  }

  /// The whole content of the regular file under the path, byte for byte. Raises "File is not
  /// a regular file (%s)" for anything else, without opening it, and "File is larger than ...
  /// (%s)" for a file of more than maxBytes, before reading it.
  virtual std::string ReadAll(const std::string& path, std::uint64_t maxBytes) = 0;

  /// Whether what the path names lies inside the folder, with every link and every "." and ".."
  /// resolved in both. Neither needs to exist: the part that exists is resolved on disk (a link
  /// followed even where its target is missing), the rest by its names, so the answer for a
  /// missing file is the one it would get if it existed.
  virtual bool IsInsideFolder(const std::string& path, const std::string& folder) = 0;

  /// The absolute path of what the path names, every link, "." and ".." resolved, in the
  /// system's own form ("/" between names). Raises when it does not exist.
  virtual std::string RealPath(const std::string& path) = 0;

  /// RealPath, or nullopt where RealPath would raise: nothing there, a loop of links, a folder on
  /// the way that may not be searched.
  virtual std::optional<std::string> TryRealPath(const std::string& path);

  /// The whole content of the regular file `relative` ("/" between names, no link on the way)
  /// beneath the folder `base` (a real path), opened without leaving `base` and never through a
  /// link, and in `opened` the stamp of the file that was read. Failures name `shown`: those of
  /// ReadAll, and the system's error (ELOOP, EXDEV, ENOENT) when a name on the way is no longer
  /// what it was. Target files are read only so: there is no read of them by path.
  virtual std::string ReadBeneath(const std::string& base, const std::string& relative,
                                  const std::string& shown, std::uint64_t maxBytes,
                                  FileStamp& opened) = 0;

  /// A reader below the folder `base` (a real path), or nullptr where the file system has none
  /// (the default).
  virtual std::unique_ptr<BeneathReader> ReaderBeneath(const std::string& base);
};
