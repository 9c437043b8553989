#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "search/TextSearch.h"

namespace {

TEST(TextSearcher, FindsWhatStringFindFinds) {
  // Two-letter texts exercise every fallback of the search.
  std::mt19937 random(7);
  auto text = [&](std::size_t size) {
    std::string s;
    for (std::size_t i = 0; i < size; ++i) s += "ab"[random() % 2];
    return s;
  };
  for (int round = 0; round < 2000; ++round) {
    const std::string pattern = text(1 + random() % 6);
    const std::string haystack = text(random() % 40);
    const TextSearcher searcher(pattern);
    for (std::size_t from = 0; from <= haystack.size(); ++from) {
      ASSERT_EQ(searcher.Find(haystack, from), haystack.find(pattern, from))
          << pattern << " in " << haystack << " from " << from;
    }
  }
}

// Texts long enough for the vector loop: hits on either side of its 64-position steps and in
// the tail it leaves to memmem, patterns longer than a step, and two-letter texts whose first
// and last characters match so often that the search hands over to memmem part way.
TEST(TextSearcher, FindsWhatStringFindFindsInLongTexts) {
  std::mt19937 random(11);
  auto text = [&](std::size_t size, const char* letters, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < size; ++i) s += letters[random() % count];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    const bool dense = round % 2 == 0;
    const std::size_t size = 3000 + random() % 3000;
    const std::string haystack = dense ? text(size, "ab", 2) : text(size, "abcdefgh\xe9\n", 10);
    const std::size_t length = 2 + random() % (round % 3 == 0 ? 300 : 20);
    // Half the patterns are taken from the text, so that most searches end in a hit.
    const std::string pattern = round % 4 < 2
                                    ? haystack.substr(random() % (haystack.size() - length), length)
                                    : text(length, "ab", 2);
    const TextSearcher searcher(pattern);
    for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{63},
                                   haystack.size() / 2, haystack.size() - length}) {
      ASSERT_EQ(searcher.Find(haystack, from), haystack.find(pattern, from))
          << "round " << round << ", pattern of " << length << " from " << from;
    }
  }
}

TEST(TextSearcher, HitsAtTheEdgesOfALongText) {
  const std::string filler(1000, '.');
  struct Case {
    std::string text;
    std::string pattern;
    std::size_t expected;
  };
  const std::string longPattern = "<" + std::string(100, 'x') + ">";
  const Case cases[] = {
      {"ab" + filler, "ab", 0},
      {filler + "ab", "ab", 1000},
      {filler.substr(0, 63) + "abc" + filler, "abc", 63},
      {filler + longPattern, longPattern, 1000},
      {filler.substr(0, 10) + longPattern + filler, longPattern, 10},
      {filler + "\xff\x80", "\xff\x80", 1000},
      {filler + "ab", "abc", TextSearcher::npos},
      // Every position a candidate, and the pattern only at the very end.
      {std::string(20000, 'a') + "b", std::string(300, 'a') + "b", 20000 - 300},
      {std::string(20000, 'a'), std::string(100, 'a') + "b" + std::string(100, 'a'),
       TextSearcher::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextSearcher(c.pattern).Find(c.text), c.expected) << c.pattern.substr(0, 20);
  }
}

TEST(TextSearcher, BytesOutsideAsciiAndNul) {
  const std::string text("a\0\xe9\xff\r\n", 6);
  EXPECT_EQ(TextSearcher(std::string("\0\xe9", 2)).Find(text), 1u);
  EXPECT_EQ(TextSearcher("\xff\r\n").Find(text), 3u);
  EXPECT_EQ(TextSearcher("\n\n").Find(text), TextSearcher::npos);
}

TEST(TextSearcher, RefusesAnEmptyPattern) {
  EXPECT_THROW(TextSearcher(""), std::invalid_argument);
}

}  // namespace
