#include "targets/TargetReport.h"

#include "interpreter/Run.h"
#include "interpreter/RunReportDetail.h"
#include "targets/CopyStatistics.h"
#include "targets/InsertStatistics.h"
#include "targets/TargetFileTable.h"

namespace {

// A report names this many files; the rest are counted.
constexpr std::size_t kFilesNamed = 10;

}  // namespace

std::string TargetFilesSuccessDetail(const Run& run) {
  const TargetFileTable& targets = run.Get<TargetFileTable>();
  const InsertStatistics& stats = run.Get<InsertStatistics>();
  std::string files;
  std::size_t changed = 0;
  int blocks = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const TargetFileEntry& entry = targets[static_cast<std::int16_t>(i)];
    if (entry.modCount == 0) continue;
    const int inserted = stats.CountsOf(i).inserted;
    blocks += inserted;
    if (++changed <= kFilesNamed) {
      const CopyAction* copy = run.Get<CopyStatistics>().ForTarget(i);
      const bool copied = copy != nullptr && copy->result != CopyAction::Result::kSame &&
                          copy->result != CopyAction::Result::kSkipped;
      files += "\r\n  " + entry.name + ": " + (copied ? "copied, " : "") +
               Counted(static_cast<std::size_t>(inserted), "block", "blocks");
    }
  }
  if (changed > kFilesNamed) {
    files += "\r\n  and " + std::to_string(changed - kFilesNamed) + " more";
  }

  if (changed == 0) return "No file was changed.";
  const bool written = run.options.writeTargetFiles;
  return (written ? "Files changed: " : "Files that would change: ") + std::to_string(changed) +
         ", " + Counted(static_cast<std::size_t>(blocks), "block", "blocks") + " inserted" + files;
}
