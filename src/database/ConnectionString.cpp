/*
 * Parses connection strings, chooses the engine they lead to and blanks secrets out of texts.
 * ParseConnStr makes one forward pass and yields parts with their positions in the text.
 * ResolveConnStr decides by the keys of those parts and uses the positions to cut a provider out
 * of the original string, so the remaining text keeps its spelling and quoting. A malformed string
 * is reported by the number of the part, not by its text. HideSecrets stands apart and works on
 * whatever text and secrets its caller hands over.
 */
#include "database/ConnectionString.h"

#include <algorithm>

#include "database/Database.h"
#include "interpreter/Blanks.h"
#include "interpreter/ScriptError.h"

namespace {

std::string_view Trim(std::string_view text) { return TrimWhere(text, IsSpaceTabOrLineBreak); }

[[noreturn]] void RaiseMalformed(const std::string& reason) {
  throw PlatformError("Database", "The connection string is not well formed: " + reason,
                      kDbFailureCode);
}

[[noreturn]] void RaiseDbFailure(const std::string& description) {
  throw PlatformError("Database", description, kDbFailureCode);
}

// Reads a value that starts with an opening mark at `i` up to its closing mark, a doubled
// closing mark standing for one; returns the position after the closing mark.
std::size_t ReadEnclosed(std::string_view text, std::size_t i, char close, std::string& value,
                         int partNo) {
  ++i;
  for (;;) {
    if (i >= text.size()) {
      RaiseMalformed("the quoted value of part " + std::to_string(partNo) + " is not closed");
    }
    if (text[i] == close) {
      // With a double quote as the mark, "a""b" gives a"b; in braces, {a}}b} gives a}b. An opening
      // brace inside the value is an ordinary character.
      if (i + 1 < text.size() && text[i + 1] == close) {
        value += close;
        i += 2;
        continue;
      }
      return i + 1;
    }
    value += text[i++];
  }
}

// The key must already be in lower case. The substring test also catches longer names such as "jet
// oledb:database password".
bool IsPasswordKey(const std::string& lowerKey) {
  return lowerKey == "pwd" || lowerKey.find("password") != std::string::npos;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Bytes outside A to Z, those of UTF-8 sequences included, stay as they are whatever the
    // locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::vector<ConnStrPart> ParseConnStr(std::string_view text) {
  std::vector<ConnStrPart> parts;
  std::size_t i = 0;
  int partNo = 0;
  while (i < text.size()) {
    // Taken before the blanks are skipped, so that cutting a part out takes its leading blanks
    // along: in "a=1; b=2" the parts cover 0 to 4 and 4 to 8.
    const std::size_t begin = i;
    while (i < text.size() && IsSpaceTabOrLineBreak(text[i])) ++i;
    if (i >= text.size()) break;
    if (text[i] == ';') {
      ++i;
      continue;
    }
    // Empty parts are not counted, so in ";;a" the part without "=" is reported as part 1.
    ++partNo;
    ConnStrPart part;
    part.begin = begin;

    // A key holds "=" only doubled.
    std::string key;
    for (;;) {
      if (i >= text.size() || text[i] == ';') {
        RaiseMalformed("part " + std::to_string(partNo) + " has no \"=\"");
      }
      if (text[i] == '=') {
        // "a==b=c" is read as the key a=b with the value c.
        if (i + 1 < text.size() && text[i + 1] == '=') {
          key += '=';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      key += text[i++];
    }
    part.key = std::string(Trim(key));
    if (part.key.empty()) RaiseMalformed("part " + std::to_string(partNo) + " has no name");

    while (i < text.size() && IsSpaceOrTab(text[i])) ++i;
    part.valueBegin = i;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'' || text[i] == '{')) {
      const char close = text[i] == '{' ? '}' : text[i];
      i = ReadEnclosed(text, i, close, part.value, partNo);
      part.valueEnd = i;
      while (i < text.size() && IsSpaceTabOrLineBreak(text[i])) ++i;
      if (i < text.size() && text[i] != ';') {
        RaiseMalformed("text follows the quoted value of part " + std::to_string(partNo));
      }
    } else {
      // Without a further ";" the value runs to the end of the text. A quote that is not the first
      // character of the value has no special meaning here.
      const std::size_t semicolon = std::min(text.find(';', i), text.size());
      const std::string_view value = Trim(text.substr(i, semicolon - i));
      part.value = std::string(value);
      part.valueEnd = i + value.size();
      i = semicolon;
    }
    if (i < text.size()) ++i;  // the ";"
    part.end = i;
    parts.push_back(std::move(part));
  }
  return parts;
}

DbTarget ResolveConnStr(const std::string& connStr) {
  // The provider and dataSource pointers below point into this vector, so it must stay alive and
  // unchanged until the function returns.
  const std::vector<ConnStrPart> parts = ParseConnStr(connStr);

  DbTarget target;
  const ConnStrPart* provider = nullptr;
  const ConnStrPart* dataSource = nullptr;
  bool namesOdbcSource = false;
  for (const ConnStrPart& part : parts) {
    const std::string key = AsciiLower(part.key);
    if (key == "provider") {
      // When a key is repeated, the last one counts.
      provider = &part;
    } else if (key == "data source") {
      dataSource = &part;
    } else if (key == "driver" || key == "dsn" || key == "filedsn") {
      namesOdbcSource = true;
    }
    if (IsPasswordKey(key) && !part.value.empty()) target.secrets.push_back(part.value);
  }

  if (provider == nullptr) {
    if (!namesOdbcSource) {
      RaiseDbFailure(
          "The connection string names neither a provider nor an ODBC driver or data source "
          "(Driver=, DSN=)");
    }
    target.engine = DbEngine::kOdbc;
    target.odbcConnStr = connStr;
    return target;
  }

  // The rfind calls with position 0 test for a prefix, so any version behind
  // "microsoft.ace.oledb." is accepted.
  const std::string name = AsciiLower(provider->value);
  if (name == "microsoft.jet.oledb.4.0" || name.rfind("microsoft.ace.oledb.", 0) == 0) {
    if (dataSource == nullptr || dataSource->value.empty()) {
      RaiseDbFailure("The connection string names no Data Source");
    }
    target.engine = DbEngine::kSqlite;
    target.dataSource = dataSource->value;
    return target;
  }
  if (name == "msdasql" || name.rfind("msdasql.", 0) == 0) {
    if (!namesOdbcSource) {
      RaiseDbFailure("The connection string names no ODBC driver or data source (Driver=, DSN=)");
    }
    // The provider only says "ODBC"; the driver manager must not see it.
    target.engine = DbEngine::kOdbc;
    // The part's range includes its ";", so "Provider=MSDASQL;DSN=x" leaves "DSN=x".
    target.odbcConnStr = connStr.substr(0, provider->begin) + connStr.substr(provider->end);
    return target;
  }
  // This call does not return, which is why no return statement follows.
  RaiseDbFailure("The provider ( " + provider->value +
                 " ) is not available on this platform: use a Jet or ACE provider for an SQLite "
                 "database file, or an ODBC connection string (Driver= or DSN=)");
}

std::string HideSecrets(std::string text, std::vector<std::string> secrets) {
  // A secret may contain a shorter one. With ab and abc to hide, "xabcx" becomes "x***x"; taking
  // ab first would leave the c in view.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // Every occurrence is found in the text as given, never in the stars put in for another: a
  // password such as "*" would otherwise triple the text with each part that holds it.
  std::vector<bool> hidden(text.size(), false);
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // start and length, to become ***
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (std::size_t pos = text.find(secret); pos != std::string::npos;) {
      const auto first = hidden.begin() + static_cast<std::ptrdiff_t>(pos);
      if (std::find(first, first + static_cast<std::ptrdiff_t>(secret.size()), true) !=
          first + static_cast<std::ptrdiff_t>(secret.size())) {
        // This occurrence overlaps characters that a longer or earlier match already covers. The
        // search moves on by one character only, since the next occurrence may begin inside this
        // one.
        pos = text.find(secret, pos + 1);
        continue;
      }
      std::fill(first, first + static_cast<std::ptrdiff_t>(secret.size()), true);
      ranges.emplace_back(pos, secret.size());
      pos = text.find(secret, pos + secret.size());
    }
  }
  // The ranges were found secret by secret and must be put in text order. They never overlap, so
  // start - done below cannot go below zero.
  std::sort(ranges.begin(), ranges.end());
  std::string shown;
  std::size_t done = 0;
  for (const auto& [start, length] : ranges) {
    shown.append(text, done, start - done);
    shown += "***";
    done = start + length;
  }
  shown.append(text, done, std::string::npos);
  return shown;
}
