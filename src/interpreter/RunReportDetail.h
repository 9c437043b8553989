#pragma once

#include <string>

class Run;

/// What the success report adds below its text: the lines of each report part of the run's
/// command table (what its commands changed), then the backup made.
std::string SuccessDetail(const Run& run);

/// What the error report adds below its text: that no file was written (or, for a commit that
/// failed, that it was rolled back), then the lines of each report part (what stays changed).
std::string FailureDetail(const Run& run);
