#include "database/ConnStrSearcher.h"

#include "interpreter/FileSystem.h"
#include "interpreter/TextFile.h"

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
  before.assign(text.substr(0, pos));
  after.assign(text.substr(pos + find.size()));
  return true;
}

std::string RemoveBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t') result += c;
  }
  return result;
}

std::string JoinQuotedParts(std::string_view text) {
  std::string result;
  bool inside = false;
  for (const char c : text) {
    if (c == '"') {
      inside = !inside;
    } else if (inside) {
      result += c;
    }
  }
  return result;
}

std::string BuildJetConnStr(const std::string& dbPath, const std::string& password) {
  std::string connStr = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath + "; ";
  if (!password.empty()) connStr += "Jet OLEDB:Database Password=\"" + password + "\"; ";
  return connStr;
}

ConnStrSearch SearchConnStr(FileSystem& fs, const std::string& rootPath) {
  const std::string filePath = rootPath + "\\Config.inc";
  const FileKind kind = fs.KindOf(filePath);
  if (kind == FileKind::kMissing) return {false, "File ( " + filePath + " ) does not exist."};
  if (kind == FileKind::kOther) return {false, "File ( " + filePath + " ) is not a regular file."};

  std::string connStr;
  std::string dbPath;
  std::string password;
  std::string front;
  std::string rest;
  std::string name;
  std::string valueText;
  for (const std::string& line : SplitCrLf(ReadTextFile(fs, filePath, kMaxConfigIncBytes))) {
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

  if (!connStr.empty()) return {true, connStr};
  if (!dbPath.empty()) {
    if (!IsCompletePath(dbPath)) dbPath = rootPath + "\\" + dbPath;
    return {true, BuildJetConnStr(dbPath, password)};
  }
  return {false, "File ( " + filePath + " ) does not contain STR_DB_PATH or STR_CONNECTION_STRING"};
}
