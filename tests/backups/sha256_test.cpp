// The hash that backups record, against the published test vectors: a recovery compares it with
// hashes written by earlier versions, so it must be SHA-256 to the last digit.
#include "backups/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Sha256, MatchesTheStandardsVectors) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string("\0\r\n\xff", 4),  // bytes that are not text
       "d0585d080e1306012af277c93878dfdff7c00b3e8602893d8361bbcc6e8a791c"},
  };
  for (const auto& [bytes, hex] : cases) {
    EXPECT_EQ(Sha256Hex(bytes), hex) << bytes.size() << " bytes";
  }
}

TEST(Sha256, TwoTextsThatBeginAlikeHashAsEachAlone) {
  // Texts that part at each side of a block's end and of a page's, one inside the other, the
  // same, and apart from the first byte.
  std::string start;
  for (int i = 0; i < 20000; ++i) start += static_cast<char>('a' + i % 26);
  std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"", "abc"}, {"abc", ""}, {"abc", "abc"}, {"xbc", "abc"}, {start, start}};
  for (const std::size_t at : {1u, 63u, 64u, 65u, 127u, 128u, 4095u, 4096u, 4097u, 8192u,
                               19999u, 20000u}) {
    const std::string head = start.substr(0, at);
    cases.push_back({start, head + "ADDED\n" + start.substr(at)});
    cases.push_back({head, start});
    cases.push_back({start, head});
  }
  for (const auto& [first, second] : cases) {
    const auto [one, other] = Sha256HexOfBoth(first, second);
    EXPECT_EQ(one, Sha256Hex(first)) << first.size() << " and " << second.size() << " bytes";
    EXPECT_EQ(other, Sha256Hex(second)) << first.size() << " and " << second.size() << " bytes";
  }
}

}  // namespace
