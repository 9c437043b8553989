/*
 * Turns a BackupManifest into lines of text and back. The text is a header line, "key: value"
 * lines about the run, a line for each file, a line for each created folder, and an end line with
 * a hash of all before it. FormatManifest writes version 2 alone, while Parse reads both versions
 * and serves ParseManifest and ParseEarlyManifest, which differ in whether hashes are expected.
 * Parse relies on the order that FormatManifest writes: the lines about the run must precede the
 * files and folders.
 */
#include "backups/BackupManifest.h"

#include <cstdio>
#include <cstdlib>

#include "backups/EscapedField.h"
#include "backups/KindsOfChange.h"
#include "backups/Sha256.h"
#include "interpreter/Numbers.h"
#include "interpreter/ScriptError.h"

namespace {

// Version 2 ends with a line that holds the hash of every line before it, so that a manifest
// cut off at a line end is known for what it is; version 1 had none.
constexpr const char* kHeader = "Patchloom backup 2";
constexpr const char* kHeaderWithoutEnd = "Patchloom backup 1";
constexpr const char* kEndKey = "end: ";

// A file that the run created has no original, one that it removed no new content: "-".
std::string HashField(const std::string& hash) { return hash.empty() ? "-" : hash; }

// Octal, with at least four digits: the bits rw-r--r-- give "0644". The largest 32-bit value takes
// eleven digits, so the buffer suffices.
std::string ModeField(std::uint32_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

bool ParseMode(const std::string& field, std::uint32_t& mode) {
  const std::optional<std::uint32_t> parsed = ParseDigits<std::uint32_t>(field, 8);
  mode = parsed.value_or(0);
  return parsed.has_value();
}

// The fields before the name, which may hold blanks, and the name after them.
bool SplitFields(const std::string& value, std::string* fields, std::size_t count,
                 std::string& rest) {
  // With a count of 2, "0755 created my docs" gives "0755" and "created", and the rest is "my
  // docs". Too few blanks give false; the rest may be empty, which the callers check.
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t blank = value.find(' ', at);
    if (blank == std::string::npos) return false;
    fields[i] = value.substr(at, blank - at);
    at = blank + 1;
  }
  rest = value.substr(at);
  return true;
}

[[noreturn]] void RaiseBadManifest(const std::string& name) {
  // The code 0 keeps a damaged manifest apart from a missing backup, which BackupStore reports
  // with ENOENT.
  throw PlatformError("Backup", "The backup " + name + " has no readable manifest", 0);
}

}  // namespace

std::string FormatManifest(const BackupManifest& m) {
  std::string text = std::string(kHeader) + "\n";
  // Values are escaped because a raw line break in one would split its line and spoil the parsing.
  text += "root: " + EscapeField(m.realRoot) + "\n";
  text += "root-path: " + EscapeField(m.rootPath) + "\n";
  text += "command-file: " + EscapeField(m.cmdFilePath) + "\n";
  text += "procedure: " + EscapeField(m.procName) + "\n";
  text += "time: " + EscapeField(m.time) + "\n";
  text += "temp-tag: " + EscapeField(m.tempTag) + "\n";
  for (const BackupEntry& e : m.files) {
    text += "file: " + ModeField(e.mode) + " " + HashField(e.oldHash) + " " +
            HashField(e.newHash) + " " + std::string(KindOf(e.kind).word) + " " +
            EscapeField(e.relative) + "\n";
  }
  for (const CreatedFolder& f : m.createdFolders) {
    text += "folder: " + ModeField(f.mode) + " created " + EscapeField(f.relative) + "\n";
  }
  // The right side is worked out before anything is appended, so the hash covers the text up to
  // and including the last line break, but not the end line itself.
  text += kEndKey + Sha256Hex(text) + "\n";
  return text;
}

