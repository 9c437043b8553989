#pragma once

#include <string>

class FileSystem;

/// The whole content of a file, byte for byte: no line break is added, removed or translated.
/// An empty file gives the empty text. File system failures pass through unchanged.
std::string ReadTextFile(FileSystem& fs, const std::string& filePath);

/// Creates or replaces the file with exactly the given text.
void WriteTextFile(FileSystem& fs, const std::string& filePath, const std::string& text);
