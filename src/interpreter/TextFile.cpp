#include "interpreter/TextFile.h"

#include "interpreter/FileSystem.h"

std::string ReadTextFile(FileSystem& fs, const std::string& filePath, std::uint64_t maxBytes) {
  return fs.ReadAll(filePath, maxBytes);
}

void WriteTextFile(FileSystem& fs, const std::string& filePath, const std::string& text) {
  fs.WriteAll(filePath, text);
}
