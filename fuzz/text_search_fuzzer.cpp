// The searches in target files against the rules written out plainly: the text search finds
// what std::string::find finds, the normal form is made line by line as the rule says, and the
// duplicate test finds the block's normal form in the content's exactly when the plain search
// of the two normal forms does, whether the content holds tabs or not, where they stand (found
// as the rule says). The
// pattern is also the anchor of insertions (an empty one appends): a target file changed again
// and again, in place once it has room, ends up as one changed each time from a fresh copy, the
// tab places it carries over are those a fresh look finds, and the duplicate test of the
// changed file still agrees with the rule. Remove's search takes out of the text, and of each
// changed text, exactly the runs of lines that the plain way does, by its search and by reading
// every line, and the tab places it carries over a removal are those a fresh look finds. Each
// input is also tried repeated, so that the 64-byte steps of the searches and of the normal
// form take part.
#include <algorithm>
#include <cstdint>
#include <string>

#include "search/BlockRunRule.h"
#include "search/BlockRuns.h"
#include "search/NormalFormRule.h"
#include "search/TabPlaces.h"
#include "search/TextSearch.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "targets/InsertCommand.h"
#include "targets/RemoveCommand.h"
#include "targets/TargetFileTable.h"

namespace {

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

void Change(TargetFileEntry& entry, const std::string& anchor, const std::string& block) {
  if (anchor.empty()) {
    AppendAtEnd(entry, block);
  } else {
    InsertAbove(entry, block, anchor);
  }
}

// At most what a change makes of the content, so that a block holding the anchor many times
// cannot make the file grow past what a fuzz input should cost.
std::size_t GrownSizeAtMost(const std::string& content, const std::string& anchor,
                            const std::string& block) {
  std::size_t occurrences = 1;
  for (std::size_t pos = anchor.empty() ? std::string::npos : content.find(anchor);
       pos != std::string::npos; pos = content.find(anchor, pos + anchor.size())) {
    ++occurrences;
  }
  const auto blockLines = static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
  return content.size() * (blockLines + 2) + occurrences * 2 * (block.size() + 1);
}

void CheckRemove(const std::string& text, const std::string& block) {
  const std::vector<BlockRun> runs = FindBlockRuns(text, block);
  const BlockRunsByTheRule rule = RemoveByTheRule(text, block);
  FUZZ_CHECK(runs.size() == rule.firstLines.size(), "number of runs to remove differs");
  for (std::size_t i = 0; i < runs.size() && i < rule.firstLines.size(); ++i) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(runs[i].begin);
    const auto linesBefore = static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
    FUZZ_CHECK(linesBefore + 1 == rule.firstLines[i], "a run to remove differs");
  }
  const std::vector<BlockRun> byLines = FindBlockRuns(text, block, TabPlaces::kInsideLines);
  FUZZ_CHECK(byLines.size() == runs.size(), "the reading of every line finds other runs");
  std::string rest = text;
  EraseRuns(rest, runs);
  FUZZ_CHECK(rest == rule.rest, "text after removal differs");
}

void CheckChanges(const std::string& anchor, const std::string& text, const std::string& block) {
  TargetFileEntry entry;
  entry.content = text;
  FUZZ_CHECK(IsDuplicate(entry, block) == ContainsBlockByTheRule(text, block),
             "duplicate test of the entry differs");
  for (int round = 0; round < 4; ++round) {
    if (GrownSizeAtMost(entry.content, anchor, block) > (1 << 16)) return;
    TargetFileEntry fresh;
    fresh.content = entry.content;
    Change(entry, anchor, block);
    Change(fresh, anchor, block);
    FUZZ_CHECK(entry.content == fresh.content, "a repeated change differs from a fresh one");
    if (entry.forms.tabsOf == entry.modCount) {
      FUZZ_CHECK(entry.forms.tabs == FindTabPlaces(entry.content), "carried tab places differ");
    }
    FUZZ_CHECK(IsDuplicate(entry, block) == ContainsBlockByTheRule(entry.content, block),
               "duplicate test after a change differs");
    CheckRemove(entry.content, block);
    TargetFileEntry removed = entry;
    RemoveBlock(removed, block);
    FUZZ_CHECK(removed.content == RemoveByTheRule(entry.content, block).rest,
               "Remove of a changed entry differs");
    if (removed.forms.TabsKnownAt(removed.modCount)) {
      FUZZ_CHECK(removed.forms.tabs == FindTabPlaces(removed.content),
                 "tab places carried over a removal differ");
    }
  }
}

void Check(const std::string& pattern, const std::string& text, const std::string& block) {
  if (!pattern.empty()) {
    const TextSearcher searcher(pattern);
    for (const std::size_t from : {std::size_t{0}, text.size() / 3, text.size() / 2}) {
      FUZZ_CHECK(searcher.Find(text, from) == text.find(pattern, from), "search differs");
    }
  }
  FUZZ_CHECK(NormalizeLines(text) == NormalFormByTheRule(text), "normal form differs");
  FUZZ_CHECK(FindTabPlaces(text) == TabPlacesByTheRule(text), "tab places differ");
  FUZZ_CHECK(IsDuplicate(text, block) == ContainsBlockByTheRule(text, block),
             "duplicate test differs");
  CheckRemove(text, block);
  CheckChanges(pattern, text, block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
  Check(parts[0], parts[1], parts[2]);
  Check(parts[0], Repeated(parts[1], 40), Repeated(parts[2], 3));
  return 0;
}
