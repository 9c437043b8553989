#include "targets/TargetReport.h"

#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/RunReportDetail.h"
#include "targets/CopyStatistics.h"
#include "targets/DuplicateAnswers.h"
#include "targets/InsertStatistics.h"
#include "targets/RemoveStatistics.h"
#include "targets/TargetFileTable.h"

namespace {

// A report names this many files; the rest are counted.
constexpr std::size_t kFilesNamed = 10;

// "3 blocks" where blocks were only inserted (as before there was Remove), "2 blocks removed"
// where they were only removed, "3 blocks inserted, 2 removed" where both.
std::string BlocksText(std::size_t inserted, std::size_t removed) {
  if (removed == 0) return Counted(inserted, "block", "blocks");
  if (inserted == 0) return Counted(removed, "block", "blocks") + " removed";
  return Counted(inserted, "block", "blocks") + " inserted, " + std::to_string(removed) +
         " removed";
}

}  // namespace

std::string TargetFilesSuccessDetail(const Run& run) {
  const TargetFileTable& targets = run.Get<TargetFileTable>();
  const InsertStatistics& stats = run.Get<InsertStatistics>();
  const RemoveStatistics& removals = run.Get<RemoveStatistics>();
  std::string files;
  std::size_t changed = 0;
  std::size_t blocks = 0;
  std::size_t removedBlocks = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const TargetFileEntry& entry = targets[static_cast<TargetIndex>(i)];
    if (entry.modCount == 0) continue;
    const auto inserted = static_cast<std::size_t>(stats.CountsOf(i).inserted);
    const auto removed = static_cast<std::size_t>(removals.CountsOf(i).removed);
    blocks += inserted;
    removedBlocks += removed;
    if (++changed <= kFilesNamed) {
      const CopyAction* copy = run.Get<CopyStatistics>().ForTarget(i);
      const bool copied = copy != nullptr && copy->result != CopyAction::Result::kSame &&
                          copy->result != CopyAction::Result::kSkipped;
      files += "\r\n  " + ShownPath(entry.name) + ": " + (copied ? "copied, " : "") +
               BlocksText(inserted, removed);
    }
  }
  if (changed > kFilesNamed) {
    files += "\r\n  and " + std::to_string(changed - kFilesNamed) + " more";
  }

  if (changed == 0) return "No file was changed.";
  const bool written = run.options.writeTargetFiles;
  const std::string total = removedBlocks == 0 ? BlocksText(blocks, 0) + " inserted"
                                               : BlocksText(blocks, removedBlocks);
  return (written ? "Files changed: " : "Files that would change: ") + std::to_string(changed) +
         ", " + total + files;
}

namespace {

const char* CopyResultWord(CopyAction::Result result) {
  switch (result) {
    case CopyAction::Result::kCreated: return "created";
    case CopyAction::Result::kSame: return "same";
    case CopyAction::Result::kReplaced: return "replaced";
    case CopyAction::Result::kSkipped: return "skipped";
  }
  return "";
}

}  // namespace

void InsertFileFields(const Run& run, std::size_t file, ReportValue::Fields& fields) {
  const InsertCounts counts = run.Get<InsertStatistics>().CountsOf(file);
  std::vector<ReportValue> duplicates;
  for (const FoundDuplicate& found : counts.duplicates) {
    duplicates.push_back(ReportValue::Object({
        {"line", ReportValue::Number(static_cast<std::int64_t>(found.find.line))},
        {"afterOtherText", ReportValue::Bool(found.find.afterOtherText)},
        {"lineText", ReportValue::Text(found.find.lineText)},
        {"answer", ReportValue::Text(std::string(DuplicateAnswerWord(found.answer)))},
    }));
  }
  fields.emplace_back("inserted", ReportValue::Number(counts.inserted));
  fields.emplace_back("skipped", ReportValue::Number(counts.skipped));
  fields.emplace_back("anchorNotFound", ReportValue::Number(counts.anchorNotFound));
  fields.emplace_back("duplicates", ReportValue::List(std::move(duplicates)));
}

void RemoveFileFields(const Run& run, std::size_t file, ReportValue::Fields& fields) {
  const RemoveCounts removals = run.Get<RemoveStatistics>().CountsOf(file);
  fields.emplace_back("removed", ReportValue::Number(removals.removed));
  fields.emplace_back("blockNotFound", ReportValue::Number(removals.blockNotFound));
}

void CopyFileFields(const Run& run, std::size_t file, ReportValue::Fields& fields) {
  const CopyAction* copy = run.Get<CopyStatistics>().ForTarget(file);
  if (copy == nullptr) {
    fields.emplace_back("copy", ReportValue::Null());
    return;
  }
  fields.emplace_back("copy", ReportValue::Object({
                                  {"from", ReportValue::Text(ShownPath(copy->source, run.rootPath))},
                                  {"result", ReportValue::Text(CopyResultWord(copy->result))},
                              }));
}
