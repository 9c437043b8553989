#pragma once

#include <cstddef>
#include <string>

class Run;

// The texts of a run's report, which the window shows in its message box and patchloom-run
// prints and puts in its JSON report: each is made here alone, so that both say the same.

/// The first line of the success report: "'NAME' has been processed successfully.", NAME the
/// procedure's.
std::string SuccessReportText(const Run& run);

/// What a run that a size limit stopped reports, in place of a success or an error.
inline constexpr const char* kIndexOverflowReport = "Index Overflow";

/// A number and the word it counts: "1 block", "3 blocks".
std::string Counted(std::size_t count, const char* one, const char* many);

/// What the success report adds below its text: the lines of each report part of the run's
/// command table (what its commands changed), then the backup made.
std::string SuccessDetail(const Run& run);

/// What the error report adds below its text: that no file was written (or, for a commit that
/// failed, that it was rolled back), then the lines of each report part (what stays changed).
std::string FailureDetail(const Run& run);
