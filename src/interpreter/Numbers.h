#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

// Whole numbers read from text (settings, manifests, answers, column types). Each reader says
// what it allows around the digits; the digits themselves are read here, with std::from_chars:
// no locale, no sign, no blank, and a number too large for its type is told apart from one
// that fits.

/// The digits at the start of a text.
template <std::unsigned_integral T>
struct DigitRun {
  std::size_t length = 0;  // how many digits there are; 0 when the text starts with none
  std::optional<T> value;  // their number; nullopt when there are none or T cannot hold it
};

/// The digits of `base` at the start of `text` and their number.
template <std::unsigned_integral T>
DigitRun<T> ParseLeadingDigits(std::string_view text, int base = 10) {
  T value{};
  const char* const begin = text.data();
  const auto [end, failure] = std::from_chars(begin, begin + text.size(), value, base);
  DigitRun<T> run;
  if (failure == std::errc::invalid_argument) return run;
  run.length = static_cast<std::size_t>(end - begin);
  if (failure == std::errc{}) run.value = value;
  return run;
}

/// The whole text as a number of `base`: digits only, at least one, nothing before or after
/// them; nullopt for anything else and for a number that T cannot hold.
template <std::unsigned_integral T>
std::optional<T> ParseDigits(std::string_view text, int base = 10) {
  const DigitRun<T> run = ParseLeadingDigits<T>(text, base);
  if (run.length != text.size()) return std::nullopt;
  return run.value;
}
