#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a run changed in one text, kept so that the change can be taken back out of a later
// version of the file without losing what was changed elsewhere since. Lines are cut as every
// text is (TextLines.h) and keep their line ends, so that a line differs from the same
// characters with another line end, or none.

/// One line of a hunk: around the change, taken out by the run, or put in by it.
struct HunkLine {
  enum Mark : char { kContext = ' ', kTakenOut = '-', kPutIn = '+' };
  Mark mark = kContext;
  std::string text;  // the line with its line end

  bool operator==(const HunkLine&) const = default;
};

/// The lines of one change with the lines around it.
struct TextHunk {
  std::size_t newLine = 0;  // the line (from 0) of the new text where its first line stands
  std::vector<HunkLine> lines;

  bool operator==(const TextHunk&) const = default;
};

/// How many unchanged lines a hunk keeps on either side of its change.
inline constexpr std::size_t kHunkContext = 3;

/// The changes that make `newText` of `oldText`, top to bottom, each with up to `context`
/// unchanged lines on either side; changes whose contexts would meet share one hunk. Linear in
/// the length of the texts times the number of lines both put in and taken out, so that a run
/// that only puts blocks in costs a pass over the file.
std::vector<TextHunk> MakeHunks(std::string_view oldText, std::string_view newText,
                                std::size_t context = kHunkContext);

/// The result of taking hunks back out of a text.
struct TakeBack {
  std::string text;                         // the text without the hunks' changes
  std::optional<std::size_t> conflictLine;  // set when a hunk was found nowhere: its line, from 1
};

/// Takes every hunk back out of `today` (a later version of their new text): each is looked for
/// at its place, moved by as much as the hunks above it moved, else at the nearest place below
/// the hunk above where its lines match exactly, and replaced by the lines it had before. A hunk
/// whose text ended without a line end must be found at the end of the text. When one hunk is
/// found nowhere, the text is not changed and the line where it was looked for first is named.
TakeBack TakeBackHunks(std::string_view today, const std::vector<TextHunk>& hunks);
