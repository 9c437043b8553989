#pragma once

#include <string>

class Run;

/// What the success report tells of the database: "Column added: table.column type" for each
/// column the run added, one a line; "" for none.
std::string ColumnsAddedDetail(const Run& run);

/// What the error report tells of the database: that each column the run added stays in it, one
/// a line; "" for none.
std::string ColumnsKeptDetail(const Run& run);
