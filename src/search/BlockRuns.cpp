#include "search/BlockRuns.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "search/LineBlanks.h"
#include "search/TabPlaces.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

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
      const std::size_t lf = block.find('\n', start);
      std::size_t end = lf == npos ? block.size() : lf;
      if (lf != npos && end > start && block[end - 1] == '\r') --end;  // CR LF is the line end
      keys_.emplace_back(RemoveLineKey(block.substr(start, end - start), scratch));
      start = lf == npos ? block.size() : lf + 1;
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

std::vector<BlockRun> FindBlockRuns(std::string_view text, std::string_view block) {
  std::vector<BlockRun> runs;
  const BlockLines lines(block);
  const std::size_t count = lines.count();
  if (count == 0) return runs;
  const std::vector<std::size_t> fallback = Fallbacks(lines);
  const bool textHasTab = HasTab(text);
  // The starts of the last `count` lines read, by line number modulo `count`: where a run that
  // ends at the current line begins.
  std::vector<std::size_t> starts(count);
  std::string scratch;
  std::size_t matched = 0;  // block lines that the last text lines fit
  std::size_t lineCount = 0;
  for (std::size_t start = 0; start < text.size();) {
    const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
    std::size_t textEnd = text.size();
    std::size_t next = text.size();
    if (lf != nullptr) {
      textEnd = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
      next = textEnd + 1;
      if (textEnd > start && text[textEnd - 1] == '\r') --textEnd;  // CR LF is the line end
    }
    const std::size_t number =
        lines.NumberOfLine(text.substr(start, textEnd - start), textHasTab, scratch);
    starts[lineCount % count] = start;
    ++lineCount;
    if (number == npos) {
      matched = 0;
    } else {
      while (matched > 0 && lines.NumberAt(matched) != number) matched = fallback[matched - 1];
      if (lines.NumberAt(matched) == number) ++matched;
      if (matched == count) {
        // The run's first line is `count` lines back, at the slot this line number points to.
        runs.push_back(BlockRun{lineCount - count + 1, starts[lineCount % count], next});
        matched = 0;
      }
    }
    start = next;
  }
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
