#include <gtest/gtest.h>

#include "interpreter/PlaceholderTable.h"
#include "interpreter/ScriptError.h"

namespace {

TEST(PlaceholderTable, KeepsFirstAddedOrderAndCase) {
  PlaceholderTable table;
  table.SetPlaceholder("#B#", "1");
  table.SetPlaceholder("#a#", "2");
  table.SetPlaceholder("#B#", "3");
  EXPECT_EQ(table.GetOrAddPlaceholder("#A#"), "");  // a miss adds an empty entry
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.entries()[0], (std::pair<std::string, std::string>("#B#", "3")));
  EXPECT_EQ(table.entries()[1].first, "#a#");
  EXPECT_EQ(table.entries()[2], (std::pair<std::string, std::string>("#A#", "")));
  EXPECT_EQ(table.GetOrAddPlaceholder("#B#"), "3");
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

TEST(PlaceholderTable, SubstitutionStopsBeforeATextGrowsPast256MiB) {
  // Each entry doubles the text: 1 KiB of keys becomes 256 MiB after 18 entries, and one more
  // would need 512 MiB.
  PlaceholderTable table;
  for (int i = 0; i < 19; ++i) {
    const std::string next = "#" + std::to_string(i + 1) + "#";
    table.SetPlaceholder("#" + std::to_string(i) + "#", next + next);
  }
  std::string oneKiB;
  while (oneKiB.size() < 1024) oneKiB += "#0#";
  oneKiB.resize(1023);
  oneKiB += "x";
  try {
    table.SubstitutePlaceholders(oneKiB);
    FAIL() << "no failure";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.source(), "Cmd");
    EXPECT_EQ(e.description(), "Text grows past 256 MiB through placeholder substitution");
  }

  // Exactly the limit is made; one byte more is not.
  PlaceholderTable exact;
  exact.SetPlaceholder("#A#", std::string(256 * 1024, 'v'));
  std::string keys;
  for (int i = 0; i < 1024; ++i) keys += "#A#";
  EXPECT_EQ(exact.SubstitutePlaceholders(keys).size(), kMaxSubstitutedLength);
  EXPECT_THROW(exact.SubstitutePlaceholders(keys + "x"), ScriptError);
  // A text that is long already but does not grow passes.
  EXPECT_EQ(exact.SubstitutePlaceholders(std::string(kMaxSubstitutedLength + 1, 'y')).size(),
            kMaxSubstitutedLength + 1);
}

}  // namespace
