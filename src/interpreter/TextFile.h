#pragma once

#include <string>
#include <string_view>
#include <vector>

class FileSystem;

/// The whole content of a file, byte for byte: no line break is added, removed or translated.
/// An empty file gives the empty text. File system failures pass through unchanged.
std::string ReadTextFile(FileSystem& fs, const std::string& filePath);

/// Creates or replaces the file with exactly the given text.
void WriteTextFile(FileSystem& fs, const std::string& filePath, const std::string& text);

/// Cuts a text at every CR LF pair; a lone CR or LF stays inside its line. An empty text gives
/// no line; a text ending with CR LF gives a last, empty line.
std::vector<std::string> SplitCrLf(std::string_view text);

inline constexpr std::string_view kCrLf = "\r\n";
