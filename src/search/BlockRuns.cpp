#include "search/BlockRuns.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "search/LineBlanks.h"
#include "search/TabPlaces.h"
#include "search/TextSearch.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// One line of a text: [start, textEnd) are its characters, the line end follows up to `next`,
// where the next line starts (the text's size after the last line).
struct Line {
  std::size_t start = 0;
  std::size_t textEnd = 0;
  std::size_t next = 0;

  std::string_view Text(std::string_view text) const { return text.substr(start, textEnd - start); }
};

// The line that starts at `start`, which is 0 or just after an LF.
Line LineAt(std::string_view text, std::size_t start) {
  const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
  if (lf == nullptr) return Line{start, text.size(), text.size()};
  std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
  const std::size_t next = end + 1;
  if (end > start && text[end - 1] == '\r') --end;  // CR LF is the line end
  return Line{start, end, next};
}

// Where the line before the one that starts at `start` (not 0) starts.
std::size_t StartOfLineBefore(std::string_view text, std::size_t start) {
  const void* lf = start > 1 ? ::memrchr(text.data(), '\n', start - 1) : nullptr;
  return lf == nullptr ? 0
                       : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
}

// The line that holds the `size` characters at `pos` with nothing but blanks before and after
// them: the line whose key they are, where no tab stands inside a line. nullopt for any other.
std::optional<Line> LineHoldingAlone(std::string_view text, std::size_t pos, std::size_t size) {
  std::size_t start = pos;
  while (start > 0 && IsSpaceOrTab(text[start - 1])) --start;
  if (start > 0 && text[start - 1] != '\n') return std::nullopt;
  std::size_t end = pos + size;
  while (end < text.size() && IsSpaceOrTab(text[end])) ++end;
  if (end == text.size()) return Line{start, end, end};
  const bool lineEnd =
      text[end] == '\n' || (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n');
  if (!lineEnd) return std::nullopt;
  const Line line = LineAt(text, start);
  // The characters found must not reach into the line end (a key that ends with a CR).
  if (pos + size > line.textEnd) return std::nullopt;
  return line;
}

// The key of a line whose core, the text from its first to its last character that is neither
// space nor tab, is `core`: the core itself, or without its tabs in `scratch`.
std::string_view KeyOfCore(std::string_view core, std::string& scratch) {
  if (!HasTab(core)) return core;
  scratch.clear();
  for (std::size_t from = 0; from < core.size();) {
    const std::size_t tab = std::min(core.find('\t', from), core.size());
    scratch.append(core.substr(from, tab - from));
    from = tab + 1;
  }
  return scratch;
}

// The lines of a block as numbers: equal keys get the same number, so that the search compares
// a text line with a block line by number after one look-up of the text line's key.
class BlockLines {
 public:
  explicit BlockLines(std::string_view block) {
    std::string scratch;
    for (std::size_t start = 0; start < block.size();) {
      const Line line = LineAt(block, start);
      keys_.emplace_back(RemoveLineKey(line.Text(block), scratch));
      start = line.next;
    }
    // The keys stay where they are from here on, so the map may point into them.
    for (const std::string& key : keys_) {
      numbers_.push_back(numberOf_.try_emplace(key, numberOf_.size()).first->second);
      if (key.size() >= lengthUsed_.size()) lengthUsed_.resize(key.size() + 1, false);
      lengthUsed_[key.size()] = true;
    }
  }

  std::size_t count() const { return numbers_.size(); }
  std::size_t NumberAt(std::size_t index) const { return numbers_[index]; }
  std::string_view KeyAt(std::size_t index) const { return keys_[index]; }

  // The lines to search for where the text's lines can be found by their keys, the longest
  // first, which few lines of a text are likely to hold alone: the first line of each key that
  // is not empty.
  std::vector<std::size_t> Searchable() const {
    std::vector<std::size_t> lines;
    std::vector<bool> seen(numberOf_.size(), false);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i].empty() || seen[numbers_[i]]) continue;
      seen[numbers_[i]] = true;
      lines.push_back(i);
    }
    std::stable_sort(lines.begin(), lines.end(), [&](std::size_t a, std::size_t b) {
      return keys_[a].size() > keys_[b].size();
    });
    return lines;
  }

  // The number of a text line's key, or npos when no block line has that key. Most lines of a
  // text are told apart by their length alone, without a look-up.
  std::size_t NumberOfLine(std::string_view line, bool textHasTab, std::string& scratch) const {
    const std::string_view core = TrimSpacesAndTabs(line);
    // Without tabs the key is the core; with them it can only be shorter.
    if (!textHasTab && core.size() >= lengthUsed_.size()) return npos;
    const std::string_view key = textHasTab ? KeyOfCore(core, scratch) : core;
    if (key.size() >= lengthUsed_.size() || !lengthUsed_[key.size()]) return npos;
    const auto found = numberOf_.find(key);
    return found == numberOf_.end() ? npos : found->second;
  }

 private:
  std::vector<std::string> keys_;
  std::vector<std::size_t> numbers_;  // of each block line, in order
  std::unordered_map<std::string_view, std::size_t> numberOf_;
  std::vector<bool> lengthUsed_;  // by length: whether a key has it
};

