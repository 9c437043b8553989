/*
 * Pins down how a text is cut into lines: an LF ends a line, a CR right before it joins the line
 * end, and a CR elsewhere is content. Pieces joins what the splitter yields into one string, so a
 * table row checks texts and line ends together.
 */
#include <gtest/gtest.h>

#include <string>

#include "interpreter/TextLines.h"

namespace {

// The pieces of a text as "[text|END]" with END one of CRLF, LF or nothing.
std::string Pieces(std::string_view text) {
  std::string shown;
  LineSplitter splitter(text);
  for (TextLine line; splitter.Next(line);) {
    shown += "[" + std::string(line.text) + "|";
    shown += line.end == kCrLf ? "CRLF" : line.end == kLf ? "LF" : "";
    shown += "]";
  }
  return shown;
}

TEST(LineSplitter, OneRuleForEveryKindOfLineEnd) {
  const struct {
    const char* name;
    const char* text;
    const char* pieces;
  } cases[] = {
      {"empty text", "", ""},
      {"LF", "a\nb\n", "[a|LF][b|LF][|]"},
      {"CR LF", "a\r\nb\r\n", "[a|CRLF][b|CRLF][|]"},
      {"mixed", "a\r\nb\nc\r\n", "[a|CRLF][b|LF][c|CRLF][|]"},
      {"no final line end", "a\nb", "[a|LF][b|]"},
      {"no line end at all", "a", "[a|]"},
      {"lone CR stays in its line", "a\rb\r\n\r", "[a\rb|CRLF][\r|]"},
      {"CR before CR LF", "\r\r\n", "[\r|CRLF][|]"},
      {"empty lines of both kinds", "\n\r\n\n", "[|LF][|CRLF][|LF][|]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.name;
}

TEST(LineSplitter, SplitLinesDropsTheLineEnds) {
  using Lines = std::vector<std::string>;
  // No text gives no lines, while a final LF leaves an empty last one.
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\n"), (Lines{"a", ""}));
  EXPECT_EQ(SplitLines("x\ry\r"), Lines{"x\ry\r"});
}

TEST(LineSplitter, LineEndAtTellsTheKindByTheCharacterBeforeTheLf) {
  // The index is that of the LF: at 2 the CR at 1 decides, at 0 nothing precedes it.
  EXPECT_EQ(LineEndAt("a\r\n", 2), kCrLf);
  EXPECT_EQ(LineEndAt("a\n", 1), kLf);
  EXPECT_EQ(LineEndAt("\n", 0), kLf);
}

}  // namespace
