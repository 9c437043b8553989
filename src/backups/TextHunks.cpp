#include "backups/TextHunks.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstring>

#include "backups/CommonStart.h"
#include "interpreter/TextLines.h"

namespace {

// A line with its line end, as the diff compares them.
struct Line {
  std::string_view text;
  bool operator==(const Line&) const = default;
};

std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> lines;
  LineSplitter splitter(text);
  for (TextLine line; splitter.Next(line);) {
    if (IsEmptyTail(line)) break;
    const auto start = static_cast<std::size_t>(line.text.data() - text.data());
    lines.push_back(Line{text.substr(start, line.text.size() + line.end.size())});
  }
  return lines;
}

bool EndsLine(std::string_view line) { return !line.empty() && line.back() == '\n'; }

// The bytes of whole lines that both texts begin with, and of whole lines they both end with
// (not overlapping the first), compared a block at a time.
std::pair<std::size_t, std::size_t> SharedEdges(std::string_view a, std::string_view b) {
  constexpr std::size_t kBlock = 4096;
  const std::size_t shorter = std::min(a.size(), b.size());
  const std::size_t same = CommonStart(a, b);
  const std::size_t lf = same == 0 ? std::string_view::npos : a.rfind('\n', same - 1);
  const std::size_t pre = lf == std::string_view::npos ? 0 : lf + 1;

  const std::size_t limit = shorter - pre;
  std::size_t tail = 0;
  while (tail + kBlock <= limit && std::memcmp(a.data() + a.size() - tail - kBlock,
                                               b.data() + b.size() - tail - kBlock, kBlock) == 0) {
    tail += kBlock;
  }
  while (tail < limit && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  // Back to where a line starts in both.
  while (tail > 0) {
    const std::size_t atA = a.size() - tail;
    const std::size_t atB = b.size() - tail;
    if ((atA == pre || a[atA - 1] == '\n') && (atB == pre || b[atB - 1] == '\n')) break;
    --tail;
  }
  return {pre, tail};
}

// Up to `count` lines at the end, and at the start, of a text of whole lines.
std::vector<Line> LastLines(std::string_view text, std::size_t count) {
  std::vector<Line> lines;
  std::size_t end = text.size();
  while (end > 0 && lines.size() < count) {
    const std::size_t lf = end < 2 ? std::string_view::npos : text.rfind('\n', end - 2);
    const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
    lines.insert(lines.begin(), Line{text.substr(start, end - start)});
    end = start;
  }
  return lines;
}

std::vector<Line> FirstLines(std::string_view text, std::size_t count) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size() && lines.size() < count) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(Line{text.substr(start, end - start)});
    start = end;
  }
  return lines;
}

std::size_t CountLines(std::string_view text) {
  if (text.empty()) return 0;  // a created file's old text may have no storage at all
  std::size_t lines = 0;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
    ++lines;
    at = static_cast<const char*>(lf) + 1;
  }
  return lines;
}

}  // namespace

std::vector<TextHunk> MakeHunks(std::string_view oldText, std::string_view newText,
                                std::size_t context) {
  std::vector<TextHunk> hunks;
  if (oldText == newText) return hunks;
  const auto [preBytes, sufBytes] = SharedEdges(oldText, newText);
  // Only the lines between the shared start and end are diffed, and only as many of the shared
  // lines are cut as the context needs: a run that changes one place of a large file costs a
  // comparison of its bytes.
  const std::vector<Line> before = LastLines(oldText.substr(0, preBytes), context);
  const std::vector<Line> after = FirstLines(oldText.substr(oldText.size() - sufBytes), context);
  const std::size_t firstNewLine = CountLines(oldText.substr(0, preBytes)) - before.size();
  // The edit script of the rest, one entry per line of either text, in the order of the new
  // text; O((M + N) * P), P the lines both put in and taken out, so a run that only puts blocks
  // in or only takes lines out costs a pass.
  dtl::Diff<Line, std::vector<Line>> diff(
      LinesOf(oldText.substr(preBytes, oldText.size() - preBytes - sufBytes)),
      LinesOf(newText.substr(preBytes, newText.size() - preBytes - sufBytes)));
  diff.compose();
  const auto script = diff.getSes().getSequence();
  const std::size_t pre = before.size();
  const std::size_t total = pre + script.size() + after.size();

  // The whole script: the shared lines before, the diff, the shared lines after.
  const auto entry = [&](std::size_t i) -> std::pair<HunkLine::Mark, std::string_view> {
    if (i < pre) return {HunkLine::kContext, before[i].text};
    if (i >= pre + script.size()) return {HunkLine::kContext, after[i - pre - script.size()].text};
    const auto type = script[i - pre].second.type;
    const HunkLine::Mark mark = type == dtl::SES_ADD      ? HunkLine::kPutIn
                                : type == dtl::SES_DELETE ? HunkLine::kTakenOut
                                                          : HunkLine::kContext;
    return {mark, script[i - pre].first.text};
  };
  // The new text's line at each entry, and the runs of changed entries.
  std::vector<std::size_t> newLineOf(total + 1);
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first, last) entries
  for (std::size_t i = 0, newLine = firstNewLine; i <= total; ++i) {
    newLineOf[i] = newLine;
    if (i == total) break;
    const HunkLine::Mark mark = entry(i).first;
    if (mark != HunkLine::kTakenOut) ++newLine;
    if (mark == HunkLine::kContext) continue;
    if (!runs.empty() && runs.back().second == i) {
      runs.back().second = i + 1;
    } else {
      runs.emplace_back(i, i + 1);
    }
  }
  for (std::size_t r = 0; r < runs.size();) {
    // Runs whose unchanged lines between them would be the context of both share a hunk.
    std::size_t last = r;
    while (last + 1 < runs.size() && runs[last + 1].first - runs[last].second <= 2 * context) {
      ++last;
    }
    const std::size_t first = runs[r].first >= context ? runs[r].first - context : 0;
    const std::size_t end = std::min(total, runs[last].second + context);
    TextHunk hunk;
    hunk.newLine = newLineOf[first];
    for (std::size_t i = first; i < end; ++i) {
      const auto [mark, text] = entry(i);
      hunk.lines.push_back(HunkLine{mark, std::string(text)});
    }
    hunks.push_back(std::move(hunk));
    r = last + 1;
  }
  return hunks;
}