// For each count of block lines matched, the longest proper part at the block's start that
// also ends those lines: where the search goes on when the next text line does not fit
// (Knuth, Morris and Pratt, on lines), so that no text line is read twice.
std::vector<std::size_t> Fallbacks(const BlockLines& lines) {
  std::vector<std::size_t> fallback(lines.count(), 0);
  for (std::size_t i = 1, k = 0; i < lines.count(); ++i) {
    while (k > 0 && lines.NumberAt(i) != lines.NumberAt(k)) k = fallback[k - 1];
    if (lines.NumberAt(i) == lines.NumberAt(k)) ++k;
    fallback[i] = k;
  }
  return fallback;
}

}  // namespace

std::string_view RemoveLineKey(std::string_view line, std::string& scratch) {
  return KeyOfCore(TrimSpacesAndTabs(line), scratch);
}

namespace {

// Every run from `from`, a line start, on, the way that reads each line: the one that must cut
// every line where tabs may stand inside lines, whose keys are then not as they stand in the
// text.
void FindRunsByLines(std::string_view text, std::size_t from, const BlockLines& lines,
                     bool textHasTab, std::vector<BlockRun>& runs) {
  const std::size_t count = lines.count();
  const std::vector<std::size_t> fallback = Fallbacks(lines);
  // The starts of the last `count` lines read, by line number modulo `count`: where a run that
  // ends at the current line begins.
  std::vector<std::size_t> starts(count);
  std::string scratch;
  std::size_t matched = 0;  // block lines that the last text lines fit
  std::size_t lineCount = 0;
  for (std::size_t start = from; start < text.size();) {
    const Line line = LineAt(text, start);
    const std::size_t number = lines.NumberOfLine(line.Text(text), textHasTab, scratch);
    starts[lineCount % count] = start;
    ++lineCount;
    if (number == npos) {
      matched = 0;
    } else {
      while (matched > 0 && lines.NumberAt(matched) != number) matched = fallback[matched - 1];
      if (lines.NumberAt(matched) == number) ++matched;
      if (matched == count) {
        // The run's first line is `count` lines back, at the slot this line number points to.
        runs.push_back(BlockRun{starts[lineCount % count], line.next});
        matched = 0;
      }
    }
    start = line.next;
  }
}

// Characters that the checks around the places found may read before the search has paid for
// them by passing over the text.
constexpr std::size_t kCheckSlack = 4096;

// Places of the searched line that are in no run before the next line is searched for.
constexpr std::size_t kFailuresPerTurn = 16;

// Every run, found by searching for one of the block's lines as it stands in the text: where
// no tab stands inside a line, a line's key is its text between the blanks at its edges, so a
// line whose key is the searched one holds it with only blanks around it, and only the lines
// around each such place are read. False when the places found cost more to check than a pass
// over the text (the searched line stands alone on many lines that are in no run): then the
// runs found so far are in `runs`, and the rest are to be found from `resume`, a line start.
bool FindRunsBySearch(std::string_view text, const BlockLines& lines,
                      const std::vector<std::size_t>& searchable, std::vector<BlockRun>& runs,
                      std::size_t& resume) {
  const std::size_t count = lines.count();
  // A line that the text holds alone in many places that are in no run, like a line that every
  // block shares, gives way to the next one, in turn.
  std::size_t turn = 0;
  std::size_t failures = 0;  // of the searched line, since its turn began
  std::size_t key = searchable[turn];
  std::string_view searched = lines.KeyAt(key);
  TextSearcher searcher(searched);
  std::size_t work = 0;   // characters read around the places found
  std::size_t after = 0;  // where the last run ended: the next may start no earlier
  for (std::size_t pos = searcher.Find(text); pos != TextSearcher::npos;) {
    const std::optional<Line> line = LineHoldingAlone(text, pos, searched.size());
    if (!line) {
      pos = searcher.Find(text, pos + 1);
      continue;
    }
    // The lines above the searched one, up to the run's first, and those below it.
    std::size_t begin = line->start;
    bool fits = true;
    for (std::size_t i = key; fits && i-- > 0;) {
      if (begin == 0) {
        fits = false;
        break;
      }
      const std::size_t lineStart = StartOfLineBefore(text, begin);
      work += begin - lineStart;
      fits = TrimSpacesAndTabs(LineAt(text, lineStart).Text(text)) == lines.KeyAt(i);
      begin = lineStart;
    }
    std::size_t end = line->next;
    for (std::size_t i = key + 1; fits && i < count; ++i) {
      if (end >= text.size()) {
        fits = false;
        break;
      }
      const Line below = LineAt(text, end);
      work += below.next - end;
      fits = TrimSpacesAndTabs(below.Text(text)) == lines.KeyAt(i);
      end = below.next;
    }
    if (fits && begin >= after) {
      runs.push_back(BlockRun{begin, end});
      after = end;
    }
    if (work > pos + kCheckSlack) {
      resume = after;
      return false;
    }
    if (after != end && ++failures == kFailuresPerTurn && searchable.size() > 1) {
      // Every run that starts above the line just tried is known, and none of those below it
      // that start no lower holds the searched line, the first of its kind in the block.
      turn = (turn + 1) % searchable.size();
      failures = 0;
      key = searchable[turn];
      searched = lines.KeyAt(key);
      searcher = TextSearcher(searched);
      pos = searcher.Find(text, line->next);
      continue;
    }
    // A line holds the searched line alone once at most, and a run's lines are in no other.
    pos = searcher.Find(text, after == end ? end : line->next);
  }
  return true;
}

}  // namespace

