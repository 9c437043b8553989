#pragma once

#include <string>
#include <vector>

#include "interpreter/DiskFileSystem.h"
#include "support/SteppedFolderOps.h"

/// Thrown by the FaultyFileSystem where it "crashes": like a killed process, nothing after it
/// reaches the disk, cleanup included.
struct SimulatedCrash {};

/// The real file system, for the run's reads and the commit's folder operations, counting every
/// folder operation (the steps of a commit, a recovery, a restore) and failing or "crashing" at
/// the one a test names.
class FaultyFileSystem : public DiskFileSystem, public SteppedFolderOps {
 public:
  int failAt = 0;         // the step (1 for the first) that fails with failErrno; 0 for none
  int failErrno = 0;
  int crashAt = 0;        // the step at which the "process" dies; 0 for none
  int steps = 0;          // steps taken so far
  bool crashed = false;
  std::vector<std::string> log;  // every step: the operation and the name it works on

 protected:
  void Step(const std::string& operation, const std::string& name, StepKind kind) override;
};
