#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TargetTestSupport.h"
#include "search/NormalFormRule.h"
#include "targets/TargetFileTable.h"
#include "targets/InsertCommand.h"
#include "search/TabPlaces.h"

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

// A content without tabs is searched as it is: the block's longest line, then the lines around
// each place it stands. Beside the rule (the normal form of the block in that of the content)
// over small alphabets, so that lines, partial lines and near matches abound; one in three
// blocks is cut from the content itself.
TEST(IsDuplicate, ContentWithoutTabsAgreesWithTheRule) {
  std::mt19937 random(3);
  auto text = [&](std::size_t size) {
    std::string s;
    while (s.size() < size) {
      s += "ab  \r"[random() % 5];
      if (random() % 3 == 0) s += '\n';
    }
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string content = text(random() % 60);
    std::string block = text(random() % 12);
    if (round % 3 == 0 && !content.empty()) {
      const std::size_t from = random() % content.size();
      block = content.substr(from, random() % 20);
    }
    if (random() % 2 == 0) block += random() % 2 == 0 ? "\r\n" : "\n";
    const std::string normalBlock = NormalFormByTheRule(block);
    const std::string normalContent = NormalFormByTheRule(content);
    const bool expected = normalBlock.empty()
                              ? !normalContent.empty()
                              : normalContent.find(normalBlock) != std::string::npos;
    ASSERT_EQ(IsDuplicate(content, block), expected)
        << "content \"" << content << "\" block \"" << block << "\"";
  }
}

// A content whose tabs stand at the edges of lines is searched as it is too, for a block line
// that starts and ends with another character; one whose lines hold tabs inside is searched in
// its normal form. Beside the rule over small alphabets with tabs, mostly at line edges.
TEST(IsDuplicate, ContentWithTabsAgreesWithTheRule) {
  std::mt19937 random(9);
  auto text = [&](std::size_t size, bool tabsInside) {
    std::string s;
    while (s.size() < size) {
      if (random() % 3 == 0) s += "\t \t"[random() % 3];
      const std::size_t length = random() % 4;
      const char* letters = tabsInside ? "ab \t\r" : "ab \r";
      for (std::size_t i = 0; i < length; ++i) s += letters[random() % 5];
      if (random() % 3 == 0) s += " \t"[random() % 2];
      s += random() % 2 == 0 ? "\n" : "\r\n";
    }
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string content = text(random() % 60, round % 5 == 0);
    std::string block = text(random() % 12, round % 7 == 0);
    if (round % 3 == 0 && !content.empty()) {
      const std::size_t from = random() % content.size();
      block = content.substr(from, random() % 20);
    }
    const std::string normalBlock = NormalFormByTheRule(block);
    const std::string normalContent = NormalFormByTheRule(content);
    const bool expected = normalBlock.empty()
                              ? !normalContent.empty()
                              : normalContent.find(normalBlock) != std::string::npos;
    ASSERT_EQ(IsDuplicate(content, block), expected)
        << "content \"" << content << "\" block \"" << block << "\"";
  }
}

// When the block's longest line stands in many places that do not fit, the search turns to
// another block line, starting as far back as a block around it could start. Files made of a
// few kinds of lines, each many times, and blocks of them, beside the rule.
TEST(IsDuplicate, BlockWhoseLongestLineIsEverywhereAgreesWithTheRule) {
  std::mt19937 random(13);
  const char* kinds[] = {"if·($feature_enabled)·{", "··if·($feature_enabled)·{", "run(1);",
                         "→run(2);", "}", "x·}", "if·($feature_enabled)·{·}", ""};
  auto lines = [&](std::size_t count, std::size_t kindCount) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
      s += T(kinds[random() % kindCount]) + (random() % 4 == 0 ? "\n" : "\r\n");
    }
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t kindCount = 3 + random() % 6;
    const std::string content = lines(random() % 400, kindCount);
    std::string block = lines(1 + random() % 4, kindCount);
    if (round % 2 == 0 && content.size() > 10) {
      // Mostly a block that the content holds only at its very end, or nearly.
      const std::size_t length = 1 + random() % std::min<std::size_t>(60, content.size() - 1);
      block = content.substr(content.size() - length);
    }
    const std::string normalBlock = NormalFormByTheRule(block);
    const std::string normalContent = NormalFormByTheRule(content);
    const bool expected = normalBlock.empty()
                              ? !normalContent.empty()
                              : normalContent.find(normalBlock) != std::string::npos;
    ASSERT_EQ(IsDuplicate(content, block), expected)
        << "round " << round << " block \"" << block << "\"";
  }
}