std::vector<BlockRun> FindBlockRuns(std::string_view text, std::string_view block) {
  return FindBlockRuns(text, block, FindTabPlaces(text));
}

std::vector<BlockRun> FindBlockRuns(std::string_view text, std::string_view block, TabPlaces tabs) {
  std::vector<BlockRun> runs;
  const BlockLines lines(block);
  if (lines.count() == 0) return runs;
  std::size_t from = 0;
  if (tabs != TabPlaces::kInsideLines) {
    const std::vector<std::size_t> searchable = lines.Searchable();
    if (!searchable.empty() && FindRunsBySearch(text, lines, searchable, runs, from)) return runs;
  }
  FindRunsByLines(text, from, lines, tabs != TabPlaces::kNone, runs);
  return runs;
}

void EraseRuns(std::string& text, const std::vector<BlockRun>& runs) {
  if (runs.empty()) return;
  char* data = text.data();
  std::size_t out = runs.front().begin;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t from = runs[i].end;
    const std::size_t to = i + 1 < runs.size() ? runs[i + 1].begin : text.size();
    if (to > from) std::memmove(data + out, data + from, to - from);
    out += to - from;
  }
  text.resize(out);
}

std::string WithoutRuns(std::string_view text, const std::vector<BlockRun>& runs) {
  std::size_t removed = 0;
  for (const BlockRun& run : runs) removed += run.end - run.begin;
  std::string rest;
  rest.reserve(text.size() - removed);
  std::size_t from = 0;
  for (const BlockRun& run : runs) {
    rest.append(text.substr(from, run.begin - from));
    from = run.end;
  }
  rest.append(text.substr(from));
  return rest;
}
