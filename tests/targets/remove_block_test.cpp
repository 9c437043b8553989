#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TargetTestSupport.h"
#include "search/BlockRunRule.h"
#include "search/BlockRuns.h"
#include "search/TabPlaces.h"
#include "targets/InsertCommand.h"
#include "targets/RemoveCommand.h"
#include "targets/TargetFileTable.h"

namespace {

// The text with the runs taken out, and the first line of each.
struct Removal {
  std::string text;
  std::vector<std::size_t> firstLines;
};

// The number of the line, from 1, that starts at `pos`.
std::size_t LineNumberAt(const std::string& text, std::size_t pos) {
  const auto before =
      std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n');
  return 1 + static_cast<std::size_t>(before);
}

// The removal found by the search for the block's longest line where the text allows it,
// checked against the one found by reading every line, which a text with a tab inside a line
// gets.
Removal Remove(const std::string& text, const std::string& block) {
  Removal removal{text, {}};
  const std::vector<BlockRun> runs = FindBlockRuns(text, block);
  for (const BlockRun& run : runs) removal.firstLines.push_back(LineNumberAt(text, run.begin));
  EraseRuns(removal.text, runs);
  // Both ways of taking the runs out give the same text.
  EXPECT_EQ(WithoutRuns(text, runs), removal.text) << text;
  const std::vector<BlockRun> byLines = FindBlockRuns(text, block, TabPlaces::kInsideLines);
  EXPECT_EQ(byLines.size(), runs.size()) << text;
  for (std::size_t i = 0; i < byLines.size() && i < runs.size(); ++i) {
    EXPECT_EQ(byLines[i].begin, runs[i].begin) << text;
    EXPECT_EQ(byLines[i].end, runs[i].end) << text;
  }
  return removal;
}

struct RemoveCase {
  const char* name;
  const char* content;
  const char* block;
  const char* after;
  std::vector<std::size_t> firstLines;
};

const RemoveCase kRemoveCases[] = {
    {"in the middle", "a¶p¶q¶b¶", "p¶q¶", "a¶b¶", {2}},
    {"at the very start", "p¶q¶b¶", "p¶q¶", "b¶", {1}},
    {"at the very end", "a¶p¶q¶", "p¶q¶", "a¶", {2}},
    {"the whole file", "p¶q¶", "p¶q¶", "", {1}},
    {"a last line without line end is whole", "a¶p¶q", "p¶q¶", "a¶", {2}},
    {"several places", "p¶q¶a¶··p¶··q¶b¶p¶q¶", "p¶q¶", "a¶b¶", {1, 4, 7}},
    {"indented by blanks of any kind", "a¶→··p··¶··→q→¶b¶", "p¶q¶", "a¶b¶", {2}},
    {"the block's own indentation is left aside", "a¶p¶q¶b¶", "··p¶→q¶", "a¶b¶", {2}},
    {"LF and CR LF are equal", "a↵p¶q↵b↵", "p↵q¶", "a↵b↵", {2}},
    {"a tab inside a line is left aside", "ab¶", "a→b¶", "", {1}},
    {"spaces inside a line count", "x=1¶", "x·=·1¶", "x=1¶", {}},
    {"after other text on its line", "a¶x·p¶q¶", "p¶q¶", "a¶x·p¶q¶", {}},
    {"the last block line must be a whole line", "p¶q·x¶", "p¶q¶", "p¶q·x¶", {}},
    {"a line in between", "p¶¶q¶", "p¶q¶", "p¶¶q¶", {}},
    {"blank block lines fit any blank line", "p¶··→¶q¶", "p¶¶q¶", "", {1}},
    {"a lone CR is a character", "p␍·↵p␍", "p↵", "p␍·↵p␍", {}},
    {"an empty block removes nothing", "a¶b¶", "", "a¶b¶", {}},
    {"an empty text", "", "p¶", "", {}},
    {"the empty rest after the last line end is no line", "a¶", "¶", "a¶", {}},
    {"a blank block takes every blank line", "a¶¶b¶··¶", "¶", "a¶b¶", {2, 4}},
    // Runs never overlap: the upper one is taken and the search goes on below it.
    {"overlapping runs: the upper one", "a¶a¶a¶", "a¶a¶", "a¶", {1}},
    {"overlapping runs, then one below", "a¶b¶a¶b¶a¶a¶b¶a¶", "a¶b¶a¶", "b¶a¶", {1, 6}},
    // A part of the block that fits the lines above a run does not hide the run.
    {"a run after a partial fit", "a¶a¶a¶b¶", "a¶a¶b¶", "a¶", {2}},
    {"lines that meet once a run is out are left", "x¶x¶y¶y¶", "x¶y¶", "x¶y¶", {2}},
};

TEST(FindBlockRuns, CaseTable) {
  for (const RemoveCase& c : kRemoveCases) {
    const Removal removal = Remove(T(c.content), T(c.block));
    EXPECT_EQ(removal.text, T(c.after)) << c.name;
    EXPECT_EQ(removal.firstLines, c.firstLines) << c.name;
  }
}

TEST(FindBlockRuns, RunsSpanTheirLinesWithTheirLineEnds) {
  const std::string text = T("a¶··p↵q¶b");
  const std::vector<BlockRun> runs = FindBlockRuns(text, T("p¶q¶"));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(text.substr(runs[0].begin, runs[0].end - runs[0].begin), T("··p↵q¶"));
}

TEST(RemoveLineKey, LeavesAsideEveryTabAndTheSpacesAtTheEdges) {
  // Unlike the duplicate test's normal form, spaces after a tab at the start go too.
  std::string scratch;
  EXPECT_EQ(RemoveLineKey(T("→··x·=→1··→·"), scratch), T("x·=1"));
  EXPECT_EQ(NormalizeLines(T("→··x")), T("··x"));
  EXPECT_EQ(RemoveLineKey(T("→··x"), scratch), "x");
  EXPECT_EQ(RemoveLineKey(T("··→"), scratch), "");
}

// Beside the plain way (search/BlockRunRule.h), over small alphabets, so that equal lines,
// partial runs and overlaps abound; one block in two is cut from the text's own lines.
TEST(FindBlockRuns, AgreesWithThePlainWay) {
  std::mt19937 random(5);
  const auto text = [&](std::size_t lines, const char* letters) {
    std::string s;
    for (std::size_t i = 0; i < lines; ++i) {
      const std::size_t length = random() % 3;
      for (std::size_t j = 0; j < length; ++j) s += letters[random() % std::strlen(letters)];
      s += random() % 3 == 0 ? "\r\n" : "\n";
    }
    if (random() % 4 == 0 && !s.empty()) s.pop_back();
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const char* letters = round % 2 == 0 ? "ab" : "ab \t\r";
    const std::string content = text(random() % 30, letters);
    std::string block = text(1 + random() % 4, letters);
    if (round % 2 == 0 && !content.empty()) {
      std::size_t from = content.rfind('\n', random() % content.size());
      from = from == std::string::npos ? 0 : from + 1;
      const std::size_t to = content.find('\n', from + random() % 8);
      block = content.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from);
    }
    const Removal removal = Remove(content, block);
    const BlockRunsByTheRule rule = RemoveByTheRule(content, block);
    ASSERT_EQ(removal.firstLines, rule.firstLines)
        << "content \"" << content << "\" block \"" << block << "\"";
    ASSERT_EQ(removal.text, rule.rest) << "content \"" << content << "\" block \"" << block << "\"";
  }
}

