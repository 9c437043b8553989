#pragma once

#include <string>
#include <vector>

#include "interpreter/DiskFileSystem.h"

/// The real file system, counting the steps of each commit and failing the one a test names;
/// with nothing named it is the real file system.
class FaultyFileSystem : public DiskFileSystem {
 public:
  StagedFile StageFile(const std::string& path, const std::string& text) override;
  void CommitStaged(const StagedFile& staged) override;

  int failStageAt = 0;   // the StageFile call (1 for the first) that fails; 0 for none
  int failCommitAt = 0;  // the CommitStaged call that fails; 0 for none
  std::vector<std::string> staged;  // the path of every StageFile call, in order
  int commits = 0;
};
