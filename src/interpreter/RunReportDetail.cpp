#include "interpreter/RunReportDetail.h"

#include "interpreter/Run.h"

namespace {

// A report names this many files; the rest are counted.
constexpr std::size_t kFilesNamed = 10;

std::string ColumnsAdded(const Run& run) {
  std::string text;
  for (const ColumnAction& column : run.stats.columns) {
    if (column.result != ColumnAction::Result::kAdded) continue;
    text += "\r\nColumn added: " + column.table + "." + column.column + " " + column.dataType;
  }
  return text;
}

}  // namespace

std::string SuccessReportText(const Run& run) {
  return "'" + run.procName + "' has been processed successfully.";
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string SuccessDetail(const Run& run) {
  std::string files;
  std::size_t changed = 0;
  int blocks = 0;
  for (std::size_t i = 0; i < run.targets.size(); ++i) {
    const TargetFileEntry& entry = run.targets[static_cast<std::int16_t>(i)];
    if (entry.modCount == 0) continue;
    const int inserted = run.stats.CountsOf(i).inserted;
    blocks += inserted;
    if (++changed <= kFilesNamed) {
      files += "\r\n  " + entry.name + ": " +
               Counted(static_cast<std::size_t>(inserted), "block", "blocks");
    }
  }
  if (changed > kFilesNamed) {
    files += "\r\n  and " + std::to_string(changed - kFilesNamed) + " more";
  }

  std::string text;
  if (changed == 0) {
    text = "No file was changed.";
  } else {
    const bool written = run.options.writeTargetFiles;
    text = (written ? "Files changed: " : "Files that would change: ") + std::to_string(changed) +
           ", " + Counted(static_cast<std::size_t>(blocks), "block", "blocks") + " inserted" +
           files;
  }
  text += ColumnsAdded(run);
  if (!run.lastBackupName.empty()) text += "\r\nBackup: " + run.lastBackupName;
  return text;
}

std::string FailureDetail(const Run& run) {
  std::string text = run.stats.commitBegun
                         ? "The files were not replaced: the commit was rolled back, and every "
                           "file is as it was."
                         : "No file was written.";
  for (const ColumnAction& column : run.stats.columns) {
    if (column.result != ColumnAction::Result::kAdded) continue;
    text += "\r\nThe column " + column.table + "." + column.column +
            " that the run added stays in the database.";
  }
  return text;
}
