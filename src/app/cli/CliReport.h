#pragma once

#include <string>

#include "app/cli/CliCommit.h"
#include "app/cli/CliOptions.h"
#include "interpreter/RunDriver.h"

class QJsonValue;
class Run;

/// A text of the run as JSON: its bytes as UTF-8 where they are valid UTF-8, else as Latin-1.
QJsonValue JsonText(const std::string& bytes);

/// The report of --report=json: one JSON object, on one line, with a line break after it. The
/// schema is described in docs/json-report.md; `exitStatus` is the status the program ends with.
std::string JsonReport(const Run& run, RunOutcome outcome, const CliOptions& options,
                       const CliCommitRecord& commit, int exitStatus);

/// The line of --summary: "2 files changed, 3 blocks inserted, 1 skipped as duplicates,
/// 0 columns added", with a line break; a run in which a Remove statement looked for its block
/// tells "2 blocks removed" after the blocks inserted. A dry run counts what it would have
/// changed.
std::string SummaryLine(const Run& run, const CliCommitRecord& commit);