TakeBack TakeBackHunks(std::string_view today, const std::vector<TextHunk>& hunks) {
  const std::vector<Line> lines = LinesOf(today);
  struct Found {
    std::size_t at;      // the first line of the hunk's new side in `lines`
    std::size_t length;  // its number of lines
    const TextHunk* hunk;
  };
  std::vector<Found> found;
  std::size_t floor = 0;  // below the hunk above
  long long shift = 0;    // how far the hunk above moved from its place
  for (const TextHunk& hunk : hunks) {
    std::vector<std::string_view> newSide;
    std::string_view lastOld;
    std::size_t firstChange = 0;  // the context lines above the change
    while (firstChange < hunk.lines.size() && hunk.lines[firstChange].mark == HunkLine::kContext) {
      ++firstChange;
    }
    for (const HunkLine& l : hunk.lines) {
      if (l.mark != HunkLine::kTakenOut) newSide.push_back(l.text);
      if (l.mark != HunkLine::kPutIn) lastOld = l.text;
    }
    // A text that ended without a line end ends so again only where nothing follows.
    const bool atEnd = !lastOld.empty() && !EndsLine(lastOld);
    const std::size_t n = newSide.size();
    const auto matches = [&](std::size_t at) {
      if (at < floor || at + n > lines.size()) return false;
      if (atEnd && at + n != lines.size()) return false;
      for (std::size_t k = 0; k < n; ++k) {
        if (lines[at + k].text != newSide[k]) return false;
      }
      return true;
    };
    const long long wanted = static_cast<long long>(hunk.newLine) + shift;
    const std::size_t place = static_cast<std::size_t>(
        std::max<long long>(static_cast<long long>(floor),
                            std::min<long long>(wanted, static_cast<long long>(lines.size()))));
    std::optional<std::size_t> at;
    for (std::size_t d = 0; !at; ++d) {
      const bool below = place + d <= lines.size();
      const bool above = d <= place && place - d >= floor;
      if (!below && !above) break;
      if (below && matches(place + d)) {
        at = place + d;
      } else if (above && d > 0 && matches(place - d)) {
        at = place - d;
      }
    }
    if (!at) {
      TakeBack failed;
      failed.text = std::string(today);
      failed.conflictLine = std::min(place + firstChange, lines.size()) + 1;
      return failed;
    }
    found.push_back(Found{*at, n, &hunk});
    floor = *at + n;
    shift = static_cast<long long>(*at) - static_cast<long long>(hunk.newLine);
  }

  TakeBack result;
  result.text.reserve(today.size());
  std::size_t next = 0;  // the first line of `lines` not yet copied
  for (const Found& f : found) {
    for (; next < f.at; ++next) result.text += lines[next].text;
    for (const HunkLine& l : f.hunk->lines) {
      if (l.mark != HunkLine::kPutIn) result.text += l.text;
    }
    next = f.at + f.length;
  }
  for (; next < lines.size(); ++next) result.text += lines[next].text;
  return result;
}
