#pragma once

#include <string>

#include "interpreter/CommitService.h"
#include "support/MemoryFileSystem.h"

/// The commit of a fuzz run: puts each new content in place in the file system in memory, after
/// checking, as the real commit does, that the file is still the one that was read. Keeps no
/// backup.
class MemoryCommit : public CommitService {
 public:
  explicit MemoryCommit(MemoryFileSystem& fs) : fs_(fs) {}
  std::string CommitFiles(const CommitRequest& request) override;

 private:
  MemoryFileSystem& fs_;
};
