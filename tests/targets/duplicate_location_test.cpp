// Where the duplicate test found a block: whole lines or behind other text, and at which line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "TargetTestSupport.h"
#include "search/NormalFormRule.h"
#include "targets/DuplicateLocation.h"
#include "targets/InsertCommand.h"

namespace {

// The place by the plain rule: in the normal forms, the first find of the block at the start of a
// line if there is one, else its first find; the line is the number of line ends before it.
DuplicateFind FindByTheRule(const std::string& content, const std::string& block) {
  const std::string normal = NormalFormByTheRule(content);
  const std::string normalBlock = NormalFormByTheRule(block);
  std::size_t pos = std::string::npos;
  std::size_t first = std::string::npos;
  for (std::size_t at = normal.find(normalBlock); at != std::string::npos;
       at = at + 1 > normal.size() ? std::string::npos : normal.find(normalBlock, at + 1)) {
    if (first == std::string::npos) first = at;
    if (at == 0 || normal[at - 1] == '\n') {
      pos = at;
      break;
    }
  }
  DuplicateFind find;
  find.afterOtherText = pos == std::string::npos;
  if (find.afterOtherText) pos = first;
  find.line = 1 + static_cast<std::size_t>(std::count(normal.begin(), normal.begin() + pos, '\n'));
  std::size_t start = 0;
  for (std::size_t i = 1; i < find.line; ++i) start = content.find('\n', start) + 1;
  std::string line = content.substr(start, content.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r' && start + line.size() < content.size()) line.pop_back();
  const std::size_t begin = line.find_first_not_of(" \t");
  line = begin == std::string::npos
             ? ""
             : line.substr(begin, line.find_last_not_of(" \t") + 1 - begin);
  find.lineText = line;
  return find;
}

TEST(LocateDuplicate, WholeLinesOrBehindOtherText) {
  const struct {
    const char* content;
    const char* block;
    std::size_t line;
    bool afterOtherText;
    const char* lineText;
  } cases[] = {
      // The case: a commented-out copy of a one-line block.
      {"<?php¶$p·=·[¶··//·'archive',¶··//PLUGINS¶", "'archive',¶", 3, true, "// 'archive',"},
      // Indentation aside, the block as whole lines.
      {"a¶··p¶→q··¶b¶", "p¶q¶", 2, false, "p"},
      {"a¶x·=·p¶q¶", "p¶q¶", 2, true, "x = p"},
      // A copy behind other text first and the block itself later: the block is there.
      {"//·'archive',¶'archive',¶", "'archive',¶", 2, false, "'archive',"},
      // LF and CR LF lines are alike.
      {"a↵b↵··//·x↵", "x↵", 3, true, "// x"},
      // A block that starts with an empty line is found at that line, not at the end of "x".
      {"x¶¶p¶", "¶p¶", 2, false, ""},
      // An empty block is found at the first line.
      {"a¶b¶", "", 1, false, "a"},
  };
  for (const auto& c : cases) {
    const std::string content = T(c.content);
    const std::string block = T(c.block);
    ASSERT_TRUE(IsDuplicate(content, block)) << c.content;
    const DuplicateFind find = LocateDuplicate(content, block);
    EXPECT_EQ(find.line, c.line) << c.content;
    EXPECT_EQ(find.afterOtherText, c.afterOtherText) << c.content;
    EXPECT_EQ(find.lineText, c.lineText) << c.content;
  }
}

TEST(LocateDuplicate, DescribeNamesTheLineAndTheTextBeforeTheBlock) {
  EXPECT_EQ((DuplicateFind{12, false, "'archive',"}).Describe(), "found at line 12");
  EXPECT_EQ((DuplicateFind{12, true, "// 'archive',"}).Describe(),
            "found at line 12, after other text: `// 'archive',`");
}

// Every block the duplicate test finds, placed as the plain rule places it.
TEST(LocateDuplicate, AgreesWithThePlainRule) {
  std::mt19937 random(20);
  auto text = [&](std::size_t size) {
    std::string s;
    while (s.size() < size) {
      s += "ab /\t"[random() % 5];
      if (random() % 3 == 0) s += random() % 2 == 0 ? "\n" : "\r\n";
    }
    return s;
  };
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string content = text(random() % 60);
    std::string block = text(random() % 8);
    if (round % 2 == 0 && !content.empty()) {
      const std::size_t from = random() % content.size();
      block = content.substr(from, random() % 12);
    }
    block += random() % 2 == 0 ? "\r\n" : "\n";  // captured blocks end with a line end
    if (!IsDuplicate(content, block)) continue;
    ++found;
    const DuplicateFind expected = FindByTheRule(content, block);
    const DuplicateFind find = LocateDuplicate(content, block);
    const std::string shown = "content \"" + content + "\" block \"" + block + "\"";
    ASSERT_EQ(find.line, expected.line) << shown;
    ASSERT_EQ(find.afterOtherText, expected.afterOtherText) << shown;
    ASSERT_EQ(find.lineText, expected.lineText) << shown;
  }
  EXPECT_GT(found, 1000);  // the random texts do reach the cases compared
}

}  // namespace
