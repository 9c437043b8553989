#include "targets/InsertCommand.h"

#include <vector>

#include "interpreter/FileFailures.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "interpreter/UserInteraction.h"
#include "targets/TargetFileTable.h"
#include "targets/TextSearch.h"

namespace {

// Slots of an Insert statement: the command name, four arguments, the captured block.
constexpr int kPositionSlot = 1;
constexpr int kAnchorSlot = 2;
constexpr int kFileSlot = 3;
constexpr int kBlockSlot = 5;
constexpr int kInsertTokenCount = 6;

// Calls `piece` for each piece of the text cut at CR LF; an empty text has none.
template <typename PieceFn>
void ForEachLine(std::string_view text, PieceFn piece) {
  if (text.empty()) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(kCrLf, start);
    if (end == std::string_view::npos) {
      piece(text.substr(start), true);
      return;
    }
    piece(text.substr(start, end - start), false);
    start = end + kCrLf.size();
  }
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// IndentBlock, appended to `out` so that InsertAbove builds its result without copies.
void AppendIndentedBlock(std::string& out, std::string_view block, std::string_view indent) {
  ForEachLine(block, [&](std::string_view line, bool last) {
    if (!IsBlank(line)) out.append(indent);
    out.append(line);
    if (!last) out.append(kCrLf);
  });
}

// Where the line of an occurrence at `pos` starts: after the last CR LF in [from, pos), or at
// `from`. The scan goes back no further than `from`, so all scans of one insertion together
// read the content once.
std::size_t LineStart(std::string_view content, std::size_t from, std::size_t pos) {
  for (std::size_t i = pos; i >= from + kCrLf.size(); --i) {
    if (content[i - 2] == '\r' && content[i - 1] == '\n') return i;
  }
  return from;
}

// A target file is held whole in memory; a block inserted above each of many anchors could
// otherwise make it larger than any file that may be read.
void CheckGrownSize(const TargetFileEntry& entry, std::size_t size) {
  if (size > kMaxTextFileBytes) {
    RaiseScriptError("Cmd", "File grows past " + ByteCountText(kMaxTextFileBytes) +
                                " through the insertion (" + entry.name + ")");
  }
}

}  // namespace

std::string NormalizeLines(std::string_view text) {
  std::string normal;
  normal.reserve(text.size());
  ForEachLine(text, [&](std::string_view line, bool last) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
      for (const char c : line) {
        if (c != '\t') normal += c;
      }
    }
    if (!last) normal.append(kCrLf);
  });
  return normal;
}

bool IsDuplicate(std::string_view content, std::string_view block) {
  const std::string normalBlock = NormalizeLines(block);
  const std::string normalContent = NormalizeLines(content);
  if (normalBlock.empty()) return !normalContent.empty();
  return TextSearcher(normalBlock).Find(normalContent) != TextSearcher::npos;
}

std::string IndentBlock(std::string_view block, std::string_view indent) {
  std::string indented;
  AppendIndentedBlock(indented, block, indent);
  return indented;
}

void InsertAbove(TargetFileEntry& entry, std::string_view block, std::string_view anchor) {
  const std::string_view content = entry.content;
  if (anchor.empty()) return;

  // First every occurrence and its line start, so that the new content is allocated once.
  struct Occurrence {
    std::size_t lineStart;
    std::size_t pos;
  };
  std::vector<Occurrence> occurrences;
  const TextSearcher searcher(anchor);
  for (std::size_t pieceStart = 0, pos = searcher.Find(content); pos != TextSearcher::npos;
       pos = searcher.Find(content, pieceStart)) {
    occurrences.push_back(Occurrence{LineStart(content, pieceStart, pos), pos});
    pieceStart = pos + anchor.size();
  }
  if (occurrences.empty()) return;

  std::size_t indentedLines = 0;
  ForEachLine(block, [&](std::string_view line, bool) { indentedLines += IsBlank(line) ? 0 : 1; });
  std::size_t size = content.size();
  for (const Occurrence& o : occurrences) {
    size += block.size() + (o.pos - o.lineStart) * (indentedLines + 1);
  }
  CheckGrownSize(entry, size);

  std::string result;
  result.reserve(size);
  std::size_t pieceStart = 0;
  for (const Occurrence& o : occurrences) {
    const std::string_view indent = content.substr(o.lineStart, o.pos - o.lineStart);
    result.append(content.substr(pieceStart, o.lineStart - pieceStart));
    AppendIndentedBlock(result, block, indent);
    result.append(indent);
    result.append(anchor);
    pieceStart = o.pos + anchor.size();
  }
  result.append(content.substr(pieceStart));
  entry.content = std::move(result);
  ++entry.modCount;
}

void AppendAtEnd(TargetFileEntry& entry, std::string_view block) {
  CheckGrownSize(entry, entry.content.size() + block.size());
  entry.content.append(block);
  ++entry.modCount;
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

  if (IsDuplicate(entry.content, block)) {
    const std::string answer = run.ui().WarnDup(fileName, block);
    if (answer == "Skip") {
      ++run.stats.ForTarget(index).skipped;
      return;
    }
    if (answer == "Quit") RaiseCanceledByUser();
  }

  const std::int32_t modCountBefore = entry.modCount;
  if (atEnd) {
    AppendAtEnd(entry, block);
  } else {
    InsertAbove(entry, block, anchor);
  }
  InsertCounts& counts = run.stats.ForTarget(index);
  ++(entry.modCount != modCountBefore ? counts.inserted : counts.anchorNotFound);
}
