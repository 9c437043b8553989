#include "targets/UnifiedDiff.h"

#include <dtl/dtl.hpp>
#include <vector>

#include "interpreter/TextLines.h"

namespace {

// One line of a target file with its line end, so that lines differing only in their line end
// (LF against CR LF, or none at the end of the file) count as different lines.
struct DiffLine {
  std::string_view text;  // the characters and the line end
  bool terminated = true;

  bool operator==(const DiffLine&) const = default;
};

std::vector<DiffLine> DiffLines(std::string_view text) {
  std::vector<DiffLine> lines;
  LineSplitter splitter(text);
  for (TextLine line; splitter.Next(line);) {
    if (IsEmptyTail(line)) break;
    const std::size_t start = static_cast<std::size_t>(line.text.data() - text.data());
    lines.push_back(
        DiffLine{text.substr(start, line.text.size() + line.end.size()), !line.end.empty()});
  }
  return lines;
}

// A hunk range as diff -u writes it: the count only when it is not 1, and an empty range
// named by the line before it.
std::string Range(long long start, long long count) {
  if (count == 0) return std::to_string(start - 1) + ",0";
  if (count == 1) return std::to_string(start);
  return std::to_string(start) + "," + std::to_string(count);
}

// Whether `name` is UTF-8 without a control character, which a person reads as it stands.
bool ReadableAsItStands(const std::string& name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7f) return false;
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
    if (length == 0 || byte > 0xf4 || i + length > name.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A name as git writes it in a patch: as it is, or, when it holds a control character, a double
// quote, a backslash or a byte above 0x7E, in double quotes with C escapes, which GNU patch and
// git apply both read. Unquoted, a line break in a name would start a line of the patch.
std::string QuotedName(const std::string& name) {
  bool plain = true;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    plain = plain && byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
  }
  if (plain) return name;
  std::string out = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\v': out += "\\v"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte < 0x20 || byte >= 0x7f) {
          out += '\\';
          out += static_cast<char>('0' + (byte >> 6));
          out += static_cast<char>('0' + ((byte >> 3) & 7));
          out += static_cast<char>('0' + (byte & 7));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string PatchPath(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string_view part : parts) {
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}

std::string UnifiedDiff(std::string_view name, std::string_view oldText, std::string_view newText,
                        bool created, DiffNames names) {
  using Diff = dtl::Diff<DiffLine, std::vector<DiffLine>>;
  Diff diff(DiffLines(oldText), DiffLines(newText));
  diff.compose();
  diff.composeUnifiedHunks();
  const auto hunks = diff.getUniHunks();
  if (hunks.empty()) return "";

  const std::string path = PatchPath(name);
  const bool asText = names == DiffNames::kAsText && ReadableAsItStands(path);
  const auto written = [asText](const std::string& header) {
    return asText ? header : QuotedName(header);
  };
  const std::string before = created ? "/dev/null" : written("a/" + path);
  const std::string after = written("b/" + path);
  // GNU patch ends an unquoted name at the first blank unless a tab follows the name, as the
  // time stamp of diff -u does.
  const char* nameEnd = after.front() != '"' && path.find(' ') != std::string::npos ? "\t\n" : "\n";
  std::string out = "--- " + before + (created ? "\n" : nameEnd) + "+++ " + after + nameEnd;
  const auto line = [&out](char mark, const DiffLine& l) {
    out += mark;
    out += l.text;
    if (!l.terminated) out += "\n\\ No newline at end of file\n";
  };
  for (const auto& hunk : hunks) {
    out += "@@ -" + Range(hunk.a, hunk.b) + " +" + Range(hunk.c, hunk.d) + " @@\n";
    for (const auto& e : hunk.common[0]) line(' ', e.first);
    for (const auto& e : hunk.change) {
      const char mark = e.second.type == dtl::SES_ADD      ? '+'
                        : e.second.type == dtl::SES_DELETE ? '-'
                                                           : ' ';
      line(mark, e.first);
    }
    for (const auto& e : hunk.common[1]) line(' ', e.first);
  }
  return out;
}
