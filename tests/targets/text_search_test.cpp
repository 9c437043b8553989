#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "targets/TextSearch.h"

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
