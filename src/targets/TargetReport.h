#pragma once

#include <cstddef>
#include <string>

#include "interpreter/ReportValue.h"

class Run;

/// What the success report tells of the target files: "No file was changed.", or the files
/// changed (or that would change, in a dry run) with the blocks inserted into and removed from
/// each, the first few by name.
std::string TargetFilesSuccessDetail(const Run& run);

/// The fields of a target file in the JSON report, by its index in the run's table: Insert's
/// ("inserted", "skipped", "anchorNotFound", "duplicates"), Remove's ("removed",
/// "blockNotFound") and CopyFile's ("copy": where from and what became of it, or null).
void InsertFileFields(const Run& run, std::size_t file, ReportValue::Fields& fields);
void RemoveFileFields(const Run& run, std::size_t file, ReportValue::Fields& fields);
void CopyFileFields(const Run& run, std::size_t file, ReportValue::Fields& fields);
