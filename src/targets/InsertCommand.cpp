#include "targets/InsertCommand.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "interpreter/Blanks.h"
#include "interpreter/FileFailures.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"
#include "interpreter/Statement.h"
#include "interpreter/TextFile.h"
#include "interpreter/TextLines.h"
#include "interpreter/UserInteraction.h"
#include "targets/DuplicateLocation.h"
#include "targets/DuplicateQuestion.h"
#include "search/NormalBlockSearch.h"
#include "search/TabPlaces.h"
#include "search/TextRoom.h"
#include "search/TextSearch.h"
#include "targets/InsertStatistics.h"
#include "targets/TargetFileOptions.h"
#include "targets/TargetFileTable.h"

namespace {

// The arguments of an Insert statement, from 1; the captured block follows them.
constexpr std::size_t kPositionArg = 1;
constexpr std::size_t kAnchorArg = 2;
constexpr std::size_t kFileArg = 3;

// IndentBlock, appended to `out` so that InsertAbove builds its result without copies.
void AppendIndentedBlock(std::string& out, std::string_view block, std::string_view indent,
                         std::string_view lineEnd) {
  LineSplitter splitter(block);
  for (TextLine line; splitter.Next(line);) {
    if (!HoldsOnlySpacesAndTabs(line.text)) out.append(indent);
    out.append(line.text);
    if (!line.end.empty()) out.append(lineEnd.empty() ? line.end : lineEnd);
  }
}

// IndentBlock, written at `out`, which has room for it (IndentedSize); returns its end.
char* WriteIndentedBlock(char* out, std::string_view block, std::string_view indent,
                         std::string_view lineEnd) {
  const auto put = [&out](std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  LineSplitter splitter(block);
  for (TextLine line; splitter.Next(line);) {
    if (!HoldsOnlySpacesAndTabs(line.text)) put(indent);
    put(line.text);
    if (!line.end.empty()) put(lineEnd.empty() ? line.end : lineEnd);
  }
  return out;
}

// What the length of an indented copy of a block depends on, counted once for all copies.
struct BlockMeasure {
  explicit BlockMeasure(std::string_view block) {
    LineSplitter splitter(block);
    for (TextLine line; splitter.Next(line);) {
      textBytes += line.text.size();
      indentedLines += HoldsOnlySpacesAndTabs(line.text) ? 0 : 1;
      endedLines += line.end.empty() ? 0 : 1;
      ownEndBytes += line.end.size();
    }
  }

  // The length of IndentBlock with this indentation and line end.
  std::size_t IndentedSize(std::size_t indentSize, std::string_view lineEnd) const {
    return textBytes + indentedLines * indentSize +
           (lineEnd.empty() ? ownEndBytes : endedLines * lineEnd.size());
  }

  std::size_t textBytes = 0;
  std::size_t indentedLines = 0;
  std::size_t endedLines = 0;
  std::size_t ownEndBytes = 0;
};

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

bool IsLineStart(std::string_view content, std::size_t pos) {
  return pos == 0 || content[pos - 1] == '\n';
}

// The tab places after `added` was put in as whole lines: those of the lines added, the others
// being unchanged.
TabPlaces WithAddedLines(TabPlaces before, TabPlaces added) { return std::max(before, added); }

// A target file is held whole in memory; a block inserted above each of many anchors could
// otherwise make it larger than any file that may be read.
void CheckGrownSize(const TargetFileEntry& entry, std::size_t size) {
  if (size > kMaxTextFileBytes) {
    RaiseScriptError("Cmd", "File grows past " + ByteCountText(kMaxTextFileBytes) +
                                " through the insertion (" + ShownPath(entry.name) + ")");
  }
}

}  // namespace

bool IsDuplicate(std::string_view content, std::string_view block) {
  std::string normal;
  return ContainsNormalBlock(content, FindTabPlaces(content), block, [&]() -> const std::string& {
    NormalizeLinesInto(content, normal);
    return normal;
  });
}

bool IsDuplicate(TargetFileEntry& entry, std::string_view block) {
  KnownForms& forms = entry.forms;
  return ContainsNormalBlock(entry.content, forms.TabsOf(entry.content, entry.modCount), block,
                             [&]() -> const std::string& {
                               return forms.NormalFormOf(entry.content, entry.modCount);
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

  // First every occurrence, its line start and line end, so that the new content's size is
  // known before anything moves.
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
    if (HoldsOnlySpacesAndTabs(before)) continue;
    const auto lineStart = content.begin() + static_cast<std::ptrdiff_t>(o.lineStart);
    finds.lineAfterText =
        1 + static_cast<std::size_t>(std::count(content.begin(), lineStart, '\n'));
    finds.textBefore = std::string(before);
    break;
  }

  const BlockMeasure measure(block);
  std::size_t size = content.size();
  // The tab places stay known when the block goes in as whole lines, each before a line that
  // starts with blanks: then no line of the content changes.
  bool placesKept =
      entry.forms.TabsKnownAt(entry.modCount) && (block.empty() || block.back() == '\n');
  bool tabInIndent = false;
  for (const Occurrence& o : occurrences) {
    const std::string_view indent = content.substr(o.lineStart, o.pos - o.lineStart);
    size += measure.IndentedSize(indent.size(), o.lineEnd);
    if (placesKept) {
      placesKept = IsLineStart(content, o.lineStart) && HoldsOnlySpacesAndTabs(indent);
      tabInIndent = tabInIndent || HasTab(indent);
    }
  }
  CheckGrownSize(entry, size);
  const TabPlaces tabs =
      placesKept ? WithAddedLines(WithAddedLines(entry.forms.tabs, FindTabPlaces(block)),
                                  tabInIndent ? TabPlaces::kLineEdges : TabPlaces::kNone)
                 : TabPlaces::kNone;

  if (entry.modCount > 0 && size <= entry.content.capacity()) {
    // In place, from the last occurrence to the first: each byte after the first line that
    // gets the block moves once, straight to where it ends up, and nothing is allocated.
    std::string& text = entry.ChangeInPlace();
    std::size_t end = text.size();
    text.resize(size);
    char* data = text.data();
    std::size_t shift = size - end;
    for (auto o = occurrences.rbegin(); o != occurrences.rend(); ++o) {
      std::memmove(data + o->lineStart + shift, data + o->lineStart, end - o->lineStart);
      const std::size_t indentSize = o->pos - o->lineStart;
      shift -= measure.IndentedSize(indentSize, o->lineEnd);
      char* at = data + o->lineStart + shift;
      // The indentation is read where it has just been moved to, right after the copy.
      const char* movedIndent =
          data + o->lineStart + shift + measure.IndentedSize(indentSize, o->lineEnd);
      WriteIndentedBlock(at, block, std::string_view(movedIndent, indentSize), o->lineEnd);
      end = o->lineStart;
    }
  } else {
    std::string result;
    // A file that changes once is as long as it has to be; one that changes again is likely to
    // change more, and gets room to do so in place.
    ReserveTextRoom(result, entry.modCount > 0 ? size + size / 2 : size);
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
  }
  if (placesKept) entry.forms.CarryTabs(tabs, entry.modCount);
  return finds;
}

void AppendAtEnd(TargetFileEntry& entry, std::string_view block) {
  const std::string_view lineEnd = LastLineEnd(entry.content);
  std::string ended;
  AppendIndentedBlock(ended, block, "", lineEnd);
  CheckGrownSize(entry, entry.content.size() + ended.size());
  // Lines appended after a line end leave the content's lines as they were.
  const bool placesKept = entry.forms.TabsKnownAt(entry.modCount) &&
                          (entry.content.empty() || entry.content.back() == '\n');
  const TabPlaces tabs = placesKept ? WithAddedLines(entry.forms.tabs, FindTabPlaces(ended))
                                    : TabPlaces::kNone;
  entry.AppendToContent(ended);
  if (placesKept) entry.forms.CarryTabs(tabs, entry.modCount);
}

namespace {

// Whether this run ends a last line without line end before an Insert at EOF.
bool EndsLastLine(Run& run) {
  const std::optional<bool> option = run.options.For<TargetFileOptions>().endLastLine;
  if (option) return *option;
  return ReadSetting(run.settings(), kEndLastLineSetting, "0") == "1";
}

// A block appended to a last line without line end would go on that line's text. Either the
// line gets the file's own line end first (the line end of the block's first line in a file
// without any), or a note says where the block went.
void MeetUnendedLastLine(Run& run, const Statement& stmt, TargetFileEntry& entry,
                         const std::string& fileName, std::string_view block) {
  if (entry.content.empty() || entry.content.back() == '\n' || block.empty()) return;
  if (EndsLastLine(run)) {
    std::string_view lineEnd = LastLineEnd(entry.content);
    if (lineEnd.empty()) {
      const std::size_t lf = block.find('\n');
      lineEnd = lf == std::string_view::npos ? kLf : LineEndAt(block, lf);
    }
    entry.AppendToContent(lineEnd);
    return;
  }
  run.ui().Note(StatementPlace(stmt) + "the last line of " + ShownPath(fileName) +
                " has no line end, so the block went on after its text (--end-last-line or the "
                "setting Insert/EndLastLine=1 ends that line first)");
}

}  // namespace

void CheckInsertArgs(Run& run, const Statement& stmt) {
  const std::string position = run.placeholders.SubstitutePlaceholders(stmt.Arg(kPositionArg).text);
  if (position != "Above") {
    RaiseScriptError("Cmd", "Invalid Position Specifier (" + position + ")");
  }
}

void ExecInsert(Run& run, const Statement& stmt) {
  CheckInsertArgs(run, stmt);
  const PlaceholderTable& placeholders = run.placeholders;
  // The end-of-file form is told by the token as written: "EOF" as a string is an anchor.
  const Token& anchorToken = stmt.Arg(kAnchorArg);
  const bool atEnd = anchorToken.kind == tkIdent && anchorToken.text == "EOF";
  const std::string anchor = placeholders.SubstitutePlaceholders(anchorToken.text);
  const std::string fileName = placeholders.SubstitutePlaceholders(stmt.Arg(kFileArg).text);
  const std::string block = placeholders.SubstitutePlaceholders(stmt.block.value_or(""));

  TargetFileTable& targets = run.Get<TargetFileTable>();
  InsertStatistics& stats = run.Get<InsertStatistics>();
  TargetIndex index = targets.FindTargetFile(fileName);
  if (index < 0) index = targets.LoadTargetFile(run, fileName);
  TargetFileEntry& entry = targets[index];

  if (IsDuplicate(entry, block)) {
    const DuplicateFind find = LocateDuplicate(entry.content, block);
    DuplicateQuestion question(fileName, block, find);
    const DupAnswer answer = AskUser(run.ui(), question);
    stats.ForTarget(index).duplicates.push_back(FoundDuplicate{find, answer});
    switch (answer) {
      case DupAnswer::kProceed:
        break;
      case DupAnswer::kSkip:
        ++stats.ForTarget(index).skipped;
        return;
      case DupAnswer::kQuit:
        RaiseCanceledByUser();
    }
  }

  if (atEnd) {
    MeetUnendedLastLine(run, stmt, entry, fileName, block);
    AppendAtEnd(entry, block);
    ++stats.ForTarget(index).inserted;
    return;
  }
  const AnchorFinds finds = InsertAbove(entry, block, anchor);
  InsertCounts& counts = stats.ForTarget(index);
  if (finds.occurrences == 0) {
    ++counts.anchorNotFound;
    if (run.options.For<TargetFileOptions>().requireAnchors || run.options.checking) {
      RaiseScriptError("Cmd", "The anchor \"" + anchor + "\" occurs nowhere in " + fileName);
    }
    run.ui().Note(StatementPlace(stmt) + "the anchor \"" + anchor + "\" occurs nowhere in " +
                  ShownPath(fileName) + "; nothing was inserted");
    return;
  }
  ++counts.inserted;
  if (finds.lineAfterText != 0) {
    run.ui().Note(StatementPlace(stmt) + "the anchor \"" + anchor +
                  "\" stands after other text on line " + std::to_string(finds.lineAfterText) +
                  " of " + ShownPath(fileName) + "; \"" + finds.textBefore +
                  "\" was put before each line of the block");
  }
}
