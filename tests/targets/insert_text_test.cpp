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
    TargetFileEntry entry = EntryOf(T(c.before));
    InsertAbove(entry, kBlock, "MARK");
    EXPECT_EQ(entry.content, T(c.after)) << c.name;
    EXPECT_EQ(entry.modCount, c.modCount) << c.name;
  }
}

TEST(InsertAbove, OccurrencesAreFoundLeftToRightWithoutOverlapping) {
  TargetFileEntry entry = EntryOf(T("AAA¶"));
  InsertAbove(entry, kBlock, "AA");
  EXPECT_EQ(entry.content, T("p¶q¶AAA¶"));
}

TEST(InsertAbove, BlankBlockLinesStayWithoutIndentation) {
  TargetFileEntry entry = EntryOf(T("→MARK¶"));
  InsertAbove(entry, T("p¶¶··¶q¶"), "MARK");
  EXPECT_EQ(entry.content, T("→p¶¶··¶→q¶→MARK¶"));
}

TEST(InsertAbove, EmptyBlockOrAnchor) {
  // An empty block leaves the text but counts as an insertion when the anchor occurs.
  TargetFileEntry entry = EntryOf(T("a¶MARK¶"));
  InsertAbove(entry, "", "MARK");
  EXPECT_EQ(entry.content, T("a¶MARK¶"));
  EXPECT_EQ(entry.modCount, 1);

  TargetFileEntry noAnchor = EntryOf(T("a¶MARK¶"));
  InsertAbove(noAnchor, kBlock, "");
  EXPECT_EQ(noAnchor.content, T("a¶MARK¶"));
  EXPECT_EQ(noAnchor.modCount, 0);
}

TEST(InsertAbove, BlocksPutInAreNotSearchedAgain) {
  // Each anchor present before the statement gets exactly one copy; a later statement also
  // finds the anchors inside the copies.
  TargetFileEntry entry = EntryOf(T("··MARK¶"));
  InsertAbove(entry, T("MARK·x¶"), "MARK");
  EXPECT_EQ(entry.content, T("··MARK·x¶··MARK¶"));
  InsertAbove(entry, T("y¶"), "MARK");
  EXPECT_EQ(entry.content, T("··y¶··MARK·x¶··y¶··MARK¶"));
  EXPECT_EQ(entry.modCount, 2);
}

TEST(InsertAbove, BlockLinesTakeTheLineEndOfTheAnchorsLine) {
  const struct {
    const char* name;
    const char* before;
    const char* block;
    const char* after;
  } cases[] = {
      {"LF file", "a↵··MARK↵b↵", "p¶q¶", "a↵··p↵··q↵··MARK↵b↵"},
      {"CR LF file, LF block", "a¶MARK¶", "p↵q↵", "a¶p¶q¶MARK¶"},
      {"mixed: the anchor's line counts", "a¶··MARK↵b¶", "p¶q¶", "a¶··p↵··q↵··MARK↵b¶"},
      {"LF last line without end", "a↵··MARK", "p¶q¶", "a↵··p↵··q↵··MARK"},
      {"CR LF last line without end", "a¶··MARK", "p↵q↵", "a¶··p¶··q¶··MARK"},
      {"no line end at all: the block keeps its own", "··MARK", "p¶q↵", "··p¶··q↵··MARK"},
      {"lone CR in a block line stays", "MARK↵", "p␍x¶", "p␍x↵MARK↵"},
      {"lone CR in the file ends no line", "a␍··MARK↵", "p¶", "a␍··p↵a␍··MARK↵"},
      {"lines of both kinds", "MARK¶MARK↵", "p¶q¶", "p¶q¶MARK¶p↵q↵MARK↵"},
      {"two occurrences on one LF line", "MARK·MARK↵", "p¶q¶", "p↵q↵MARK·p↵·q↵·MARK↵"},
  };
  for (const auto& c : cases) {
    TargetFileEntry entry = EntryOf(T(c.before));
    InsertAbove(entry, T(c.block), "MARK");
    EXPECT_EQ(entry.content, T(c.after)) << c.name;
  }
}

