// The one way manifests and the store's index write a field: every byte comes back, no field
// holds a line break or a tab, and a broken escape is refused rather than read as some byte.
#include <gtest/gtest.h>

#include <string>

#include "backups/EscapedField.h"

namespace {

TEST(EscapedField, EveryByteComesBackAndNoSeparatorStays) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  for (const std::string& text :
       {std::string(), all, std::string("a\\b"), std::string("x\n+++ b\tc\r"),
        std::string("\\x41"), std::string("Pr\xc3\xbc" "fung")}) {
    const std::string written = EscapeField(text);
    EXPECT_EQ(written.find_first_of("\n\r\t"), std::string::npos) << written;
    std::string read;
    ASSERT_TRUE(UnescapeField(written, read)) << written;
    EXPECT_EQ(read, text);
  }
}

TEST(EscapedField, ReadsBothFormsOfTheBackslashAndRefusesBrokenEscapes) {
  struct Case {
    const char* written;
    bool readable;
    const char* read;
  };
  const Case cases[] = {
      {"a\\\\b", true, "a\\b"},     {"a\\x5cb", true, "a\\b"},   {"\\x0a", true, "\n"},
      {"\\x", false, ""},           {"\\x4", false, ""},         {"\\xzz", false, ""},
      {"\\x4g", false, ""},         {"end\\", false, ""},        {"\\n", false, ""},
  };
  for (const Case& c : cases) {
    std::string read;
    EXPECT_EQ(UnescapeField(c.written, read), c.readable) << c.written;
    if (c.readable) {
      EXPECT_EQ(read, c.read) << c.written;
    }
  }
}

}  // namespace
