/*
 * Writes any bytes as text free of control bytes, and reads them back. EscapeField has one
 * spelling for each string; UnescapeField reverses it and also takes \x escapes of bytes the
 * writer leaves plain.
 */
#include "backups/EscapedField.h"

#include <charconv>
#include <optional>

namespace {

// The byte that two hexadecimal digits at `at` stand for, as EscapeField writes it.
std::optional<char> HexByte(const std::string& text, std::size_t at) {
  if (at + 2 > text.size()) return std::nullopt;
  unsigned value = 0;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + 2, value, 16);
  // from_chars stops at the first non-digit: "4g" gives 4 with `end` one short, and is refused.
  if (error != std::errc{} || end != first + 2) return std::nullopt;
  return static_cast<char>(value);
}

}  // namespace

std::string EscapeField(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, or bytes from 0x80 up could be negative and count as control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

bool UnescapeField(const std::string& text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (const auto byte = text.compare(i + 1, 1, "x") == 0 ? HexByte(text, i + 2)
                                                                  : std::nullopt) {
      out += *byte;
      // With the loop's own step this passes all four characters of "\x09".
      i += 3;
    } else {
      // A lone backslash at the end also lands here; `out` keeps what was read before it.
      return false;
    }
  }
  return true;
}
