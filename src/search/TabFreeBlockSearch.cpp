#include "search/TabFreeBlockSearch.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "search/LineBlanks.h"
#include "search/TextSearch.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Characters that the checks around the places found may read before the search has paid for
// them by passing over the content.
constexpr std::size_t kCheckSlack = 4096;

// One line of the content and, inside it, its normal form: its core, the characters from the
// first to the last that is neither space nor tab, as they stand in the text, between the
// spaces that its edges keep (those after the first tab before the core, and before the last
// tab after it). A line without tabs keeps none, and its normal form lies in the text.
struct Line {
  std::size_t start = 0;      // its first character
  std::size_t lf = npos;      // the LF that ends it; npos for the last piece
  std::size_t coreStart = 0;  // its core is [coreStart, coreEnd)
  std::size_t coreEnd = 0;
  std::size_t leadSpaces = 0;   // spaces of the normal form before the core
  std::size_t trailSpaces = 0;  // and after it

  bool Ended() const { return lf != npos; }
  bool NormalIsCore() const { return leadSpaces == 0 && trailSpaces == 0; }
};

// Finds lines, and counts the characters it reads for the lines around the places found: the
// lines that hold those places are read once each, however many places a line holds, but the
// same line around can be read for many places.
class LineReader {
 public:
  explicit LineReader(std::string_view content) : content_(content) {}

  // The line that starts at `start`, 0 or just after an LF.
  Line From(std::size_t start) {
    const Line line = Read(start);
    work_ += (line.Ended() ? line.lf : content_.size()) - start + 1;
    return line;
  }

  // The line before `line`, which must not be the first.
  Line Before(const Line& line) {
    const std::size_t lf = line.start - 1;
    const void* earlier = ::memrchr(content_.data(), '\n', lf);
    const std::size_t start = earlier == nullptr ? 0 : After(earlier);
    work_ += lf - start;
    return From(start);
  }

  // The line that holds `pos`. Positions must not decrease from call to call, so that all
  // calls together read the content about once.
  const Line& Holding(std::size_t pos) {
    if (haveLast_ && (!last_.Ended() || pos < last_.lf)) return last_;
    const std::size_t from = haveLast_ ? last_.lf + 1 : 0;
    const void* lf = pos > from ? ::memrchr(content_.data() + from, '\n', pos - from) : nullptr;
    last_ = Read(lf == nullptr ? from : After(lf));
    haveLast_ = true;
    return last_;
  }

  // Where the line `back` lines above `line` starts (the first line's start when there are
  // fewer), for a search that goes back there. Later positions may then lie before earlier
  // ones once.
  std::size_t StartBefore(const Line& line, std::size_t back) {
    std::size_t start = line.start;
    for (; back > 0 && start > 0; --back) {
      const void* lf = start > 1 ? ::memrchr(content_.data(), '\n', start - 1) : nullptr;
      const std::size_t before = lf == nullptr ? 0 : After(lf);
      work_ += start - before;
      start = before;
    }
    haveLast_ = false;
    return start;
  }

  void AddWork(std::size_t characters) { work_ += characters; }
  std::size_t work() const { return work_; }

  // The normal form of a line read last (its text stays valid until the next call).
  std::string_view NormalOf(const Line& line) {
    const std::string_view core = content_.substr(line.coreStart, line.coreEnd - line.coreStart);
    if (line.NormalIsCore()) return core;
    scratch_.assign(line.leadSpaces, ' ');
    scratch_.append(core);
    scratch_.append(line.trailSpaces, ' ');
    return scratch_;
  }

