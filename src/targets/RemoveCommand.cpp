#include "targets/RemoveCommand.h"

#include <algorithm>
#include <string>

#include "interpreter/PlaceholderTable.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/Statement.h"
#include "interpreter/UserInteraction.h"
#include "search/TabPlaces.h"
#include "targets/RemoveStatistics.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetFileTable.h"

namespace {

// The arguments of a Remove statement, from 1: the target file, then the end text.
constexpr std::size_t kFileArg = 1;

}  // namespace

std::vector<BlockRun> RemoveBlock(TargetFileEntry& entry, std::string_view block) {
  const TabPlaces tabs = entry.forms.TabsOf(entry.content, entry.modCount);
  std::vector<BlockRun> runs = FindBlockRuns(entry.content, block, tabs);
  if (runs.empty()) return runs;
  // The lines that stay are as they were: where no tab is taken out with the runs, the tabs
  // stand where they stood.
  const std::string_view content = entry.content;
  const bool tabTakenOut =
      tabs != TabPlaces::kNone && std::any_of(runs.begin(), runs.end(), [&](const BlockRun& run) {
        return HasTab(content.substr(run.begin, run.end - run.begin));
      });
  // A file's first change keeps the text as read: what stays is built beside it rather than
  // moved inside a copy of it.
  if (entry.modCount == 0) {
    entry.ReplaceContent(WithoutRuns(entry.content, runs));
  } else {
    EraseRuns(entry.ChangeInPlace(), runs);
  }
  if (!tabTakenOut) entry.forms.CarryTabs(tabs, entry.modCount);
  return runs;
}

void CheckRemoveArgs(Run&, const Statement&) {}

void ExecRemove(Run& run, const Statement& stmt) {
  const PlaceholderTable& placeholders = run.placeholders;
  const std::string fileName = placeholders.SubstitutePlaceholders(stmt.Arg(kFileArg).text);
  const std::string block = placeholders.SubstitutePlaceholders(stmt.block.value_or(""));

  TargetFileTable& targets = run.Get<TargetFileTable>();
  TargetIndex index = targets.FindTargetFile(fileName);
  if (index < 0) index = targets.LoadTargetFile(run, fileName);
  TargetFileEntry& entry = targets[index];

  // No line to look for: found nowhere would be as wrong as found everywhere.
  if (block.empty()) {
    run.ui().Note(StatementPlace(stmt) + "the block is empty; nothing was removed");
    return;
  }
  RemoveStatistics& stats = run.Get<RemoveStatistics>();
  stats.searched = true;
  const std::vector<BlockRun> runs = RemoveBlock(entry, block);
  RemoveCounts& counts = stats.ForTarget(index);
  if (!runs.empty()) {
    counts.removed += static_cast<int>(runs.size());
    return;
  }
  ++counts.blockNotFound;
  if (run.options.For<TargetFileOptions>().requireAnchors || run.options.checking) {
    RaiseScriptError("Cmd", "The block to remove occurs nowhere in " + fileName);
  }
  run.ui().Note(StatementPlace(stmt) + "the block occurs nowhere in " + ShownPath(fileName) +
                "; nothing was removed");
}
