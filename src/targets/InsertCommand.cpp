#include "targets/InsertCommand.h"

#include <string.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "interpreter/FileFailures.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TargetFileTable.h"
#include "interpreter/TextFile.h"
#include "interpreter/TextLines.h"
#include "interpreter/UserInteraction.h"
#include "targets/DuplicateLocation.h"
#include "targets/TabFreeBlockSearch.h"
#include "targets/TextSearch.h"

namespace {

// Slots of an Insert statement: the command name, four arguments, the captured block.
constexpr int kPositionSlot = 1;
constexpr int kAnchorSlot = 2;
constexpr int kFileSlot = 3;
constexpr int kBlockSlot = 5;
constexpr int kInsertTokenCount = 6;

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// IndentBlock, appended to `out` so that InsertAbove builds its result without copies.
void AppendIndentedBlock(std::string& out, std::string_view block, std::string_view indent,
                         std::string_view lineEnd) {
  LineSplitter splitter(block);
  for (TextLine line; splitter.Next(line);) {
    if (!IsBlank(line.text)) out.append(indent);
    out.append(line.text);
    if (!line.end.empty()) out.append(lineEnd.empty() ? line.end : lineEnd);
  }
}

// Where the line of an occurrence at `pos` starts: after the last LF in [from, pos), or at
// `from`. The scan goes back no further than `from`, so all scans of one insertion together
// read the content once.
std::size_t LineStart(std::string_view content, std::size_t from, std::size_t pos) {
  const void* lf = ::memrchr(content.data() + from, '\n', pos - from);
  return lf == nullptr ? from
                       : static_cast<std::size_t>(static_cast<const char*>(lf) - content.data()) + 1;
}

// The line end of the content's last line that has one; "" when no line has one.
std::string_view LastLineEnd(std::string_view content) {
  const std::size_t lf = content.rfind('\n');
  return lf == std::string_view::npos ? std::string_view() : LineEndAt(content, lf);
}

// The line ends of the lines that hold the occurrences, found in one pass over the content
// however many occurrences share a line.
class AnchorLineEnds {
 public:
  explicit AnchorLineEnds(std::string_view content) : content_(content) {}

  // The line end of the line that holds `pos`; for the last line, when it has none, the last
  // line end before it. Positions must not decrease from call to call.
  std::string_view At(std::size_t pos) {
    if (!pastLastLf_ && (nextLf_ == std::string_view::npos || nextLf_ < pos)) {
      nextLf_ = content_.find('\n', pos);
      if (nextLf_ == std::string_view::npos) {
        pastLastLf_ = true;
        lastEnd_ = LastLineEnd(content_.substr(0, pos));
      }
    }
    return pastLastLf_ ? lastEnd_ : LineEndAt(content_, nextLf_);
  }

 private:
  std::string_view content_;
  std::size_t nextLf_ = std::string_view::npos;  // the LF that ends the line of the last call
  bool pastLastLf_ = false;  // the last call's position lies on a last line without line end
  std::string_view lastEnd_;  // then: the last line end before it
};

bool HasTab(std::string_view text) {
  return !text.empty() && ::memchr(text.data(), '\t', text.size()) != nullptr;
}

// Whether the normal form of a block occurs in the content: searched in the content itself
// where it holds no tab, else in its normal form, made (once) by `normalContent`.
template <typename NormalContent>
bool ContainsNormalBlock(std::string_view content, bool contentHasTab, std::string_view block,
                         NormalContent normalContent) {
  const std::string normalBlock = NormalizeLines(block);
  if (normalBlock.empty()) return !normalContent().empty();
  if (!contentHasTab && normalBlock.find_first_not_of('\n') != std::string::npos) {
    if (const std::optional<bool> found = FindNormalBlockInTabFreeText(content, normalBlock)) {
      return *found;
    }
  }
  return TextSearcher(normalBlock).Find(normalContent()) != TextSearcher::npos;
}

// A target file is held whole in memory; a block inserted above each of many anchors could
// otherwise make it larger than any file that may be read.
void CheckGrownSize(const TargetFileEntry& entry, std::size_t size) {
  if (size > kMaxTextFileBytes) {
    RaiseScriptError("Cmd", "File grows past " + ByteCountText(kMaxTextFileBytes) +
                                " through the insertion (" + entry.name + ")");
  }
}

// "Insert at line 3 of cmd.tbt: ", for a note on the statement that is running: its first line,
// which stands before the lines of its block and the end line, the line being read.
std::string StatementPlace(const Run& run) {
  const std::string& rawBlock = run.stmt[kBlockSlot].text;
  const auto blockLines = static_cast<long>(std::count(rawBlock.begin(), rawBlock.end(), '\n'));
  const long line = std::stol(run.srcStack.CurSrcLineNo()) - blockLines - 1;
  return "Insert at line " + std::to_string(line) + " of " + run.srcStack.CurSrcFileName() + ": ";
}

}  // namespace

