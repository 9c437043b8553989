#include "targets/TargetReport.h"

#include <unordered_set>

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

namespace {

// The indices in the run's table of the target files written (or, in a dry run, that would have
// been): the blocks of a run that failed count nowhere, as it wrote none of them.
std::vector<std::size_t> WrittenTargets(const Run& run, std::span<const std::string> written) {
  const std::unordered_set<std::string> names(written.begin(), written.end());
  const TargetFileTable& targets = run.Get<TargetFileTable>();
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (names.count(targets[static_cast<TargetIndex>(i)].name) != 0) indices.push_back(i);
  }
  return indices;
}

// Whether the copy put its text into the file: it created or replaced it.
bool Copied(const CopyAction* copy) {
  return copy != nullptr && (copy->result == CopyAction::Result::kCreated ||
                             copy->result == CopyAction::Result::kReplaced);
}

}  // namespace

std::string CopiedSummary(const Run& run, std::span<const std::string> written) {
  std::size_t copied = 0;
  for (std::size_t i : WrittenTargets(run, written)) {
    if (Copied(run.Get<CopyStatistics>().ForTarget(i))) ++copied;
  }
  // Counted in a run that copied any, so that the line of every other run stays as it was.
  return copied == 0 ? "" : Counted(copied, "file copied", "files copied");
}

std::string InsertedSummary(const Run& run, std::span<const std::string> written) {
  std::size_t inserted = 0;
  for (std::size_t i : WrittenTargets(run, written)) {
    inserted += static_cast<std::size_t>(run.Get<InsertStatistics>().CountsOf(i).inserted);
  }
  return Counted(inserted, "block inserted", "blocks inserted");
}

std::string RemovedSummary(const Run& run, std::span<const std::string> written) {
  const RemoveStatistics& removals = run.Get<RemoveStatistics>();
  // Told only by a run that looked for some, so that the line of a run without Remove stays.
  if (!removals.searched) return "";
  std::size_t removed = 0;
  for (std::size_t i : WrittenTargets(run, written)) {
    removed += static_cast<std::size_t>(removals.CountsOf(i).removed);
  }
  return Counted(removed, "block removed", "blocks removed");
}

std::string SkippedSummary(const Run& run, std::span<const std::string>) {
  // The blocks skipped count in every file: a skip writes nothing, written or not.
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < run.Get<TargetFileTable>().size(); ++i) {
    skipped += static_cast<std::size_t>(run.Get<InsertStatistics>().CountsOf(i).skipped);
  }
  return std::to_string(skipped) + " skipped as duplicates";
}

void InsertFileParts(const Run& run, std::size_t file, PartBag& parts) {
  parts.Get<InsertCounts>() = run.Get<InsertStatistics>().CountsOf(file);
}

void RemoveFileParts(const Run& run, std::size_t file, PartBag& parts) {
  parts.Get<RemoveCounts>() = run.Get<RemoveStatistics>().CountsOf(file);
}
