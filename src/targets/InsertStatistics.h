#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "targets/DuplicateQuestion.h"
#include "targets/TargetIndex.h"

/// A block that the duplicate test found in a target file, and how the warning was answered.
struct FoundDuplicate {
  DuplicateFind find;
  DupAnswer answer = DupAnswer::kQuit;
};

/// What the Insert statements did to one target file.
struct InsertCounts {
  int inserted = 0;        // blocks put into the text
  int skipped = 0;         // blocks left out because the file already held them
  int anchorNotFound = 0;  // blocks not put in because no line holds the anchor
  std::vector<FoundDuplicate> duplicates;  // every duplicate warning, in the order asked
};

/// What the Insert statements of a run did, for the front ends' reports: run.Get<
/// InsertStatistics>(), made afresh for each run and kept after its end.
struct InsertStatistics {
  std::vector<InsertCounts> byTarget;  // indexed like the run's TargetFileTable

  /// The counts of the target file at this index of the TargetFileTable.
  InsertCounts& ForTarget(TargetIndex index) {
    const auto slot = static_cast<std::size_t>(index);
    if (byTarget.size() <= slot) byTarget.resize(slot + 1);
    return byTarget[slot];
  }

  /// The counts of the target file at this index; zero counts for a file nothing was done to.
  InsertCounts CountsOf(std::size_t index) const {
    return index < byTarget.size() ? byTarget[index] : InsertCounts{};
  }
};
