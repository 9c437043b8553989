/*
 * Hands the read, size limit included, to the run's file system.
 */
#include "interpreter/TextFile.h"

#include "interpreter/RunFileSystem.h"

std::string ReadTextFile(RunFileSystem& fs, const std::string& filePath,
                         std::uint64_t maxBytes) {
  return fs.ReadAll(filePath, maxBytes);
}
