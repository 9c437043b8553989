#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/UserInteraction.h"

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

/// What one AddField statement did to the database.
struct ColumnAction {
  enum class Result {
    kAdded,    // the SQL was sent (in a dry run: it would have been)
    kSkipped,  // the column already existed with the same type
  };
  std::string table;
  std::string column;
  std::string dataType;  // as the statement asked for it, " NULL" and placeholders applied
  std::string sql;       // the ALTER TABLE text
  std::string dropSql;   // the ALTER TABLE text that would drop the column again
  Result result = Result::kAdded;
  std::string existingType;  // kSkipped: the type the catalogue gave
};

/// The failure a run ended with, as the error report names it.
struct EndingFailure {
  std::string source;  // empty for a failure that has none (out of memory, for instance)
  std::string description;
};

/// What a run did, counted as it goes, so that a front end can tell how much a run did and not
/// only that it ended. Reset at the start of each run, kept after its end.
struct RunStatistics {
  std::vector<InsertCounts> byTarget;   // indexed like the run's TargetFileTable
  std::vector<ColumnAction> columns;    // every AddField that got as far as the database
  std::optional<EndingFailure> failure;  // set when the run ended with an error report
  bool commitBegun = false;             // the commit was handed the files to write

  void Reset() { *this = RunStatistics{}; }

  /// The counts of the target file at this index of the TargetFileTable.
  InsertCounts& ForTarget(std::int16_t index) {
    const auto slot = static_cast<std::size_t>(index);
    if (byTarget.size() <= slot) byTarget.resize(slot + 1);
    return byTarget[slot];
  }

  /// The counts of the target file at this index; zero counts for a file nothing was done to.
  InsertCounts CountsOf(std::size_t index) const {
    return index < byTarget.size() ? byTarget[index] : InsertCounts{};
  }
};
