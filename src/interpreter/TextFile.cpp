#include "interpreter/TextFile.h"

#include "interpreter/FileSystem.h"

std::string ReadTextFile(FileSystem& fs, const std::string& filePath) {
  return fs.ReadAll(filePath);
}

void WriteTextFile(FileSystem& fs, const std::string& filePath, const std::string& text) {
  fs.WriteAll(filePath, text);
}