// A file that changes again and again is changed in place once it has room: it ends up as one
// changed each time from a fresh copy, with any number of anchors and either line end.
TEST(InsertAbove, RepeatedChangesInPlaceAgreeWithFreshOnes) {
  const struct {
    const char* content;
    const char* block;
  } cases[] = {
      {"a¶··MARK¶b¶MARK¶", "p¶q¶"},
      {"→MARK·MARK↵x↵··MARK", "p↵¶··¶q¶"},
      {"MARKMARK", "MARK·p¶"},  // each change finds the anchors of the copies before it
      {"··MARK↵", ""},
      // The block before a long indentation is shorter than it: the indentation is read where
      // it was moved to, not where that block now stands.
      {"MARK¶abcdefgh//MARK¶", "p¶q¶"},
  };
  for (const auto& c : cases) {
    TargetFileEntry entry = EntryOf(T(c.content));
    for (int round = 0; round < 6; ++round) {
      TargetFileEntry fresh = EntryOf(entry.content);
      InsertAbove(entry, T(c.block), "MARK");
      InsertAbove(fresh, T(c.block), "MARK");
      ASSERT_EQ(entry.content, fresh.content) << c.content << ", round " << round;
    }
    EXPECT_EQ(entry.OriginalContent(), T(c.content));
    EXPECT_EQ(entry.modCount, 6);
  }
}

// Contents of nearly equal lines make the checks around each place found too dear; the search
// then goes over the normal form, with the same answer.
TEST(IsDuplicate, ContentOfNearlyEqualLines) {
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "··a↵";
  std::string nearly;
  for (int i = 0; i < 100; ++i) nearly += "a¶";
  EXPECT_FALSE(IsDuplicate(T(lines), T(nearly + "b¶")));
  EXPECT_TRUE(IsDuplicate(T(lines + "a↵b↵"), T(nearly + "b¶")));
  EXPECT_TRUE(IsDuplicate(T(lines + "a↵b"), T(nearly + "b")));
  EXPECT_FALSE(IsDuplicate(T(lines + "a↵b"), T(nearly + "b¶")));
}

TEST(IsDuplicate, EntryKeepsItsNormalFormUntilItChanges) {
  // A tab inside a line: the normal form is made, and kept for this version of the content.
  TargetFileEntry entry = EntryOf(T("x→a↵MARK↵"));
  EXPECT_FALSE(IsDuplicate(entry, kBlock));
  EXPECT_EQ(entry.forms.normalForm, T("xa↵MARK↵"));
  EXPECT_EQ(entry.forms.normalFormOf, 0);
  InsertAbove(entry, kBlock, "MARK");
  // The insertion makes the kept form stale; the next test sees the block.
  EXPECT_TRUE(IsDuplicate(entry, kBlock));
  EXPECT_EQ(entry.forms.normalForm, T("xa↵p↵q↵MARK↵"));
  EXPECT_EQ(entry.forms.normalFormOf, 1);
  AppendAtEnd(entry, T("r¶"));
  EXPECT_TRUE(IsDuplicate(entry, T("MARK¶r¶")));
  EXPECT_TRUE(IsDuplicate(entry, T("xa¶p¶")));
}

TEST(IsDuplicate, EntryWithTabsOnlyAtLineEdgesIsSearchedAsItIs) {
  TargetFileEntry entry = EntryOf(T("a↵··MARK··↵"));
  EXPECT_FALSE(IsDuplicate(entry, kBlock));
  InsertAbove(entry, kBlock, "MARK");
  EXPECT_TRUE(IsDuplicate(entry, kBlock));
  EXPECT_TRUE(IsDuplicate(entry, T("q¶MARK¶")));
  // Tabs before and after the other characters of a line need no normal form either: the
  // spaces between tabs at its edges stay in its normal form.
  AppendAtEnd(entry, T("→r··→¶→·→s¶"));
  EXPECT_TRUE(IsDuplicate(entry, T("MARK¶r··→¶")));
  EXPECT_FALSE(IsDuplicate(entry, T("MARK¶r¶")));
  EXPECT_TRUE(IsDuplicate(entry, T("MARK¶r··→¶→·s¶")));
  EXPECT_FALSE(IsDuplicate(entry, T("MARK¶r··→¶s¶")));
  EXPECT_EQ(entry.forms.normalFormOf, -1);
  // A tab between the other characters of a line brings the normal form in.
  AppendAtEnd(entry, T("t→u¶"));
  EXPECT_TRUE(IsDuplicate(entry, T("·s¶tu¶")));
  EXPECT_EQ(entry.forms.normalFormOf, 3);
}

