#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// What separates the parts of one fuzz input; the dictionaries name it, so that the fuzzer
/// finds it early.
inline constexpr std::string_view kPartSeparator = "~~~~\n";

/// The input cut at every kPartSeparator into exactly `count` parts: missing parts are empty,
/// and everything after the last cut belongs to the last part.
std::vector<std::string> SplitFuzzInput(const std::uint8_t* data, std::size_t size,
                                        std::size_t count);

/// Answers taken one byte after another from a text; 0 once it is used up.
class AnswerBytes {
 public:
  explicit AnswerBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint8_t Next() {
    return next_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[next_++]) : 0;
  }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};
