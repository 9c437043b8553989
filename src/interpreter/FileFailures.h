#pragma once

#include <cstdint>
#include <string>

/// Raises PlatformError ("FileSystem"): "File is not a regular file (" + path + ")", for a
/// folder, a FIFO, a device or a loop of links where a file is wanted.
[[noreturn]] void RaiseNotRegularFile(const std::string& path);

/// Raises PlatformError ("FileSystem"): "File is larger than 16 MiB (" + path + ")", with the
/// limit as ByteCountText gives it.
[[noreturn]] void RaiseFileTooLarge(const std::string& path, std::uint64_t maxBytes);

/// A byte count as people read it: "1 GiB", "16 MiB", "4 KiB" when it is a whole number of
/// them, else "1000 bytes".
std::string ByteCountText(std::uint64_t bytes);