bool IsDuplicate(std::string_view content, std::string_view block) {
  std::string normal;
  return ContainsNormalBlock(content, HasTab(content), block, [&]() -> const std::string& {
    NormalizeLinesInto(content, normal);
    return normal;
  });
}

bool IsDuplicate(TargetFileEntry& entry, std::string_view block) {
  if (entry.hasTabOf != entry.modCount) {
    entry.hasTab = HasTab(entry.content);
    entry.hasTabOf = entry.modCount;
  }
  return ContainsNormalBlock(entry.content, entry.hasTab, block, [&]() -> const std::string& {
    if (entry.normalFormOf != entry.modCount) {
      NormalizeLinesInto(entry.content, entry.normalForm);
      entry.normalFormOf = entry.modCount;
    }
    return entry.normalForm;
  });
}

std::string IndentBlock(std::string_view block, std::string_view indent,
                        std::string_view lineEnd) {
  std::string indented;
  AppendIndentedBlock(indented, block, indent, lineEnd);
  return indented;
}

AnchorFinds InsertAbove(TargetFileEntry& entry, std::string_view block, std::string_view anchor) {
  const std::string_view content = entry.content;
  AnchorFinds finds;
  if (anchor.empty()) return finds;

  // First every occurrence, its line start and line end, so that the new content is allocated
  // once.
  struct Occurrence {
    std::size_t lineStart;
    std::size_t pos;
    std::string_view lineEnd;
  };
  std::vector<Occurrence> occurrences;
  const TextSearcher searcher(anchor);
  AnchorLineEnds lineEnds(content);
  for (std::size_t pieceStart = 0, pos = searcher.Find(content); pos != TextSearcher::npos;
       pos = searcher.Find(content, pieceStart)) {
    occurrences.push_back(Occurrence{LineStart(content, pieceStart, pos), pos, lineEnds.At(pos)});
    pieceStart = pos + anchor.size();
  }
  if (occurrences.empty()) return finds;
  finds.occurrences = occurrences.size();
  for (const Occurrence& o : occurrences) {
    const std::string_view before = content.substr(o.lineStart, o.pos - o.lineStart);
    if (IsBlank(before)) continue;
    const auto lineStart = content.begin() + static_cast<std::ptrdiff_t>(o.lineStart);
    finds.lineAfterText =
        1 + static_cast<std::size_t>(std::count(content.begin(), lineStart, '\n'));
    finds.textBefore = std::string(before);
    break;
  }

  std::size_t blockLines = 0;
  std::size_t indentedLines = 0;
  LineSplitter splitter(block);
  for (TextLine line; splitter.Next(line);) {
    ++blockLines;
    indentedLines += IsBlank(line.text) ? 0 : 1;
  }
  std::size_t size = content.size();
  for (const Occurrence& o : occurrences) {
    // A line end may grow from LF to CR LF.
    size += block.size() + blockLines + (o.pos - o.lineStart) * (indentedLines + 1);
  }
  CheckGrownSize(entry, size);

  std::string result;
  result.reserve(size);
  std::size_t pieceStart = 0;
  for (const Occurrence& o : occurrences) {
    const std::string_view indent = content.substr(o.lineStart, o.pos - o.lineStart);
    result.append(content.substr(pieceStart, o.lineStart - pieceStart));
    AppendIndentedBlock(result, block, indent, o.lineEnd);
    result.append(indent);
    result.append(anchor);
    pieceStart = o.pos + anchor.size();
  }
  result.append(content.substr(pieceStart));
  entry.ReplaceContent(std::move(result));
  return finds;
}

