/*
 * Checks how the scanner cuts one line into tokens and what it reports for a malformed one.
 * ScanLine and ScanError turn the result into one text, so that both outcomes can be compared
 * through tables. A line has to be loaded and its first character read before the first ScanToken;
 * from then on the scanner stays one character ahead of the token it has just cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/Scanner.h"
#include "interpreter/ScriptError.h"

namespace {

// Scans a whole line and renders each token as "kind:text", separated by blanks.
std::string ScanLine(const std::string& line) {
  Scanner scanner;
  scanner.LoadLine(line);
  scanner.ReadChar();
  std::string out;
  // The loop ends at tkEOL, or by a ScriptError, which ScanError catches.
  for (;;) {
    scanner.ScanToken();
    if (scanner.CurTokenKind() == tkEOL) return out;
    if (!out.empty()) out += ' ';
    out += std::to_string(scanner.CurTokenKind()) + ":" + scanner.CurTokenText();
  }
}

std::string ScanError(const std::string& line) {
  try {
    ScanLine(line);
  } catch (const ScriptError& e) {
    return e.source() + "|" + e.description();
  }
  return "no error";
}

struct TokenCase {
  const char* line;
  const char* tokens;
};

// A character that fits no other token comes out alone with kind 2, as the digit in "2x" does, and
// a comment gives kind 303 with an empty text. The literal with \xa0 is split because the hex
// escape would otherwise take the b as a further digit.
const TokenCase kTokenCases[] = {
    {"", ""},
    {" \t ", ""},
    {"#Table_1#", "1100:#Table_1#"},
    {"\"a\"\"b\"", "302:a\"b"},
    {"\"\"", "302:"},
    {"\"\"\"\"", "302:\""},
    {"\" a\tb \"", "302: a\tb "},
    {"Proc2_x", "301:Proc2_x"},
    {"2x", "2:2 301:x"},
    {"( ) = ? ,", "101:( 102:) 103:= 104:? 106:,"},
    {"%include", "300:% 301:include"},
    {"\tInsert (\tAbove ,\"x\")", "301:Insert 101:( 301:Above 106:, 302:x 102:)"},
    {"// anything \"open", "303:"},
    {"x // \"quoted\" rest", "301:x 303:"},
    {"\xe9", "2:\xe9"},          // a letter with a diacritic is no letter
    {"a\xa0" "b", "301:a 2:\xa0 301:b"},  // nor is a non-breaking space a blank
    {"a\rb\nc", "301:a 2:\r 301:b 2:\n 301:c"},
    {"_x9", "301:_x9"},
};

TEST(Scanner, CutsLinesIntoTokens) {
  for (const TokenCase& c : kTokenCases) {
    EXPECT_EQ(ScanLine(c.line), c.tokens) << "line: " << c.line;
  }
}

struct ErrorCase {
  const char* line;
  const char* error;
};

// Empty quotes in the message mean that the line ended there. In the last row the doubled quote is
// one quote inside the string, so the string is still open at the end.
const ErrorCase kErrorCases[] = {
    {"#1x#", "Scan|Invalid Character(\"1\") in Placeholder Name"},
    {"x #", "Scan|Invalid Character(\"\") in Placeholder Name"},
    {"# a#", "Scan|Invalid Character(\" \") in Placeholder Name"},
    {"#a b#", "Scan|Placeholder Name not closed by '#' (#a)"},
    {"#abc", "Scan|Placeholder Name not closed by '#' (#abc)"},
    {"/x", "Scan|'/' expected."},
    {"a /", "Scan|'/' expected."},
    {"\"open", "Scan|Unexpected end of line in a string"},
    {"\"a\"\"", "Scan|Unexpected end of line in a string"},
};

TEST(Scanner, ReportsLexicalErrors) {
  for (const ErrorCase& c : kErrorCases) {
    EXPECT_EQ(ScanError(c.line), c.error) << "line: " << c.line;
  }
}

TEST(Scanner, StaysAtEndOfLine) {
  Scanner scanner;
  scanner.LoadLine("x");
  scanner.ReadChar();
  scanner.ScanToken();
  // Column 2 is the end of this one-character line: the scanner has already read past x, and
  // further calls must not count on.
  EXPECT_EQ(scanner.CurCol(), 2);
  for (int i = 0; i < 3; ++i) {
    scanner.ScanToken();
    EXPECT_EQ(scanner.CurTokenKind(), tkEOL);
    EXPECT_EQ(scanner.CurTokenText(), "");
    EXPECT_EQ(scanner.CurChar(), "");
    EXPECT_EQ(scanner.CurCol(), 2);
  }
}

TEST(Scanner, LeavesTheCharacterAfterATokenRead) {
  Scanner scanner;
  scanner.LoadLine("abc(");
  scanner.ReadChar();
  scanner.ScanToken();
  EXPECT_EQ(scanner.CurTokenText(), "abc");
  EXPECT_EQ(scanner.CurChar(), "(");
  EXPECT_EQ(scanner.CurCharClass(), tkLParen);
}

}  // namespace
