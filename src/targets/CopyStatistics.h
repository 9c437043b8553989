#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "targets/TargetIndex.h"

/// What one CopyFile statement did with its target.
struct CopyAction {
  enum class Result {
    kCreated,   // the target did not exist: the commit creates it
    kSame,      // it held what the run makes of the copy already: left as it is
    kReplaced,  // it held other bytes, and the answer was to replace them
    kSkipped,   // it held other bytes, and the answer was to leave it as it is
  };
  std::string source;  // the file copied, as the statement's command file names it
  std::string target;  // as the statement names it, relative to the root path
  TargetIndex targetIndex = -1;  // its entry in the run's TargetFileTable
  Result result = Result::kCreated;
};

/// What the CopyFile statements of a run did, for the front ends' reports: run.Get<
/// CopyStatistics>(), made afresh for each run and kept after its end. A copy over an existing
/// file is listed once the end of the run has compared it with the file.
struct CopyStatistics {
  std::vector<CopyAction> copies;  // in the order settled

  /// The last copy into the target file at this index of the TargetFileTable, or null.
  const CopyAction* ForTarget(std::size_t index) const {
    const CopyAction* found = nullptr;
    for (const CopyAction& copy : copies) {
      if (static_cast<std::size_t>(copy.targetIndex) == index) found = &copy;
    }
    return found;
  }
};
