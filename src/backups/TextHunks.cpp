#include "backups/TextHunks.h"

#include <dtl/dtl.hpp>

#include <algorithm>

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

}  // namespace

std::vector<TextHunk> MakeHunks(std::string_view oldText, std::string_view newText,
                                std::size_t context) {
  std::vector<TextHunk> hunks;
  if (oldText == newText) return hunks;
  // The edit script, one entry per line of either text, in the order of the new text.
  dtl::Diff<Line, std::vector<Line>> diff(LinesOf(oldText), LinesOf(newText));
  diff.compose();
  const auto script = diff.getSes().getSequence();

  // The new text's line at each entry, and the runs of changed entries.
  std::vector<std::size_t> newLineOf(script.size() + 1);
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first, last) entries
  for (std::size_t i = 0, newLine = 0; i <= script.size(); ++i) {
    newLineOf[i] = newLine;
    if (i == script.size()) break;
    const bool changed = script[i].second.type != dtl::SES_COMMON;
    if (script[i].second.type != dtl::SES_DELETE) ++newLine;
    if (!changed) continue;
    if (!runs.empty() && runs.back().second == i) {
      runs.back().second = i + 1;
    } else {
      runs.emplace_back(i, i + 1);
    }
  }
  const auto lineAt = [&](std::size_t i) {
    const auto type = script[i].second.type;
    const HunkLine::Mark mark = type == dtl::SES_ADD      ? HunkLine::kPutIn
                                : type == dtl::SES_DELETE ? HunkLine::kTakenOut
                                                          : HunkLine::kContext;
    return HunkLine{mark, std::string(script[i].first.text)};
  };
  for (std::size_t r = 0; r < runs.size();) {
    // Runs whose unchanged lines between them would be the context of both share a hunk.
    std::size_t last = r;
    while (last + 1 < runs.size() && runs[last + 1].first - runs[last].second <= 2 * context) {
      ++last;
    }
    const std::size_t first = runs[r].first >= context ? runs[r].first - context : 0;
    const std::size_t end = std::min(script.size(), runs[last].second + context);
    TextHunk hunk;
    hunk.newLine = newLineOf[first];
    for (std::size_t i = first; i < end; ++i) hunk.lines.push_back(lineAt(i));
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
