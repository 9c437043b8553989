// Taking a run's changes back out of a file that was edited since: what was edited elsewhere
// stays, an edit inside a change or the lines around it is a conflict that changes nothing, and
// line ends (CR LF, none at the end) count as part of their lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backups/TextHunks.h"

namespace {

std::string Numbered(int from, int to, const char* end = "\n") {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + end;
  return text;
}

// `text` with `block` put in before the first `find` (at the end for "").
std::string With(const std::string& text, const std::string& find, const std::string& block) {
  const std::size_t at = find.empty() ? text.size() : text.find(find);
  EXPECT_NE(at, std::string::npos) << find;
  return text.substr(0, at) + block + text.substr(at);
}

std::string Replaced(std::string text, const std::string& find, const std::string& by) {
  const std::size_t at = text.find(find);
  EXPECT_NE(at, std::string::npos) << find;
  return text.replace(at, find.size(), by);
}

TEST(TextHunks, AChangeTakenBackOutOfALaterVersionKeepsWhatWasEditedSince) {
  const std::string old = Numbered(1, 40);
  struct Case {
    const char* name;
    std::string after;         // the text as the run left it
    std::string today;         // as it is now
    std::string expected;      // with the run's changes taken out; "" with a conflict
    std::size_t conflictLine;  // 0: none
  };
  const std::string run = With(With(old, "line 10\n", "block A\n"), "line 30\n", "block B\n");
  const std::vector<Case> cases = {
      {"unchanged since", run, run, old, 0},
      {"lines added above both blocks", run, With(run, "line 2\n", "mine 1\nmine 2\n"),
       With(old, "line 2\n", "mine 1\nmine 2\n"), 0},
      {"lines taken out between the blocks", run, Replaced(run, "line 20\nline 21\n", ""),
       Replaced(old, "line 20\nline 21\n", ""), 0},
      {"a line edited below both", run, Replaced(run, "line 39\n", "mine\n"),
       Replaced(old, "line 39\n", "mine\n"), 0},
      {"a line added right beside the context", run, With(run, "line 26\n", "mine\n"),
       With(old, "line 26\n", "mine\n"), 0},
      {"a block moved down by edits far above", run, With(run, "line 1\n", Numbered(100, 160)),
       With(old, "line 1\n", Numbered(100, 160)), 0},
      {"the line above a block edited", run, Replaced(run, "line 29\n", "mine\n"), "", 31},
      {"the line below a block edited", run, Replaced(run, "line 30\n", "mine\n"), "", 31},
      {"the block itself edited", run, Replaced(run, "block B\n", "block b\n"), "", 31},
      {"a line put into the block", run, With(run, "block A\n", "mine\n"), "", 10},
      {"the block taken out by hand", run, Replaced(run, "block A\n", ""), "", 10},
      {"the context's line end changed", run, Replaced(run, "line 8\n", "line 8\r\n"), "", 10},
      {"a file that lost its last line end", old + "block\n", old + "block", "", 41},
  };
  for (const Case& c : cases) {
    const std::vector<TextHunk> hunks = MakeHunks(old, c.after);
    const TakeBack back = TakeBackHunks(c.today, hunks);
    if (c.conflictLine == 0) {
      EXPECT_FALSE(back.conflictLine) << c.name;
      EXPECT_EQ(back.text, c.expected) << c.name;
    } else {
      EXPECT_EQ(back.conflictLine, c.conflictLine) << c.name;
      EXPECT_EQ(back.text, c.today) << c.name << ": a conflict changes nothing";
    }
  }
}

TEST(TextHunks, LineEndsAndTheEndOfTheFileArePartOfTheLines) {
  struct Case {
    const char* name;
    std::string old;
    std::string after;
    std::string today;
    std::string expected;  // "" with a conflict
  };
  const std::string crlf = Numbered(1, 9, "\r\n");
  const std::vector<Case> cases = {
      {"CR LF lines", crlf, With(crlf, "line 5\r\n", "x\r\ny\r\n"),
       With(With(crlf, "line 5\r\n", "x\r\ny\r\n"), "line 1\r\n", "mine\r\n"),
       With(crlf, "line 1\r\n", "mine\r\n")},
      {"a CR LF file that became LF", crlf, With(crlf, "line 5\r\n", "x\r\n"),
       Numbered(1, 4) + "x\n" + Numbered(5, 9), ""},
      {"a last line without line end that got one", "a\nb", "a\nb\nx\n", "mine\na\nb\nx\n",
       "mine\na\nb"},
      {"and text after it since", "a\nb", "a\nb\nx\n", "a\nb\nx\nmine\n", ""},
      {"a block at the start", "a\nb\nc\nd\ne\n", "x\na\nb\nc\nd\ne\n", "x\na\nb\nc\nd\ne\nf\n",
       "a\nb\nc\nd\ne\nf\n"},
      {"a file that was empty", "", "x\ny\n", "x\ny\n", ""},
      {"lines taken out come back", "a\nb\nc\nd\n", "a\nd\n", "top\na\nd\n", "top\na\nb\nc\nd\n"},
      {"a line changed in its middle", "a\nb\nc\n", "a\nB\nc\n", "a\nB\nc\nd\n", "a\nb\nc\nd\n"},
  };
  for (const Case& c : cases) {
    const TakeBack back = TakeBackHunks(c.today, MakeHunks(c.old, c.after));
    if (c.expected.empty() && !c.old.empty()) {
      EXPECT_TRUE(back.conflictLine) << c.name;
      EXPECT_EQ(back.text, c.today) << c.name;
    } else {
      EXPECT_FALSE(back.conflictLine) << c.name;
      EXPECT_EQ(back.text, c.expected) << c.name;
    }
  }
}

TEST(TextHunks, TheSameBlockInManyPlacesIsTakenOutOfEachAtItsOwnPlace) {
  // The same block above every "}" line: every hunk's lines occur more than once, so each must
  // be found where it moved to, not at the first place that looks like it.
  const std::string top = "  1;\n  2;\n  3;\n";
  const std::string bottom = "  4;\n  5;\n  6;\n  7;\n";
  std::string old;
  for (int i = 0; i < 30; ++i) old += "f" + std::to_string(i % 3) + "() {\n" + top + bottom + "}\n";
  std::string after;
  std::string today = "// added since\n// and more\n";
  std::string expected = today;
  for (int i = 0; i < 30; ++i) {
    const std::string head = "f" + std::to_string(i % 3) + "() {\n" + top;
    // Edited since in the middle of a body, away from every hunk's lines.
    const std::string mine = i == 14 ? "// in the middle\n" : "";
    after += head + bottom + "  log();\n}\n";
    today += head + mine + bottom + "  log();\n}\n";
    expected += head + mine + bottom + "}\n";
  }
  const std::vector<TextHunk> hunks = MakeHunks(old, after);
  EXPECT_EQ(hunks.size(), 30u);
  const TakeBack back = TakeBackHunks(today, hunks);
  EXPECT_FALSE(back.conflictLine);
  EXPECT_EQ(back.text, expected);
}

TEST(TextHunks, TwoLikeHunksAreFoundInTheirOrderOrNotAtAll) {
  // The same block in the middle of two like halves: both hunks hold the same lines.
  const std::string half = Numbered(1, 4) + "block\n" + Numbered(5, 8);
  const std::string old = Numbered(1, 8) + Numbered(1, 8);
  const std::vector<TextHunk> hunks = MakeHunks(old, half + half);
  ASSERT_EQ(hunks.size(), 2u);
  // The second block was taken out by hand: the second hunk is nowhere below the first, and
  // the first's place is no place for it.
  const TakeBack back = TakeBackHunks(half + Numbered(1, 8), hunks);
  EXPECT_TRUE(back.conflictLine) << back.text;
}

TEST(TextHunks, NearbyChangesShareAHunkThatHoldsTheLinesAroundThem) {
  const std::string old = Numbered(1, 20);
  const std::string after = With(With(old, "line 5\n", "x\n"), "line 11\n", "y\n");
  const std::vector<TextHunk> hunks = MakeHunks(old, after);
  ASSERT_EQ(hunks.size(), 1u);  // six unchanged lines between: the context of both
  EXPECT_EQ(hunks[0].newLine, 1u);
  EXPECT_EQ(hunks[0].lines.front(), (HunkLine{HunkLine::kContext, "line 2\n"}));
  EXPECT_EQ(hunks[0].lines.back(), (HunkLine{HunkLine::kContext, "line 13\n"}));
  EXPECT_EQ(hunks[0].lines.size(), 3u + 1 + 6 + 1 + 3);
  const std::string apart = With(With(old, "line 5\n", "x\n"), "line 12\n", "y\n");
  EXPECT_EQ(MakeHunks(old, apart).size(), 2u);
  EXPECT_TRUE(MakeHunks(old, old).empty());
}

TEST(TextHunks, RandomRunsAndLaterEditsElsewhereComeBackToTheOriginalWithTheEdits) {
  std::mt19937 random(23);
  const std::vector<std::string> pool = {"{\n", "}\n", "  x = 1;\n", "\n", "a\r\n", "b"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) lines.push_back(pool[random() % (pool.size() - 1)]);
    // The run puts blocks in and takes lines out.
    std::vector<std::string> after = lines;
    for (int k = static_cast<int>(random() % 4); k >= 0; --k) {
      const std::size_t at = random() % (after.size() + 1);
      if (random() % 3 == 0 && at < after.size()) {
        after.erase(after.begin() + static_cast<long>(at));
      } else {
        after.insert(after.begin() + static_cast<long>(at), "block " + std::to_string(k) + "\n");
      }
    }
    std::string old;
    std::string run;
    for (const std::string& l : lines) old += l;
    for (const std::string& l : after) run += l;
    if (random() % 4 == 0) {
      old += "b";
      run += "b";
    }
    const std::vector<TextHunk> hunks = MakeHunks(old, run);
    const TakeBack back = TakeBackHunks(run, hunks);
    ASSERT_FALSE(back.conflictLine) << round;
    ASSERT_EQ(back.text, old) << round;
    // Lines added at the top since: the same, below them.
    const TakeBack later = TakeBackHunks("top 1\ntop 2\n" + run, hunks);
    ASSERT_FALSE(later.conflictLine) << round;
    ASSERT_EQ(later.text, "top 1\ntop 2\n" + old) << round;
  }
}

TEST(TextHunks, EditsOfSingleBytesAmongLineEndsComeBackByteForByte) {
  // Few letters, CRs and LFs: edits land beside, inside and across line ends, so that the
  // shared start and end of the two texts must be cut at whole lines of both.
  std::mt19937 random(6);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\n'};
  for (int round = 0; round < 2000; ++round) {
    std::string old;
    for (int i = static_cast<int>(random() % 30); i > 0; --i) old += alphabet[random() % 5];
    std::string now = old;
    for (int k = static_cast<int>(random() % 3); k >= 0; --k) {
      const std::size_t at = random() % (now.size() + 1);
      if (random() % 2 == 0 && at < now.size()) {
        now.erase(at, 1);
      } else {
        now.insert(at, 1, alphabet[random() % 5]);
      }
    }
    const TakeBack back = TakeBackHunks(now, MakeHunks(old, now));
    ASSERT_FALSE(back.conflictLine) << round;
    ASSERT_EQ(back.text, old) << round;
  }
}

}  // namespace