TEST(InsertAbove, IndentationStopsAtTheLineStartOfAnLfFile) {
  // The head of the file is no indentation: only what stands before the anchor on its line.
  TargetFileEntry entry = EntryOf("<ul>\n  //MENU\n</ul>\n");
  InsertAbove(entry, "<li>x</li>\r\n", "//MENU");
  EXPECT_EQ(entry.content, "<ul>\n  <li>x</li>\n  //MENU\n</ul>\n");
  EXPECT_TRUE(IsDuplicate(entry, "<li>x</li>\r\n"));
}

TEST(AppendAtEnd, BlockLinesTakeTheFilesLastLineEnd) {
  const struct {
    const char* before;
    const char* block;
    const char* after;
  } cases[] = {
      {"a↵b↵", "p¶q¶", "a↵b↵p↵q↵"},
      {"a↵b", "p¶q¶", "a↵bp↵q↵"},
      {"a¶b↵", "p¶", "a¶b↵p↵"},
      {"a↵b¶", "p↵", "a↵b¶p¶"},
      {"", "p↵q¶", "p↵q¶"},    // no line end in the file: the block keeps its own
      {"x", "p¶q↵", "xp¶q↵"},
  };
  for (const auto& c : cases) {
    TargetFileEntry entry = EntryOf(T(c.before));
    AppendAtEnd(entry, T(c.block));
    EXPECT_EQ(entry.content, T(c.after)) << c.before;
  }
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
    TargetFileEntry entry = EntryOf(T(c.before));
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
      {"a¶··p¶→q··¶b¶", "a↵p↵q↵b↵", true},
      {"a¶x·=·p¶q¶", "a↵x·=·p↵q↵", true},  // the first block line matches a longer line's end
      {"p¶··→q¶", "p↵q↵", true},
      {"p¶→··q¶", "p↵··q↵", false},
      {"a¶p¶q", "a↵p↵q", false},  // the content's last line has no line break after it
      {"a¶p¶¶q¶", "a↵p↵↵q↵", false},  // the empty line in between counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeLines(T(c.content)), T(c.normalised)) << c.content;
    EXPECT_EQ(IsDuplicate(T(c.content), kBlock), c.duplicate) << c.content;
  }
}

TEST(IsDuplicate, LineEndsOfEitherKindAreEqual) {
  const struct {
    const char* content;
    const char* block;
    bool duplicate;
  } cases[] = {
      {"a↵··p↵q↵b↵", "p¶q¶", true},      // a block from a CR LF command file in an LF file
      {"a¶p¶q¶", "p↵q↵", true},          // and the other way round
      {"p¶q↵", "p↵q¶", true},            // mixed in both
      {"a↵p↵q", "p↵q↵", false},          // no final line end: the last line is not closed
      {"p␍↵q↵", "p↵q↵", true},           // a CR before LF is the line end
      {"p␍q↵", "p↵q↵", false},           // a lone CR is an ordinary character
      {"x␍p↵q↵", "p↵q↵", true},          // so the first line matches the end of x␍p
      {"p··␍¶q¶", "p¶q¶", false},        // nor is it a blank that the normal form drops
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDuplicate(T(c.content), T(c.block)), c.duplicate) << c.content << " " << c.block;
  }
}

TEST(IsDuplicate, EntryKeepsItsNormalFormUntilItChanges) {
  TargetFileEntry entry = EntryOf(T("a↵MARK↵"));
  EXPECT_FALSE(IsDuplicate(entry, kBlock));
  EXPECT_EQ(entry.normalForm, T("a↵MARK↵"));
  EXPECT_EQ(entry.normalFormOf, 0);
  InsertAbove(entry, kBlock, "MARK");
  // The insertion makes the kept form stale; the next test sees the block.
  EXPECT_TRUE(IsDuplicate(entry, kBlock));
  EXPECT_EQ(entry.normalForm, T("a↵p↵q↵MARK↵"));
  EXPECT_EQ(entry.normalFormOf, 1);
  AppendAtEnd(entry, T("r¶"));
  EXPECT_TRUE(IsDuplicate(entry, T("MARK¶r¶")));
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
      {"¶", "↵"},
      {"→··x", "··x"},  // the tab ends the run of spaces, then goes itself
      {"··x", "x"},
      {"··→x", "x"},
      {"x·=·1", "x·=·1"},
      {"··x→··¶··y··", "x↵y"},
      {"a¶b↵", "a↵b↵"},
      {"a␍b↵·", "a␍b↵"},  // a lone CR is an ordinary character
      {"·a·␍·¶", "a·␍↵"},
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
