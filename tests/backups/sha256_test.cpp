// The hash that backups record, against the published test vectors: a recovery compares it with
// hashes written by earlier versions, so it must be SHA-256 to the last digit.
#include "backups/Sha256.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
