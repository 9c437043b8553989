/*
 * Builds the report texts from the run's state and from the report parts of its command table,
 * which WithParts joins for success and failure alike.
 */
#include "interpreter/RunReportDetail.h"

#include "interpreter/CommandTable.h"
#include "interpreter/Run.h"

namespace {

// The parts' texts of one report, each on lines of its own after `text`.
std::string WithParts(std::string text, const Run& run,
                      std::string (*ReportPart::*of)(const Run&)) {
  for (const ReportPart& part : run.commands().reportParts()) {
    // A part may have no text for this kind of report; calling through the null pointer would
    // crash.
    if (part.*of == nullptr) continue;
    const std::string lines = (part.*of)(run);
    if (lines.empty()) continue;
    // Breaks go only between texts: after an empty start the first part gets none.
    if (!text.empty()) text += "\r\n";
    text += lines;
  }
  return text;
}

}  // namespace

std::string SuccessReportText(const Run& run) {
  return "'" + run.procName + "' has been processed successfully.";
}

// Only 1 takes the singular, so 0 gives "0 blocks".
std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string SuccessDetail(const Run& run) {
  std::string text = WithParts("", run, &ReportPart::success);
  if (!run.lastBackupName.empty()) text += "\r\nBackup: " + run.lastBackupName;
  return text;
}

std::string FailureDetail(const Run& run) {
  // A failure before the commit has the files, such as a scan error, gets the second sentence.
  return WithParts(run.stats.commitBegun
                       ? "The files were not replaced: the commit was rolled back, and every "
                         "file is as it was."
                       : "No file was written.",
                   run, &ReportPart::failure);
}
