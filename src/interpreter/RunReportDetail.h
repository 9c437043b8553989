#pragma once

#include <string>

class Run;

/// What the success report adds below its text: the files changed with the blocks inserted
/// into each (the first few by name), the columns added and the backup made.
std::string SuccessDetail(const Run& run);

/// What the error report adds below its text: that no file was written (or, for a commit that
/// failed, that it was rolled back), and the columns that stay in the database.
std::string FailureDetail(const Run& run);
