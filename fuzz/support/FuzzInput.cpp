/*
 * Cuts one fuzz input at its separators, from left to right, into a fixed number of parts.
 */
#include "support/FuzzInput.h"

std::vector<std::string> SplitFuzzInput(const std::uint8_t* data, std::size_t size,
                                        std::size_t count) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() + 1 < count) {
    const std::size_t cut = input.find(kPartSeparator, start);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(input.substr(start, cut - start));
    start = cut + kPartSeparator.size();
  }
  parts.emplace_back(start <= input.size() ? input.substr(start) : std::string_view());
  // Pads with empty parts: for count 3, "a~~~~\nb" gives "a", "b" and "".
  parts.resize(count);
  return parts;
}
