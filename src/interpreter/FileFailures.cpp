/*
 * Builds the PlatformErrors for files refused before or during a read, with an errno value beside
 * the text.
 */
#include "interpreter/FileFailures.h"

#include <cerrno>

#include "interpreter/ScriptError.h"

void RaiseNotRegularFile(const std::string& path) {
  throw PlatformError("FileSystem", "File is not a regular file (" + path + ")", EINVAL);
}

void RaiseFileTooLarge(const std::string& path, std::uint64_t maxBytes) {
  throw PlatformError("FileSystem",
                      "File is larger than " + ByteCountText(maxBytes) + " (" + path + ")", EFBIG);
}

std::string ByteCountText(std::uint64_t bytes) {
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  std::string unit = "bytes";
  for (const char* next : kUnits) {
    // Zero divides evenly by 1024, so without its own test it would end as "0 TiB"; 1536 stays
    // "1536 bytes", while 1048576 divides twice into "1 MiB".
    if (bytes == 0 || bytes % 1024 != 0) break;
    bytes /= 1024;
    unit = next;
  }
  return std::to_string(bytes) + " " + unit;
}
