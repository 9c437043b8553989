#include "interpreter/Blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each meaning of "blank" takes its own characters and no byte beyond them: not the bytes of
// UTF-8 or Latin-1 text (0xA0 is a no-break space in Latin-1).
TEST(Blanks, EachTestTakesItsOwnCharactersOnly) {
  const struct {
    char c;
    bool spaceOrTab;
    bool withLineBreaks;
    bool cWhiteSpace;
  } cases[] = {
      {' ', true, true, true},      {'\t', true, true, true},     {'\r', false, true, true},
      {'\n', false, true, true},    {'\f', false, false, true},   {'\v', false, false, true},
      {'\0', false, false, false},  {'x', false, false, false},   {'\xa0', false, false, false},
      {'\x85', false, false, false},
  };
  for (const auto& c : cases) {
    const int code = static_cast<unsigned char>(c.c);
    EXPECT_EQ(IsSpaceOrTab(c.c), c.spaceOrTab) << code;
    EXPECT_EQ(IsSpaceTabOrLineBreak(c.c), c.withLineBreaks) << code;
    EXPECT_EQ(IsCWhiteSpace(c.c), c.cWhiteSpace) << code;
  }
}

TEST(Blanks, TrimsTakeOnlyTheirBlanksFromTheEnds) {
  EXPECT_EQ(TrimSpacesAndTabs(" \t a b \t "), "a b");
  EXPECT_EQ(TrimSpacesAndTabs("\r\na\r\n"), "\r\na\r\n");
  EXPECT_EQ(TrimSpaces(" \ta\t "), "\ta\t");
  EXPECT_EQ(TrimWhere("\r\n a \n", IsSpaceTabOrLineBreak), "a");
  EXPECT_EQ(TrimSpacesAndTabs(" \t "), "");
  EXPECT_TRUE(HoldsOnlySpacesAndTabs(""));
  EXPECT_TRUE(HoldsOnlySpacesAndTabs(" \t"));
  EXPECT_FALSE(HoldsOnlySpacesAndTabs(" \r"));
  EXPECT_FALSE(HoldsOnlySpacesAndTabs(" x "));
}

}  // namespace
