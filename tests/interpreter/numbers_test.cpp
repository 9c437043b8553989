#include "interpreter/Numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "interpreter/RunLimits.h"

namespace {

TEST(Numbers, ParseDigitsTakesDigitsAloneAndRefusesWhatDoesNotFit) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"0", 0u},          {"42", 42u},         {"007", 7u},        {"4294967295", 4294967295u},
      {"4294967296", {}}, {"", {}},            {"+1", {}},         {"-1", {}},
      {" 1", {}},         {"1 ", {}},          {"1x", {}},         {"0x10", {}},
      {"\xd9\xa1", {}},  // an Arabic-Indic digit one is no digit here
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDigits<std::uint32_t>(c.text), c.value) << c.text;
  EXPECT_EQ(ParseDigits<std::uint32_t>("755", 8), 0755u);
  EXPECT_EQ(ParseDigits<std::uint32_t>("8", 8), std::nullopt);
}

TEST(Numbers, ParseLeadingDigitsSaysWhereTheDigitsEnd) {
  const DigitRun<std::uint64_t> sized = ParseLeadingDigits<std::uint64_t>("12K");
  EXPECT_EQ(sized.length, 2u);
  EXPECT_EQ(sized.value, 12u);
  const DigitRun<std::uint64_t> none = ParseLeadingDigits<std::uint64_t>("K12");
  EXPECT_EQ(none.length, 0u);
  EXPECT_EQ(none.value, std::nullopt);
  // Too large: every digit is taken, and no number comes of them.
  const DigitRun<std::uint64_t> huge = ParseLeadingDigits<std::uint64_t>("99999999999999999999G");
  EXPECT_EQ(huge.length, 20u);
  EXPECT_EQ(huge.value, std::nullopt);
}

// A limit's setting may have spaces around its digits, as the settings file is edited by hand;
// anything else is refused, so that a typing error is told rather than read as another limit.
TEST(Numbers, LengthLimitTakesDigitsWithSpacesAround) {
  const struct {
    const char* text;
    std::optional<std::size_t> limit;
  } cases[] = {
      {"30000", 30000u},
      {"  30000  ", 30000u},
      {"0", 0u},
      {"999999999999999999", 999999999999999999u},
      {"000000000000000001", 1u},
      {"9999999999999999999", {}},  // 19 digits are more than any file holds
      {"0000000000000000001", {}},
      {"+30000", {}},
      {"-1", {}},
      {"\t30000", {}},
      {"30 000", {}},
      {"30k", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLengthLimit(c.text), c.limit) << c.text;
}

}  // namespace
