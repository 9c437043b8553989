// A validator's command split into words as the docs describe, and %s put in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validators/CommandWords.h"

namespace {

// Inside double quotes a backslash escapes only a quote or another backslash: "b\"c\\d\e" becomes
// b"c\d\e, with the one before the e kept. An empty pair of quotes alone is an empty word, but
// inside x''y it adds nothing and ends nothing.
TEST(CommandWords, SplitsAtBlanksAndKeepsQuotedTextAsItIs) {
  const struct {
    const char* command;
    std::vector<std::string> words;
  } cases[] = {
      {"php -l %s", {"php", "-l", "%s"}},
      {"  node   --check\t%s ", {"node", "--check", "%s"}},
      // Windows paths: a backslash outside double quotes is an ordinary character.
      {"C:\\php\\php.exe -l %s", {"C:\\php\\php.exe", "-l", "%s"}},
      {"\"C:\\Program Files\\php\\php.exe\" -l %s", {"C:\\Program Files\\php\\php.exe", "-l", "%s"}},
      {"sh -c 'test -s \"$1\" && exit 0' x %s", {"sh", "-c", "test -s \"$1\" && exit 0", "x", "%s"}},
      {"a \"b\\\"c\\\\d\\e\" %s", {"a", "b\"c\\d\\e", "%s"}},
      {"a '' %s", {"a", "", "%s"}},
      {"a x''y --file=%s", {"a", "xy", "--file=%s"}},
      {"a $HOME;|>* %s", {"a", "$HOME;|>*", "%s"}},
  };
  for (const auto& c : cases) {
    const CommandWords split = SplitCommandWords(c.command);
    EXPECT_EQ(split.error, "") << c.command;
    EXPECT_EQ(split.words, c.words) << c.command;
  }
}

// In %%s the first two characters stand for a plain percent sign, so no place for the path is
// left. In "%s\" the backslash takes the closing quote with it, and the quote stays open.
TEST(CommandWords, RefusesACommandItCannotStart) {
  const struct {
    const char* command;
    const char* error;
  } cases[] = {
      {"php -l", "has no %s for the file"},
      {"php -l %%s", "has no %s for the file"},
      {"php -l '%s", "has an unclosed '"},
      {"php -l \"%s", "has an unclosed \""},
      {"php -l \"%s\\\"", "has an unclosed \""},
      {"", "names no program"},
      {" \t ", "names no program"},
  };
  for (const auto& c : cases) {
    const CommandWords split = SplitCommandWords(c.command);
    EXPECT_EQ(split.error, c.error) << c.command;
    // Half-split words never come with an error, so a caller can't start a part of the command.
    EXPECT_TRUE(split.words.empty()) << c.command;
  }
}

// One pass from left to right: %%s gives %s, which is not filled in again, and a percent sign
// before another letter or at the end stays.
TEST(CommandWords, PutsThePathForEachPercentS) {
  const struct {
    const char* word;
    const char* with;
  } cases[] = {
      {"%s", "/t/a b.php"},
      {"--file=%s", "--file=/t/a b.php"},
      {"%s:%s", "/t/a b.php:/t/a b.php"},
      {"100%%", "100%"},
      {"%%s", "%s"},
      {"%a %d %", "%a %d %"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithPath(c.word, "/t/a b.php"), c.with) << c.word;
}

}  // namespace
