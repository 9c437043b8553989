#pragma once

#include <span>
#include <string>

#include "interpreter/ReportValue.h"

class Run;

/// What the success report tells of the database: "Column added: table.column type" for each
/// column the run added, one a line; "" for none.
std::string ColumnsAddedDetail(const Run& run);

/// What the error report tells of the database: that each column the run added stays in it, one
/// a line; "" for none.
std::string ColumnsKeptDetail(const Run& run);

/// The fields of the run in the JSON report: "columns" (each AddField that reached the database,
/// what it asked for and what became of it), "sql" (the ALTER TABLE texts of the columns added)
/// and "sqlExecuted" (true only when such SQL ran: not in a dry run, not without AddField).
void AddFieldRunFields(const Run& run, ReportValue::Fields& fields);

/// The count in patchloom-run's --summary line: "2 columns added".
std::string ColumnsAddedSummary(const Run& run, std::span<const std::string> written);
