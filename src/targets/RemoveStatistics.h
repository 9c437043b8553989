#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "targets/TargetIndex.h"

/// What the Remove statements did to one target file.
struct RemoveCounts {
  int removed = 0;        // runs of lines taken out, each equal to a statement's block
  int blockNotFound = 0;  // statements that took nothing out: no run equals the block
};

/// What the Remove statements of a run did, for the front ends' reports: run.Get<
/// RemoveStatistics>(), made afresh for each run and kept after its end.
struct RemoveStatistics {
  std::vector<RemoveCounts> byTarget;  // indexed like the run's TargetFileTable
  bool searched = false;               // some Remove statement looked for its block

  /// The counts of the target file at this index of the TargetFileTable.
  RemoveCounts& ForTarget(TargetIndex index) {
    const auto slot = static_cast<std::size_t>(index);
    if (byTarget.size() <= slot) byTarget.resize(slot + 1);
    return byTarget[slot];
  }

  /// The counts of the target file at this index; zero counts for a file nothing was done to.
  RemoveCounts CountsOf(std::size_t index) const {
    return index < byTarget.size() ? byTarget[index] : RemoveCounts{};
  }
};
