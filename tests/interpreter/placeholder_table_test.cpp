#include <gtest/gtest.h>

#include "interpreter/PlaceholderTable.h"

namespace {

TEST(PlaceholderTable, KeepsFirstAddedOrderAndCase) {
  PlaceholderTable table;
  table.SetPlaceholder("#B#", "1");
  table.SetPlaceholder("#a#", "2");
  table.SetPlaceholder("#B#", "3");
  EXPECT_EQ(table.GetPlaceholder("#A#"), "");  // a miss adds an empty entry
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.entries()[0], (std::pair<std::string, std::string>("#B#", "3")));
  EXPECT_EQ(table.entries()[1].first, "#a#");
  EXPECT_EQ(table.entries()[2], (std::pair<std::string, std::string>("#A#", "")));
  EXPECT_EQ(table.GetPlaceholder("#B#"), "3");
  EXPECT_EQ(table.size(), 3u);
}

TEST(PlaceholderTable, SubstitutesKeyAfterKeyInTableOrder) {
  const struct {
    std::vector<std::pair<std::string, std::string>> entries;
    const char* text;
    const char* result;
  } cases[] = {
      {{{"#A#", "[#B#]"}, {"#B#", "x"}}, "#A#", "[x]"},
      {{{"#B#", "x"}, {"#A#", "[#B#]"}}, "#A#", "[#B#]"},
      {{{"#A#", "<#A#>"}}, "#A##A#", "<#A#><#A#>"},  // its own key is not searched again
      {{{"#E#", ""}}, "a#E#b#E#", "ab"},
      {{{"#name#", "v"}}, "#Name# #name#", "#Name# v"},
      {{{"%SelfPath%", "C:\\c\\m.tbt"}}, "at %SelfPath%", "at C:\\c\\m.tbt"},
      {{{"#AA#", "1"}}, "#AA#A#", "1A#"},  // left to right without overlapping
      {{}, "%RootPath%", "%RootPath%"},
  };
  for (const auto& c : cases) {
    PlaceholderTable table;
    for (const auto& [key, value] : c.entries) table.SetPlaceholder(key, value);
    EXPECT_EQ(table.SubstitutePlaceholders(c.text), c.result) << c.text;
  }
}

}  // namespace
