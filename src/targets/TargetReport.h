#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "interpreter/PartBag.h"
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

/// The counts in patchloom-run's --summary line, of the files written: "1 file copied" (none
/// where nothing was copied), "3 blocks inserted", "2 blocks removed" (none in a run that looked
/// for no block to remove), and of the whole run "1 skipped as duplicates".
std::string CopiedSummary(const Run& run, std::span<const std::string> written);
std::string InsertedSummary(const Run& run, std::span<const std::string> written);
std::string RemovedSummary(const Run& run, std::span<const std::string> written);
std::string SkippedSummary(const Run& run, std::span<const std::string> written);

/// What the review shows of a target file at this index of the run's table: Insert's
/// InsertCounts and Remove's RemoveCounts, put into the file's parts.
void InsertFileParts(const Run& run, std::size_t file, PartBag& parts);
void RemoveFileParts(const Run& run, std::size_t file, PartBag& parts);