 private:
  Line Read(std::size_t start) const {
    Line line;
    line.start = start;
    std::size_t end = content_.size();
    const void* lf = start < end ? ::memchr(content_.data() + start, '\n', end - start) : nullptr;
    if (lf != nullptr) {
      line.lf = static_cast<std::size_t>(static_cast<const char*>(lf) - content_.data());
      end = line.lf;
      if (end > start && content_[end - 1] == '\r') --end;  // a CR LF pair is the line end
    }
    // The blanks before the core: the spaces before the first tab go, the tabs go.
    std::size_t from = start;
    bool tab = false;
    for (; from < end && IsSpaceOrTab(content_[from]); ++from) {
      if (content_[from] == '\t') {
        tab = true;
      } else if (tab) {
        ++line.leadSpaces;
      }
    }
    line.coreStart = line.coreEnd = from;
    if (from == end) {
      // A blank line keeps the spaces between its first and last tab.
      for (std::size_t i = end; i > start && content_[i - 1] == ' '; --i) {
        if (tab) --line.leadSpaces;
      }
      return line;
    }
    tab = false;
    for (; end > from && IsSpaceOrTab(content_[end - 1]); --end) {
      if (content_[end - 1] == '\t') {
        tab = true;
      } else if (tab) {
        ++line.trailSpaces;
      }
    }
    line.coreEnd = end;
    return line;
  }

  // The position just after the LF at `lf`.
  std::size_t After(const void* lf) const {
    return static_cast<std::size_t>(static_cast<const char*>(lf) - content_.data()) + 1;
  }

  std::string_view content_;
  Line last_;  // the line of the last Holding call
  bool haveLast_ = false;
  std::size_t work_ = 0;
  std::string scratch_;  // the last normal form that is not the core as it stands
};

// Whether a line's normal form fits block line `index` of `count`: the first of several ends
// the line, the last starts it, one between them is the whole line, a single one lies in it.
bool Fits(LineReader& lines, const Line& line, std::string_view piece, std::size_t index,
          std::size_t count) {
  const std::string_view normal = lines.NormalOf(line);
  if (count == 1) return normal.find(piece) != npos;
  if (index == 0) return normal.ends_with(piece);
  if (index == count - 1) return normal.starts_with(piece);
  return normal == piece;
}

// Whether the key, block line `index`, found at `pos` of `line` is where the block needs it.
// The key lies in the core (which the caller's choice of key makes sure of where the line may
// keep spaces around it).
bool KeyFits(const Line& line, std::size_t pos, std::size_t size, std::size_t index,
             std::size_t count) {
  const std::size_t end = pos + size;
  if (pos < line.coreStart || end > line.coreEnd) return false;
  const bool startsLine = line.leadSpaces == 0 && pos == line.coreStart;
  const bool endsLine = line.trailSpaces == 0 && end == line.coreEnd;
  if (count == 1) return true;
  if (index == 0) return endsLine;
  if (index == count - 1) return startsLine;
  return startsLine && endsLine;
}

// Where to look for the key next after trying it at `pos` of `line`: a key that must end or
// start its line fits one place of the line at most, so the search skips the others.
std::size_t NextPlace(const Line& line, std::size_t pos, std::size_t size, std::size_t index,
                      std::size_t count, std::size_t contentSize) {
  const std::size_t nextLine = line.Ended() ? line.lf + 1 : contentSize;
  if (count == 1) return pos + 1;
  const std::size_t place = index == 0 ? (line.coreEnd >= size ? line.coreEnd - size : 0)
                                       : line.coreStart;
  return pos < place ? place : nextLine;
}

// Which block line is the key, changed when it fails too often (see its use).
class KeyChoice {
 public:
  explicit KeyChoice(const std::vector<std::size_t>& keys) : keys_(keys) {}

  std::size_t Current() const { return keys_[current_]; }

  // Counts a place of the key, at `pos`, that did not fit; true when the key is to change, which
  // Current then gives.
  bool Failed(std::size_t pos) {
    if (settled_ || keys_.size() == 1) return false;
    if (++failures_ < kFailuresPerTurn) return false;
    const double rate = static_cast<double>(failures_) / static_cast<double>(pos - from_ + 1);
    if (rate < bestRate_) {
      bestRate_ = rate;
      best_ = current_;
    }
    if (current_ + 1 < keys_.size()) {
      ++current_;
    } else {
      settled_ = true;
      current_ = best_;
    }
    failures_ = 0;
    return true;
  }

