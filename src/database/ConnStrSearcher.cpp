#include "database/ConnStrSearcher.h"

#include "interpreter/Blanks.h"
#include "interpreter/PathNames.h"
#include "interpreter/RunFileSystem.h"
#include "interpreter/TextFile.h"
#include "interpreter/TextLines.h"

namespace {

// A path with a drive or a scheme (any ":") is complete; so, on this platform, is one that
// starts at the file system's root.
bool IsCompletePath(const std::string& path) {
  return path.find(':') != std::string::npos || (!path.empty() && path.front() == '/');
}

}  // namespace

bool SplitAtFirst(std::string_view text, std::string_view find, std::string& before,
                  std::string& after) {
  const std::size_t pos = text.find(find);
  if (pos == std::string_view::npos) return false;
  // The text must not be a view of before: it is still read for after once before has been
  // overwritten.
  before.assign(text.substr(0, pos));
  after.assign(text.substr(pos + find.size()));
  return true;
}

std::string RemoveBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (!IsSpaceOrTab(c)) result += c;
  }
  return result;
}

std::string JoinQuotedParts(std::string_view text) {
  std::string result;
  bool inside = false;
  for (const char c : text) {
    if (c == '"') {
      // Each quote only flips the state, so "a" & "b" gives ab, and a doubled quote inside a
      // literal closes and reopens it without leaving a quote in the result.
      inside = !inside;
    } else if (inside) {
      result += c;
    }
  }
  return result;
}

std::vector<std::string> DeclaredSecrets(std::string_view text) {
  std::vector<std::string> secrets;
  LineSplitter splitter(text);
  for (TextLine line; splitter.Next(line);) {
    for (const std::string_view name : {"STR_DB_PASSWORD", "STR_CONNECTION_STRING"}) {
      for (std::size_t pos = line.text.find(name); pos != std::string_view::npos;
           pos = line.text.find(name, pos + name.size())) {
        const std::size_t eq = line.text.find('=', pos + name.size());
        // Without a "=" after this occurrence there is none after a later one on the line either.
        if (eq == std::string_view::npos) break;
        const std::string_view value = line.text.substr(eq + 1);
        // The whole value and its first literal: either may be what a message would quote.
        std::string joined = JoinQuotedParts(value);
        const std::size_t open = value.find('"');
        if (open != std::string_view::npos) {
          const std::size_t close = value.find('"', open + 1);
          std::string first(value.substr(open + 1, close == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : close - open - 1));
          // For "a" & "b" the first literal is a and the joined value ab, and both are kept; with
          // a single literal the two are equal and one entry is enough.
          if (!first.empty() && first != joined) secrets.push_back(std::move(first));
        }
        if (!joined.empty()) secrets.push_back(std::move(joined));
      }
    }
  }
  return secrets;
}

std::string BuildJetConnStr(const std::string& dbPath, const std::string& password) {
  std::string connStr = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath + "; ";
  // The quotes let ParseConnStr read a password that holds ";" as one value. A password from
  // Config.inc has no double quote of its own, since JoinQuotedParts drops them.
  if (!password.empty()) connStr += "Jet OLEDB:Database Password=\"" + password + "\"; ";
  return connStr;
}

ConnStrSearch SearchConnStr(RunFileSystem& fs, const std::string& rootPath) {
  const std::string filePath = rootPath + "\\Config.inc";
  const std::string shown = ShownPath(filePath);
  const FileKind kind = fs.KindOf(filePath);
  if (kind == FileKind::kMissing) {
    return {false, "File ( " + shown + " ) does not exist.", {}};
  }
  if (kind == FileKind::kOther) {
    return {false, "File ( " + shown + " ) is not a regular file.", {}};
  }

  std::string connStr;
  std::string dbPath;
  std::string password;
  std::string front;
  std::string rest;
  std::string name;
  std::string valueText;
  const std::string content = ReadTextFile(fs, filePath, kMaxConfigIncBytes);
  for (const std::string& line : SplitLines(content)) {
    if (!SplitAtFirst(line, "Const", front, rest)) continue;
    if (!RemoveBlanks(front).empty()) continue;
    if (!SplitAtFirst(rest, "=", name, valueText)) continue;
    std::string value = JoinQuotedParts(valueText);
    if (value.empty()) continue;
    name = RemoveBlanks(name);
    if (name == "STR_DB_PATH") {
      dbPath = std::move(value);
    } else if (name == "STR_DB_PASSWORD") {
      password = std::move(value);
    } else if (name == "STR_CONNECTION_STRING") {
      connStr = std::move(value);
    }
  }

  std::vector<std::string> secrets = DeclaredSecrets(content);
  if (!password.empty()) secrets.push_back(password);
  if (!connStr.empty()) {
    secrets.push_back(connStr);
    return {true, connStr, std::move(secrets)};
  }
  if (!dbPath.empty()) {
    if (!IsCompletePath(dbPath)) dbPath = JoinCommandPath(rootPath, dbPath);
    std::string built = BuildJetConnStr(dbPath, password);
    secrets.push_back(built);
    return {true, std::move(built), std::move(secrets)};
  }
  return {false,
          "File ( " + shown + " ) does not contain STR_DB_PATH or STR_CONNECTION_STRING",
          {}};
}
