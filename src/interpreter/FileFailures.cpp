/*
 * Turns file failures into exceptions whose text names the path as ShownPath gives it. Failures of
 * the file system carry an errno value in a PlatformError; those put down to a statement or
 * command file go through RaiseScriptError without one.
 */
#include "interpreter/FileFailures.h"

#include <cerrno>
#include <cstring>

#include "interpreter/PathNames.h"
#include "interpreter/ScriptError.h"

namespace {

// A failure of the source of `by`, with the error number for the file system's.
[[noreturn]] void RaiseFileFailure(FileRefusedBy by, const std::string& description, int err) {
  switch (by) {
    case FileRefusedBy::kFileSystem: throw PlatformError("FileSystem", description, err);
    case FileRefusedBy::kStatement: RaiseScriptError("Cmd", description);
    case FileRefusedBy::kCommandFile: RaiseScriptError("Gen", description);
  }
  // A value of `by` that matches no case ends here, since returning from a [[noreturn]] function
  // is undefined.
  throw PlatformError("FileSystem", description, err);
}

}  // namespace

void RaiseNotRegularFile(const std::string& path, FileRefusedBy by) {
  // EINVAL is chosen here, not reported by a system call, and only kFileSystem passes it on.
  RaiseFileFailure(by, "File is not a regular file (" + ShownPath(path) + ")", EINVAL);
}

void RaiseChangedSinceRead(const std::string& path) {
  RaiseScriptError("Cmd", "File changed on disk since it was read (" + ShownPath(path) + ")");
}

void RaiseFileTooLarge(const std::string& path, std::uint64_t maxBytes) {
  throw PlatformError(
      "FileSystem",
      "File is larger than " + ByteCountText(maxBytes) + " (" + ShownPath(path) + ")", EFBIG);
}

std::string ByteCountText(std::uint64_t bytes) {
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  std::string unit = "bytes";
  for (const char* next : kUnits) {
    // Divides only while nothing is lost: 1572864 gives "1536 KiB", not "1.5 MiB". Zero would
    // divide evenly up to "0 TiB", so it stops at "0 bytes".
    if (bytes == 0 || bytes % 1024 != 0) break;
    bytes /= 1024;
    unit = next;
  }
  return std::to_string(bytes) + " " + unit;
}

void RaiseFileError(const std::string& action, const std::string& path, int err) {
  throw PlatformError("FileSystem",
                      action + " failed (" + ShownPath(path) + "): " + std::strerror(err), err);
}
