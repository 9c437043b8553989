#pragma once

#include <optional>
#include <string>

/// The failure a run ended with, as the error report names it.
struct EndingFailure {
  std::string source;  // empty for a failure that has none (out of memory, for instance)
  std::string description;
};

/// How a run ended, so that a front end can tell more than that it ended. What each command
/// did its folder counts in the run's state (Run::Get). Reset at the start of each run, kept
/// after its end.
struct RunStatistics {
  std::optional<EndingFailure> failure;  // set when the run ended with an error report
  bool commitBegun = false;             // the commit was handed the files to write

  void Reset() { *this = RunStatistics{}; }
};
