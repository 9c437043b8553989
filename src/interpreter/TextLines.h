#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The one rule by which every part of the program cuts a text into lines: a line ends at LF, and
// a CR right before that LF belongs to the line end (CR LF). A lone CR is an ordinary character.
// Command files, target files, Config.inc, the duplicate test and the diff all cut through here,
// so that a file behaves the same whichever of them reads it.

inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kLf = "\n";

/// One piece of a text cut into lines.
struct TextLine {
  std::string_view text;  // the characters before the line end
  std::string_view end;   // kCrLf, kLf, or "" for the last piece, which has none
};

/// Hands out the pieces of a text one after the other. An empty text has no piece; a text that
/// ends with a line end has a last, empty piece, so that n line ends always give n + 1 pieces.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text), done_(text.empty()) {}

  /// The next piece; false when the text is used up.
  bool Next(TextLine& line);

 private:
  std::string_view text_;
  std::size_t start_ = 0;  // where the next piece begins
  bool done_;              // the last piece has been handed out
};

/// The texts of the pieces, line ends dropped (see LineSplitter).
std::vector<std::string> SplitLines(std::string_view text);

/// The line end whose LF stands at `lfPos` of the text: kCrLf when a CR stands right before it.
inline std::string_view LineEndAt(std::string_view text, std::size_t lfPos) {
  return lfPos > 0 && text[lfPos - 1] == '\r' ? kCrLf : kLf;
}

/// Whether the piece is the empty rest after a text's last line end: it is no line of its own.
inline bool IsEmptyTail(const TextLine& line) { return line.text.empty() && line.end.empty(); }
