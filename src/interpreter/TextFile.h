#pragma once

#include <cstdint>
#include <string>

class RunFileSystem;

/// The largest command file or target file that is read: far beyond any text a person writes,
/// and small enough that a run holds it in memory.
inline constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{1} << 30;

/// The whole content of a file, byte for byte: no line break is added, removed or translated.
/// An empty file gives the empty text. A file of more than maxBytes is not read; it raises
/// "File is larger than ... (%s)". File system failures pass through unchanged.
std::string ReadTextFile(RunFileSystem& fs, const std::string& filePath,
                         std::uint64_t maxBytes = kMaxTextFileBytes);
