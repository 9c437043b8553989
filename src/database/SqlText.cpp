#include "database/SqlText.h"

#include "database/Database.h"
#include "interpreter/Blanks.h"
#include "interpreter/ScriptError.h"

namespace {

// The lexical variations between the SQL dialects reached through this layer.
struct SqlDialect {
  bool backslashEscapes = false;  // '\' escapes the next character in a literal (MySQL, E'')
  bool dollarQuotes = false;      // $tag$ ... $tag$ literals (PostgreSQL)
  bool hashComments = false;      // "#" starts a comment to the end of the line (MySQL)
  bool nestedComments = false;    // "/*" inside a comment opens another level (PostgreSQL)
  bool bracketNames = false;      // [name] (SQL Server, Jet, SQLite)
  bool backtickNames = false;     // `name` (MySQL, SQLite)
  bool dashCommentNeedsBlank = false;  // "--" starts a comment only before a blank (MySQL)
};
constexpr int kDialectFlags = 7;

SqlDialect DialectOf(int mask) {
  SqlDialect d;
  d.backslashEscapes = (mask & 1) != 0;
  d.dollarQuotes = (mask & 2) != 0;
  d.hashComments = (mask & 4) != 0;
  d.nestedComments = (mask & 8) != 0;
  d.bracketNames = (mask & 16) != 0;
  d.backtickNames = (mask & 32) != 0;
  d.dashCommentNeedsBlank = (mask & 64) != 0;
  return d;
}

bool IsNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c >= 0x80;
}

// The end of a quoted run that opens at `i` with `open` and closes with `close` (doubled: one
// character); npos when it is never closed.
std::size_t SkipQuoted(std::string_view s, std::size_t i, char close, bool backslash) {
  for (std::size_t j = i + 1; j < s.size(); ++j) {
    if (backslash && s[j] == '\\') {
      ++j;
    } else if (s[j] == close) {
      if (j + 1 < s.size() && s[j + 1] == close) {
        ++j;
      } else {
        return j + 1;
      }
    }
  }
  return std::string_view::npos;
}

// The tag of a dollar quote opening at `i` ("$$" or "$tag$"), or npos when none opens there.
std::size_t DollarTagLength(std::string_view s, std::size_t i) {
  if (i > 0 && (IsNameChar(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '$')) {
    return std::string_view::npos;  // part of a name such as a$b
  }
  std::size_t j = i + 1;
  if (j < s.size() && s[j] >= '0' && s[j] <= '9') return std::string_view::npos;  // $1
  while (j < s.size() && IsNameChar(static_cast<unsigned char>(s[j]))) ++j;
  if (j < s.size() && s[j] == '$') return j + 1 - i;
  return std::string_view::npos;
}

// The position just after the first statement separator as the dialect reads the text, or npos.
std::size_t FindSeparator(std::string_view s, const SqlDialect& d) {
  constexpr std::size_t npos = std::string_view::npos;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    const char afterNext = i + 2 < s.size() ? s[i + 2] : '\0';
    std::size_t end = i + 1;
    if (c == ';') {
      return i + 1;
    } else if (c == '\'' || c == '"') {
      end = SkipQuoted(s, i, c, d.backslashEscapes);
    } else if (c == '`' && d.backtickNames) {
      end = SkipQuoted(s, i, '`', false);
    } else if (c == '[' && d.bracketNames) {
      end = SkipQuoted(s, i, ']', false);
    } else if ((c == '-' && next == '-' &&
                (!d.dashCommentNeedsBlank || afterNext == '\0' || IsCWhiteSpace(afterNext))) ||
               (c == '#' && d.hashComments)) {
      end = s.find('\n', i);
    } else if (c == '/' && next == '*') {
      int depth = 1;
      std::size_t j = i + 2;
      end = npos;
      while (j + 1 < s.size()) {
        if (s[j] == '*' && s[j + 1] == '/') {
          j += 2;
          if (--depth == 0) {
            end = j;
            break;
          }
        } else if (d.nestedComments && s[j] == '/' && s[j + 1] == '*') {
          j += 2;
          ++depth;
        } else {
          ++j;
        }
      }
    } else if (c == '$' && d.dollarQuotes) {
      const std::size_t tagLength = DollarTagLength(s, i);
      if (tagLength != npos) {
        const std::size_t close = s.find(s.substr(i, tagLength), i + tagLength);
        end = close == npos ? npos : close + tagLength;
      }
    }
    if (end == npos) return npos;  // the rest of the text is a literal or a comment
    i = end;
  }
  return npos;
}

}  // namespace

bool HoldsOneStatement(std::string_view sql) {
  for (int mask = 0; mask < (1 << kDialectFlags); ++mask) {
    const std::size_t after = FindSeparator(sql, DialectOf(mask));
    if (after == std::string_view::npos) continue;
    for (std::size_t i = after; i < sql.size(); ++i) {
      if (!IsCWhiteSpace(sql[i])) return false;
    }
  }
  return true;
}

void CheckSingleStatement(const std::string& sql) {
  if (sql.find('\0') != std::string::npos) {
    throw PlatformError("Database", "The SQL text holds a NUL character", kDbFailureCode);
  }
  if (!HoldsOneStatement(sql)) {
    throw PlatformError("Database",
                        "The SQL text holds more than one statement; only one is executed at a "
                        "time",
                        kDbFailureCode);
  }
}
