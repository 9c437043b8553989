/*
 * Takes a file URL apart from the left, first scheme, then host, then escapes, and gives back the
 * input untouched as soon as a part does not fit a local path.
 */
#include "app/FileUrl.h"

#include <string_view>

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only text is folded to lower case, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string LocalPathOfFileUrl(const std::string& text) {
  constexpr std::string_view kScheme = "file://";
  if (!StartsWithNoCase(text, kScheme)) return text;
  std::string_view rest = std::string_view(text).substr(kScheme.size());
  // A drop may end the URL with a line break (text/uri-list).
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
  // Removes the host but leaves the slash, which is the first character of the path.
  if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (rest.empty() || rest.front() != '/') return text;  // another host: not a local path
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Both digits must lie within the text; a cut-off or malformed escape stays as written. "%20"
    // gives 2 * 16 + 0 = 32, a space.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      const int high = HexValue(rest[i + 1]);
      const int low = HexValue(rest[i + 2]);
      if (high >= 0 && low >= 0) {
        path += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    path += rest[i];
  }
  return path;
}
