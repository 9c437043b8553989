#include "interpreter/TextFile.h"

#include "interpreter/FileSystem.h"

std::string ReadTextFile(FileSystem& fs, const std::string& filePath, std::uint64_t maxBytes) {
  return fs.ReadAll(filePath, maxBytes);
}

void WriteTextFile(FileSystem& fs, const std::string& filePath, const std::string& text) {
  fs.WriteAll(filePath, text);
}

std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t pos = text.find(kCrLf, start);
    if (pos == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, pos - start));
    start = pos + kCrLf.size();
  }
}