namespace {

BackupManifest Parse(const std::string& text, const std::string& name, bool withFiles,
                     bool withHashes) {
  BackupManifest m;
  std::size_t start = 0;
  bool header = true;
  bool ended = false;
  bool needsEnd = true;
  while (start < text.size()) {
    if (ended) RaiseBadManifest(name);  // nothing follows the end
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) RaiseBadManifest(name);  // cut short by a crash
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (header) {
      // The header decides whether an end line is required; in version 1 an "end" line would pass
      // as an unknown key.
      needsEnd = line == kHeader;
      if (!needsEnd && line != kHeaderWithoutEnd) RaiseBadManifest(name);
      header = false;
      continue;
    }
    if (needsEnd && line.compare(0, 5, kEndKey) == 0) {
      // start is already past the line break, so this steps back to where the line begins. With
      // 100 bytes before it, an end line of 5 + 64 characters leaves start at 170, and 170 - 69 -
      // 1 is 100.
      const std::size_t lineStart = start - line.size() - 1;
      if (line.substr(5) != Sha256Hex(std::string_view(text).substr(0, lineStart))) {
        RaiseBadManifest(name);
      }
      ended = true;
      continue;
    }
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) RaiseBadManifest(name);
    const std::string key = line.substr(0, colon);
    const std::string value = line.substr(colon + 2);
    std::string plain;
    if (key == "file") {
      // What the caller wants has been read by now. The end line is not reached, so its hash goes
      // unchecked, and the last check below is skipped for the same reason.
      if (!withFiles) break;
      // Four fields of their own, then the name, which may hold blanks.
      std::string fields[4];
      std::string rest;
      BackupEntry e;
      if (!SplitFields(value, fields, 4, rest) || !ParseMode(fields[0], e.mode) ||
          !UnescapeField(rest, e.relative) || e.relative.empty()) {
        RaiseBadManifest(name);
      }
      const KindOfChange* kind = KindOfWord(fields[3]);
      if (kind == nullptr) RaiseBadManifest(name);
      e.kind = kind->kind;
      // A kind without an original has no old hash, one that leaves no file no new one.
      const bool noOld = !kind->hasOriginal;
      const bool noNew = !kind->leavesFile;
      // "-" must stand exactly where no hash can be: for a side the kind lacks, or everywhere in
      // an early manifest. Elsewhere 64 characters are required, the length of a SHA-256 in
      // hexadecimal; the digits are not looked at.
      const auto hashField = [&](const std::string& field, bool none) {
        return none || !withHashes ? field == "-" : field.size() == 64;
      };
      if (!hashField(fields[1], noOld) || !hashField(fields[2], noNew)) RaiseBadManifest(name);
      // "-" is never stored: a missing hash stays "", which HashField writes as "-" again.
      if (!noOld && withHashes) e.oldHash = fields[1];
      if (!noNew && withHashes) e.newHash = fields[2];
      m.files.push_back(std::move(e));
      continue;
    }
    if (key == "folder") {
      if (!withFiles) break;
      std::string fields[2];
      std::string rest;
      CreatedFolder f;
      if (!SplitFields(value, fields, 2, rest) || !ParseMode(fields[0], f.mode) ||
          fields[1] != "created" || !UnescapeField(rest, f.relative) || f.relative.empty()) {
        RaiseBadManifest(name);
      }
      m.createdFolders.push_back(std::move(f));
      continue;
    }
    // A key not listed below is skipped, but its value must still unescape.
    if (!UnescapeField(value, plain)) RaiseBadManifest(name);
    if (key == "root")
      m.realRoot = plain;
    else if (key == "root-path")
      m.rootPath = plain;
    else if (key == "command-file")
      m.cmdFilePath = plain;
    else if (key == "procedure")
      m.procName = plain;
    else if (key == "time")
      m.time = plain;
    else if (key == "temp-tag")
      m.tempTag = plain;
  }
  // The root and the temp tag are required; the other fields about the run may be empty or absent.
  if (header || m.realRoot.empty() || m.tempTag.empty()) RaiseBadManifest(name);
  if (withFiles && needsEnd && !ended) RaiseBadManifest(name);  // cut off at a line end
  return m;
}

}  // namespace

BackupManifest ParseManifest(const std::string& text, const std::string& name, bool withFiles) {
  return Parse(text, name, withFiles, true);
}

BackupManifest ParseEarlyManifest(const std::string& text, const std::string& name) {
  // FormatManifest gives such a text when the entries have empty hashes. The end line is still
  // required and checked.
  return Parse(text, name, true, false);
}

std::string TempFileName(const std::string& fileName, const std::string& tempTag,
                         std::size_t entryIndex) {
  // File "a.txt" with tag "x1" and index 3 gives ".a.txt.patchloom-x1-3". The index keeps two long
  // names apart that share their first 200 bytes. The fixed parts and the cut name take at most
  // 213 bytes, which leaves 42 of 255 for the tag and the index.
  return "." + fileName.substr(0, 200) + ".patchloom-" + tempTag + "-" + std::to_string(entryIndex);
}