// Texts where the block's longest line stands alone on many lines that are in no run, so that
// the search turns to its other line, or where both are so, so that the places found cost more
// to check than a pass over the text and the search hands over to the reading of every line;
// runs before, at and after those points are all found once.
TEST(FindBlockRuns, AgreesWithThePlainWayWhereTheSearchedLineIsEverywhere) {
  const auto times = [](const std::string& s, int n) {
    std::string repeated;
    for (int i = 0; i < n; ++i) repeated += s;
    return repeated;
  };
  const std::string block = times("ab¶", 40) + "ac¶";
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"a run at the end", times("ab¶", 3000) + "ac¶"},
      {"runs at the start, the end and in between",
       block + times("ab¶", 2000) + "ac¶" + times("ab↵", 2000) + "ac¶x¶" + block},
      {"nearly a run everywhere, none at all", times("··ab¶", 3000)},
      {"each line of the block nearly everywhere",
       block + times(times("ab¶", 39) + "ac¶", 100) + block},
      {"the searched line after other text", times("ab·ab¶", 3000) + block},
  };
  for (const auto& c : cases) {
    const std::string content = T(c.content);
    const Removal removal = Remove(content, T(block));
    const BlockRunsByTheRule rule = RemoveByTheRule(content, T(block));
    EXPECT_EQ(removal.firstLines, rule.firstLines) << c.name;
    EXPECT_EQ(removal.text, rule.rest) << c.name;
  }
}

