#include "support/FaultyFileSystem.h"

#include <cerrno>

#include "interpreter/ScriptError.h"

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