// The tab places that an insertion carries over to the new content are those that a pass over
// it finds, whatever the block, the anchor's line and the file's line ends.
TEST(IsDuplicate, TabPlacesCarriedOverAgreeWithAFreshLook) {
  const struct {
    const char* content;
    const char* block;
    const char* anchor;
  } cases[] = {
      {"→a↵→MARK↵", "p¶→q¶", "MARK"},       // tabs at the start stay there
      {"a↵→MARK↵", "p→q¶", "MARK"},         // the block brings a tab inside a line
      {"a↵x→MARK↵", "p¶", "MARK"},          // the indentation does
      {"→MARK·MARK↵", "p¶", "MARK"},        // a line cut between two anchors
      {"a↵··MARK→↵", "p", "MARK"},          // a block without a line end joins the anchor
      {"a·→MARK", "p→¶", "MARK"},           // no line end at all
      {"a→", "p¶", "EOF"},                  // appended to a last line without line end
      {"a↵", "→p→·q¶", "EOF"},
      {"a¶→b·→¶", "→p¶", "EOF"},
  };
  for (const auto& c : cases) {
    TargetFileEntry entry = EntryOf(T(c.content));
    EXPECT_FALSE(IsDuplicate(entry, T("zz¶")));  // learns the tab places
    if (std::string(c.anchor) == "EOF") {
      AppendAtEnd(entry, T(c.block));
    } else {
      InsertAbove(entry, T(c.block), c.anchor);
    }
    if (entry.forms.tabsOf == entry.modCount) {
      EXPECT_EQ(entry.forms.tabs, FindTabPlaces(entry.content)) << c.content << " " << c.block;
    }
  }
}

// Beside the rule over texts long enough for the 64-byte steps: lines of blanks, tabs at either
// edge, CR LF and LF, lone CRs, long and short lines, and in most texts one tab more put in
// anywhere, so that the one tab that decides stands at any place of a step.
TEST(FindTabPlaces, AgreesWithTheRuleOnLongTexts) {
  std::mt19937 random(17);
  int inside = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const std::size_t size = random() % 400;
    while (text.size() < size) {
      for (std::size_t i = random() % 4; i > 0; --i) text += " \t"[random() % 2];
      for (std::size_t i = random() % (round % 2 == 0 ? 90 : 12); i > 0; --i) {
        text += "ab \r"[random() % 4];
      }
      for (std::size_t i = random() % 3; i > 0; --i) text += " \t"[random() % 2];
      text += random() % 2 == 0 ? "\n" : "\r\n";
    }
    text.resize(size);
    if (round % 4 != 0 && !text.empty()) text.insert(random() % text.size(), "\t");
    const TabPlaces expected = TabPlacesByTheRule(text);
    inside += expected == TabPlaces::kInsideLines ? 1 : 0;
    ASSERT_EQ(FindTabPlaces(text), expected) << "round " << round;
  }
  EXPECT_GT(inside, 1000);
}

TEST(FindTabPlaces, Examples) {
  const struct {
    const char* text;
    TabPlaces places;
  } cases[] = {
      {"", TabPlaces::kNone},
      {"a·b¶", TabPlaces::kNone},
      {"→a¶→→b·→¶", TabPlaces::kLineEdges},
      {"→·→¶a", TabPlaces::kLineEdges},     // a blank line
      {"a→¶", TabPlaces::kLineEdges},       // the CR of the line end is no character
      {"a→␍·↵", TabPlaces::kInsideLines},   // a lone CR is one
      {"a→␍", TabPlaces::kInsideLines},
      {"→a→b", TabPlaces::kInsideLines},
      {"a¶b¶··c·→·d¶", TabPlaces::kInsideLines},
  };
  for (const auto& c : cases) EXPECT_EQ(FindTabPlaces(T(c.text)), c.places) << c.text;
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

// The rule written out line by line, beside the normal form as the program makes it, over
// texts long enough for its 64-byte steps: lines shorter and longer than its 32-byte moves,
// with and without tabs, CR LF and LF, lone CRs, and texts cut anywhere.
TEST(NormalizeLines, AgreesWithTheRuleOnLongTexts) {
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    const bool withTabs = round % 2 == 0;
    std::string text;
    const std::size_t size = random() % 700;
    while (text.size() < size) {
      const std::size_t length = random() % (round % 3 == 0 ? 80 : 36);
      for (std::size_t i = 0; i < length; ++i) {
        text += withTabs ? "ab  \t\r"[random() % 6] : "ab  \r"[random() % 5];
      }
      text += random() % 2 == 0 ? "\n" : "\r\n";
    }
    text.resize(size);
    ASSERT_EQ(NormalizeLines(text), NormalFormByTheRule(text)) << "round " << round;
  }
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
