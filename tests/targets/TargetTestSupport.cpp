#include "TargetTestSupport.h"

#include <cerrno>

#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"

std::string T(const std::string& notation) {
  const std::string text = ReplaceAll(ReplaceAll(notation, "¶", "\r\n"), "↵", "\n");
  return ReplaceAll(ReplaceAll(ReplaceAll(text, "␍", "\r"), "·", " "), "→", "\t");
}

TargetFileEntry EntryOf(const std::string& content) {
  return TargetFileEntry{0, "f", content, content, "", -1};
}

StagedFile FaultyFileSystem::StageFile(const std::string& path, const std::string& text) {
  staged.push_back(path);
  if (static_cast<int>(staged.size()) == failStageAt) {
    throw PlatformError("FileSystem", "Writing failed (" + path + "): No space left on device",
                        ENOSPC);
  }
  return DiskFileSystem::StageFile(path, text);
}

void FaultyFileSystem::CommitStaged(const StagedFile& file) {
  if (++commits == failCommitAt) {
    throw PlatformError("FileSystem", "Replacing failed (" + file.path + "): Input/output error",
                        EIO);
  }
  DiskFileSystem::CommitStaged(file);
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    if (item.is_directory()) continue;
    files[item.path().lexically_relative(root).string()] = ReadFileBytes(item.path());
  }
  return files;
}