void AppendAtEnd(TargetFileEntry& entry, std::string_view block) {
  const std::string_view lineEnd = LastLineEnd(entry.content);
  std::string ended;
  AppendIndentedBlock(ended, block, "", lineEnd);
  CheckGrownSize(entry, entry.content.size() + ended.size());
  entry.AppendToContent(ended);
}

void ExecInsert(Run& run) {
  const StatementBuffer& stmt = run.stmt;
  // With another count the slots read below would hold the block or tokens of an earlier
  // statement.
  if (stmt.count != kInsertTokenCount) RaiseWrongArgCount("Insert");

  const PlaceholderTable& placeholders = run.placeholders;
  const std::string position = placeholders.SubstitutePlaceholders(stmt[kPositionSlot].text);
  if (position != "Above") {
    RaiseScriptError("Cmd", "Invalid Position Specifier (" + position + ")");
  }
  // The end-of-file form is told by the token as written: "EOF" as a string is an anchor.
  const Token& anchorToken = stmt[kAnchorSlot];
  const bool atEnd = anchorToken.kind == tkIdent && anchorToken.text == "EOF";
  const std::string anchor = placeholders.SubstitutePlaceholders(anchorToken.text);
  const std::string fileName = placeholders.SubstitutePlaceholders(stmt[kFileSlot].text);
  const std::string block = placeholders.SubstitutePlaceholders(stmt[kBlockSlot].text);

  TargetFileTable& targets = run.targets;
  std::int16_t index = targets.FindTargetFile(fileName);
  if (index < 0) index = targets.LoadTargetFile(run, fileName);
  TargetFileEntry& entry = targets[index];

  if (IsDuplicate(entry, block)) {
    const DuplicateFind find = LocateDuplicate(entry.content, block);
    const DupAnswer answer = run.ui().WarnDup(fileName, block, find);
    run.stats.ForTarget(index).duplicates.push_back(FoundDuplicate{find, answer});
    switch (answer) {
      case DupAnswer::kProceed:
        break;
      case DupAnswer::kSkip:
        ++run.stats.ForTarget(index).skipped;
        return;
      case DupAnswer::kQuit:
        RaiseCanceledByUser();
    }
  }

  if (atEnd) {
    AppendAtEnd(entry, block);
    ++run.stats.ForTarget(index).inserted;
    return;
  }
  const AnchorFinds finds = InsertAbove(entry, block, anchor);
  InsertCounts& counts = run.stats.ForTarget(index);
  if (finds.occurrences == 0) {
    ++counts.anchorNotFound;
    if (run.options.requireAnchors) {
      RaiseScriptError("Cmd", "The anchor \"" + anchor + "\" occurs nowhere in " + fileName);
    }
    run.ui().Note(StatementPlace(run) + "the anchor \"" + anchor + "\" occurs nowhere in " +
                  fileName + "; nothing was inserted");
    return;
  }
  ++counts.inserted;
  if (finds.lineAfterText != 0) {
    run.ui().Note(StatementPlace(run) + "the anchor \"" + anchor +
                  "\" stands after other text on line " + std::to_string(finds.lineAfterText) +
                  " of " + fileName + "; \"" + finds.textBefore +
                  "\" was put before each line of the block");
  }
}
