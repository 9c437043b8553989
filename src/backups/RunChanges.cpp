/*
 * Turns the record of what a run changed into text and back. Formatting writes a header, each file
 * with its hunks and their lines, then the column drops, and seals it all with a hash. Parsing
 * adds each hunk to the last file begun and each hunk line to the last hunk, so the order of lines
 * carries the structure, and it gives a result only once the hash on the end line fits.
 */
#include "backups/RunChanges.h"

#include <string_view>

#include "backups/EscapedField.h"
#include "backups/Sha256.h"
#include "interpreter/Numbers.h"

namespace {

// A later version that reads more goes by another header; this one refuses what it does not
// know rather than take back half of a change.
constexpr std::string_view kHeader = "Patchloom changes 1";
constexpr std::string_view kFileKey = "file: ";
constexpr std::string_view kHunkKey = "hunk: ";
constexpr std::string_view kColumnKey = "column: ";
constexpr std::string_view kEndKey = "end: ";

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

std::string FormatRunChanges(const RunChanges& changes) {
  std::string text = std::string(kHeader) + "\n";
  for (const FileHunks& file : changes.files) {
    text += std::string(kFileKey) + EscapeField(file.relative) + "\n";
    for (const TextHunk& hunk : file.hunks) {
      // Counted from 1 in the text and from 0 in memory: newLine 0 is stored as "hunk: 1", and
      // parsing takes the 1 off again.
      text += std::string(kHunkKey) + std::to_string(hunk.newLine + 1) + "\n";
      for (const HunkLine& line : hunk.lines) {
        text += static_cast<char>(line.mark);
        text += EscapeField(line.text);
        text += '\n';
      }
    }
  }
  for (const std::string& drop : changes.columnDrops) {
    text += std::string(kColumnKey) + EscapeField(drop) + "\n";
  }
  // The hash is worked out before the end line is appended, so it covers everything up to that
  // line; parsing cuts the text at lineStart to hash the same bytes.
  text += std::string(kEndKey) + Sha256Hex(text) + "\n";
  return text;
}

std::optional<RunChanges> ParseRunChanges(const std::string& text) {
  RunChanges changes;
  std::size_t start = 0;
  bool header = true;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;  // cut off
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const std::size_t lineStart = start;
    start = end + 1;
    if (header) {
      if (line != kHeader) return std::nullopt;
      header = false;
      continue;
    }
    std::string plain;
    if (StartsWith(line, kEndKey)) {
      if (start != text.size()) return std::nullopt;  // nothing follows the end
      if (line.substr(kEndKey.size()) != Sha256Hex(std::string_view(text).substr(0, lineStart))) {
        return std::nullopt;
      }
      return changes;
    }
    if (StartsWith(line, kFileKey)) {
      if (!UnescapeField(std::string(line.substr(kFileKey.size())), plain) || plain.empty()) {
        return std::nullopt;
      }
      changes.files.push_back(FileHunks{plain, {}});
    } else if (StartsWith(line, kHunkKey)) {
      const std::optional<std::size_t> at = ParseDigits<std::size_t>(line.substr(kHunkKey.size()));
      // Zero is refused because the subtraction below would wrap round to the largest size_t.
      if (changes.files.empty() || !at || *at == 0) return std::nullopt;
      changes.files.back().hunks.push_back(TextHunk{*at - 1, {}});
    } else if (StartsWith(line, kColumnKey)) {
      if (!UnescapeField(std::string(line.substr(kColumnKey.size())), plain)) return std::nullopt;
      changes.columnDrops.push_back(plain);
    } else if (!line.empty() && (line[0] == HunkLine::kContext || line[0] == HunkLine::kTakenOut ||
                                 line[0] == HunkLine::kPutIn)) {
      // A file line starts with an empty list of hunks, so a marked line right after it, with no
      // "hunk: " line between, is refused.
      if (changes.files.empty() || changes.files.back().hunks.empty() ||
          !UnescapeField(std::string(line.substr(1)), plain)) {
        return std::nullopt;
      }
      changes.files.back().hunks.back().lines.push_back(
          HunkLine{static_cast<HunkLine::Mark>(line[0]), plain});
    } else {
      return std::nullopt;
    }
  }
  // Also reached by an empty text, and by one cut off exactly at a line end, which the test for a
  // missing line feed cannot notice.
  return std::nullopt;  // no end line
}