// The tab places that RemoveBlock carries over to the changed entry are those a fresh look at
// it finds, whether the lines taken out held tabs or not.
TEST(RemoveBlock, CarriesTheTabPlacesOnlyWhereTheyStayTrue) {
  const struct {
    const char* content;
    const char* block;
    bool carried;  // over the first removal
  } cases[] = {
      {"→a¶p¶b¶", "p¶", true},     // the tab stays, at a line's edge
      {"a¶→p¶b¶", "p¶", false},    // the only tab goes with the run
      {"a→b¶p→q¶", "pq¶", false},  // the tab inside a line goes with it, another stays
      {"x¶p→q¶", "pq¶", false},    // the only tab inside a line goes
      {"a→b¶p¶", "p¶", true},      // the tab inside a line stays
      {"a¶p¶", "p¶", true},        // no tab at all
      {"→a¶p¶→p¶", "p¶", false},   // one run with a tab, one without
  };
  for (const auto& c : cases) {
    TargetFileEntry entry = EntryOf(T(c.content));
    for (int change = 0; change < 2; ++change) {  // the first change, then one in place
      ASSERT_FALSE(RemoveBlock(entry, T(c.block)).empty()) << c.content;
      if (change == 0) {
        EXPECT_EQ(entry.forms.TabsKnownAt(entry.modCount), c.carried) << c.content;
      }
      if (entry.forms.TabsKnownAt(entry.modCount)) {
        EXPECT_EQ(entry.forms.tabs, FindTabPlaces(entry.content)) << c.content;
      }
      entry.AppendToContent(T(c.block));
    }
  }
}

// Insert Above, then Remove of the same block, gives back the file byte for byte wherever the
// anchor has only blanks before it on its line.
struct RoundTripCase {
  const char* name;
  const char* content;
  const char* block;
};

const RoundTripCase kRoundTripCases[] = {
    {"CR LF", "a¶··MARK¶b¶", "p¶q¶"},
    {"LF", "a↵··MARK↵b↵", "p↵q↵"},
    {"a block of CR LF in a file of LF", "a↵MARK↵", "p¶q¶"},
    {"a tab before the anchor, spaces before a block line", "a¶→MARK¶", "··p¶→q··¶"},
    {"tabs and spaces before the anchor", "a¶·→·MARK·x¶", "p¶··q¶"},
    {"blank lines in the block", "→MARK¶", "p¶¶··¶→¶q¶"},
    {"the anchor on a last line without line end", "a¶··MARK", "p¶q¶"},
    {"a file of one line without line end", "MARK", "p¶q¶"},
    {"several anchors", "MARK¶a¶··MARK¶b¶→MARK¶", "p¶q¶"},
    {"the block at the very start", "MARK¶b¶", "p¶q¶"},
    {"the anchor on the last line", "a¶b¶MARK¶", "p¶q¶"},
    {"an empty block", "a¶MARK¶", ""},
    {"a block whose lines are the anchor's", "MARK¶", "MARK¶MARK¶"},
    {"the lines above the anchor end like the block", "x¶q¶MARK¶", "p¶q¶"},
};

TEST(RemoveAfterInsertAbove, GivesBackTheFileByteForByte) {
  for (const RoundTripCase& c : kRoundTripCases) {
    TargetFileEntry entry = EntryOf(T(c.content));
    InsertAbove(entry, T(c.block), "MARK");
    EXPECT_EQ(Remove(entry.content, T(c.block)).text, T(c.content)) << c.name;
  }
}

TEST(RemoveAfterAppendAtEnd, GivesBackAFileThatEndsWithALineEnd) {
  for (const char* content : {"a¶b¶", "a↵", ""}) {
    TargetFileEntry entry = EntryOf(T(content));
    AppendAtEnd(entry, T("p¶q¶"));
    EXPECT_EQ(Remove(entry.content, T("p¶q¶")).text, T(content)) << content;
  }
}

// Random files with anchors at the starts of their lines, indented by any blanks, and blocks
// whose lines share nothing with the file: Remove after Insert Above gives the file back.
TEST(RemoveAfterInsertAbove, GivesBackRandomFiles) {
  std::mt19937 random(11);
  const auto blanks = [&] {
    std::string s;
    for (std::size_t i = random() % 3; i > 0; --i) s += " \t"[random() % 2];
    return s;
  };
  const auto lineEnd = [&] { return random() % 2 == 0 ? "\n" : "\r\n"; };
  for (int round = 0; round < 5000; ++round) {
    std::string content;
    for (std::size_t i = random() % 8; i > 0; --i) {
      content += blanks() + (random() % 3 == 0 ? "MARK" : "a b") + blanks() + lineEnd();
    }
    if (random() % 2 == 0) content += blanks() + "MARK";
    std::string block;
    for (std::size_t i = random() % 4; i > 0; --i) {
      block += blanks() + (random() % 4 == 0 ? "" : "p\tq") + blanks() + lineEnd();
    }
    TargetFileEntry entry = EntryOf(content);
    InsertAbove(entry, block, "MARK");
    ASSERT_EQ(Remove(entry.content, block).text, content)
        << "content \"" << content << "\" block \"" << block << "\"";
  }
}

}  // namespace
