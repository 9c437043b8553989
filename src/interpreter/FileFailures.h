#pragma once

#include <cstdint>
#include <string>

// Each description shows its path as ShownPath writes it: with "/", whichever slash joined it.

/// Who refuses a file, which is the source its failure is shown with.
enum class FileRefusedBy {
  kFileSystem,   // the file system's read: PlatformError, "FileSystem"
  kStatement,    // a statement, of a file it names: "Cmd"
  kCommandFile,  // the run, of a command file or an included one: "Gen"
};

/// A PlatformError ("FileSystem") for a failed file operation: "Reading failed (path): " and the
/// system's description of errno.
[[noreturn]] void RaiseFileError(const std::string& action, const std::string& path, int err);

/// Raises "File is not a regular file (" + path + ")", for a folder, a FIFO, a device or a loop
/// of links where a file is wanted, with the source of `by`.
[[noreturn]] void RaiseNotRegularFile(const std::string& path,
                                      FileRefusedBy by = FileRefusedBy::kFileSystem);

/// Raises "Cmd": "File changed on disk since it was read (" + path + ")": what was read, or what
/// the commit would replace, is no longer the file that was looked at.
[[noreturn]] void RaiseChangedSinceRead(const std::string& path);

/// Raises PlatformError ("FileSystem"): "File is larger than 16 MiB (" + path + ")", with the
/// limit as ByteCountText gives it.
[[noreturn]] void RaiseFileTooLarge(const std::string& path, std::uint64_t maxBytes);

/// A byte count as people read it: "1 GiB", "16 MiB", "4 KiB" when it is a whole number of
/// them, else "1000 bytes".
std::string ByteCountText(std::uint64_t bytes);