  // The search with the new key starts at `from`.
  void StartsAt(std::size_t from) { from_ = from; }

 private:
  static constexpr std::size_t kFailuresPerTurn = 16;

  const std::vector<std::size_t>& keys_;
  std::size_t current_ = 0;
  std::size_t failures_ = 0;
  std::size_t from_ = 0;
  bool settled_ = false;
  std::size_t best_ = 0;
  double bestRate_ = 1e300;
};

// Whether the block's lines before the key fit the lines above the key's line and those after
// it the lines below.
bool LinesAroundFit(LineReader& lines, const Line& keyLine,
                    const std::vector<std::string_view>& pieces, std::size_t key) {
  const std::size_t count = pieces.size();
  Line above = keyLine;
  for (std::size_t i = key; i-- > 0;) {
    if (above.start == 0) return false;
    above = lines.Before(above);
    if (!Fits(lines, above, pieces[i], i, count)) return false;
  }
  Line below = keyLine;
  for (std::size_t i = key + 1; i < count; ++i) {
    if (!below.Ended()) return false;
    below = lines.From(below.lf + 1);
    if (!Fits(lines, below, pieces[i], i, count)) return false;
  }
  return true;
}

}  // namespace

std::optional<bool> FindNormalBlockInText(std::string_view content, std::string_view normalBlock,
                                          TabPlaces tabs) {
  if (tabs == TabPlaces::kInsideLines) return std::nullopt;
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t lf = normalBlock.find('\n', start);
    pieces.push_back(normalBlock.substr(start, lf == npos ? npos : lf - start));
    if (lf == npos) break;
    start = lf + 1;
  }
  // Where lines may keep spaces around their cores, a key with a space at an edge could stand
  // in the text with tabs among those spaces.
  const auto searchable = [&](std::string_view piece) {
    return !piece.empty() &&
           (tabs == TabPlaces::kNone || (piece.front() != ' ' && piece.back() != ' '));
  };
  const std::size_t count = pieces.size();
  std::vector<std::size_t> keys;  // the block lines that can be searched for, longest first
  for (std::size_t i = 0; i < count; ++i) {
    if (searchable(pieces[i])) keys.push_back(i);
  }
  if (keys.empty()) return std::nullopt;
  std::stable_sort(keys.begin(), keys.end(), [&](std::size_t a, std::size_t b) {
    return pieces[a].size() > pieces[b].size();
  });

  // Every place where the key line stands is tried, overlapping ones too, but for those that
  // cannot fit. A key that the content holds in many places that do not fit, like a line that
  // every block put in before shares, gives way to the next one, and once each has had its
  // turn, to the one that failed least often for the ground it covered; so the keys change at
  // most once more than there are.
  KeyChoice choice(keys);
  std::size_t key = choice.Current();
  TextSearcher searcher(pieces[key]);
  LineReader lines(content);
  for (std::size_t pos = searcher.Find(content); pos != TextSearcher::npos;) {
    const std::size_t size = pieces[key].size();
    lines.AddWork(size);
    const Line line = lines.Holding(pos);
    if (KeyFits(line, pos, size, key, count) && LinesAroundFit(lines, line, pieces, key)) {
      return true;
    }
    if (lines.work() > pos + kCheckSlack) return std::nullopt;
    if (choice.Failed(pos)) {
      // A block around the new key could start that many lines above this one.
      const std::size_t linesBack = key > choice.Current() ? key - choice.Current() : 0;
      const std::size_t from = lines.StartBefore(line, linesBack);
      key = choice.Current();
      searcher = TextSearcher(pieces[key]);
      choice.StartsAt(from);
      pos = searcher.Find(content, from);
      continue;
    }
    pos = searcher.Find(content, NextPlace(line, pos, size, key, count, content.size()));
  }
  return false;
}

std::optional<bool> FindNormalBlockInTabFreeText(std::string_view content,
                                                 std::string_view normalBlock) {
  return FindNormalBlockInText(content, normalBlock, TabPlaces::kNone);
}
