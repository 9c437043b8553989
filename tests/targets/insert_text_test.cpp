#include <gtest/gtest.h>

#include <string>

#include "TargetTestSupport.h"
#include "targets/InsertCommand.h"
#include "targets/TargetFileTable.h"

namespace {

// Every example below uses the block of the two lines p and q.
const std::string kBlock = T("p¶q¶");

struct InsertCase {
  const char* name;
  const char* before;
  const char* after;
  int modCount;  // after the call, starting from 0
};

const InsertCase kInsertAboveCases[] = {
    {"anchor indented on a middle line", "a¶··MARK¶b¶", "a¶··p¶··q¶··MARK¶b¶", 1},
    {"anchor on the first line", "··MARK¶b¶", "··p¶··q¶··MARK¶b¶", 1},
    {"anchor indented by a tab", "a¶→MARK¶", "a¶→p¶→q¶→MARK¶", 1},
    {"other text before the anchor on its line", "a¶x=1;·//MARK¶",
     "a¶x=1;·//p¶x=1;·//q¶x=1;·//MARK¶", 1},
    {"two lines with the anchor", "··MARK¶b¶MARK¶", "··p¶··q¶··MARK¶b¶p¶q¶MARK¶", 1},
    {"two occurrences on one line", "MARK·MARK¶", "p¶q¶MARK·p¶·q¶·MARK¶", 1},
    {"no CR LF at the end of the content", "a¶··MARK", "a¶··p¶··q¶··MARK", 1},
    {"anchor not present", "a¶b¶", "a¶b¶", 0},
    {"empty content", "", "", 0},
    {"anchors next to each other", "MARKMARK¶", "p¶q¶MARKp¶q¶MARK¶", 1},
};

TEST(InsertAbove, ExampleTable) {
  for (const InsertCase& c : kInsertAboveCases) {
    TargetFileEntry entry{0, "f", T(c.before), T(c.before)};
    InsertAbove(entry, kBlock, "MARK");
    EXPECT_EQ(entry.content, T(c.after)) << c.name;
    EXPECT_EQ(entry.modCount, c.modCount) << c.name;
  }
}

TEST(InsertAbove, OccurrencesAreFoundLeftToRightWithoutOverlapping) {
  TargetFileEntry entry{0, "f", T("AAA¶"), ""};
  InsertAbove(entry, kBlock, "AA");
  EXPECT_EQ(entry.content, T("p¶q¶AAA¶"));
}

TEST(InsertAbove, BlankBlockLinesStayWithoutIndentation) {
  TargetFileEntry entry{0, "f", T("→MARK¶"), ""};
  InsertAbove(entry, T("p¶¶··¶q¶"), "MARK");
  EXPECT_EQ(entry.content, T("→p¶¶··¶→q¶→MARK¶"));
}

TEST(InsertAbove, EmptyBlockOrAnchor) {
  // An empty block leaves the text but counts as an insertion when the anchor occurs.
  TargetFileEntry entry{0, "f", T("a¶MARK¶"), ""};
  InsertAbove(entry, "", "MARK");
  EXPECT_EQ(entry.content, T("a¶MARK¶"));
  EXPECT_EQ(entry.modCount, 1);

  TargetFileEntry noAnchor{0, "f", T("a¶MARK¶"), ""};
  InsertAbove(noAnchor, kBlock, "");
  EXPECT_EQ(noAnchor.content, T("a¶MARK¶"));
  EXPECT_EQ(noAnchor.modCount, 0);
}

TEST(InsertAbove, BlocksPutInAreNotSearchedAgain) {
  // Each anchor present before the statement gets exactly one copy; a later statement also
  // finds the anchors inside the copies.
  TargetFileEntry entry{0, "f", T("··MARK¶"), ""};
  InsertAbove(entry, T("MARK·x¶"), "MARK");
  EXPECT_EQ(entry.content, T("··MARK·x¶··MARK¶"));
  InsertAbove(entry, T("y¶"), "MARK");
  EXPECT_EQ(entry.content, T("··y¶··MARK·x¶··y¶··MARK¶"));
  EXPECT_EQ(entry.modCount, 2);
}

TEST(AppendAtEnd, ExampleTable) {
  const struct {
    const char* before;
    const char* block;
    const char* after;
  } cases[] = {
      {"a¶b¶", "p¶q¶", "a¶b¶p¶q¶"},
      {"a¶b", "p¶q¶", "a¶bp¶q¶"},  // the first block line joins the last line of the file
      {"a¶b¶", "", "a¶b¶"},        // still counted, so the file is written back unchanged
      {"", "··p¶", "··p¶"},        // no indentation at the end
  };
  for (const auto& c : cases) {
    TargetFileEntry entry{0, "f", T(c.before), T(c.before)};
    AppendAtEnd(entry, T(c.block));
    EXPECT_EQ(entry.content, T(c.after)) << c.before;
    EXPECT_EQ(entry.modCount, 1) << c.before;
  }
}

TEST(IsDuplicate, ExampleTable) {
  const struct {
    const char* content;
    const char* normalised;
    bool duplicate;
  } cases[] = {
      {"a¶··p¶→q··¶b¶", "a¶p¶q¶b¶", true},
      {"a¶x·=·p¶q¶", "a¶x·=·p¶q¶", true},  // the first block line matches a longer line's end
      {"p¶··→q¶", "p¶q¶", true},
      {"p¶→··q¶", "p¶··q¶", false},
      {"a¶p¶q", "a¶p¶q", false},  // the content's last line has no line break after it
      {"a¶p¶¶q¶", "a¶p¶¶q¶", false},  // the empty line in between counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeLines(T(c.content)), T(c.normalised)) << c.content;
    EXPECT_EQ(IsDuplicate(T(c.content), kBlock), c.duplicate) << c.content;
  }
}

TEST(IsDuplicate, EmptyBlockIsFoundInEveryNonEmptyNormalForm) {
  EXPECT_TRUE(IsDuplicate("x", ""));
  EXPECT_TRUE(IsDuplicate(T("¶"), ""));
  EXPECT_FALSE(IsDuplicate("", ""));
  EXPECT_FALSE(IsDuplicate(T("···"), ""));  // a line of spaces normalises to nothing
  EXPECT_TRUE(IsDuplicate(T("a¶"), T("··¶")));  // ··¶ normalises to ¶
  EXPECT_FALSE(IsDuplicate("", kBlock));
}

TEST(NormalizeLines, Examples) {
  const struct {
    const char* text;
    const char* normal;
  } cases[] = {
      {"", ""},
      {"¶", "¶"},
      {"→··x", "··x"},  // the tab ends the run of spaces, then goes itself
      {"··→x", "x"},
      {"x·=·1", "x·=·1"},
      {"··x→··¶··y··", "x¶y"},
      {"a¶b¶", "a¶b¶"},
      {"a\rb\n·", "a\rb\n"},  // a lone CR or LF is an ordinary character
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeLines(T(c.text)), T(c.normal)) << c.text;
}

TEST(IndentBlock, Examples) {
  const struct {
    const char* block;
    const char* indent;
    const char* indented;
  } cases[] = {
      {"p¶q¶", "··", "··p¶··q¶"},
      {"p¶¶··¶→¶q¶", "→", "→p¶¶··¶→¶→q¶"},  // blank lines stay as they are
      {"p", "//", "//p"},
      {"", "··", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IndentBlock(T(c.block), T(c.indent)), T(c.indented)) << c.block;
  }
}

}  // namespace
