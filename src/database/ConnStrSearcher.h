#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RunFileSystem;

/// The largest Config.inc that is read: a file of declarations is a few kilobytes.
inline constexpr std::uint64_t kMaxConfigIncBytes = std::uint64_t{16} << 20;

/// What SearchConnStr found: the connection string, or the message saying why there is none.
struct ConnStrSearch {
  bool found = false;
  std::string text;  // the connection string when found, otherwise the failure message
  // Texts no message may show: the connection string and every value that the file gives, or
  // seems to give, STR_DB_PASSWORD or STR_CONNECTION_STRING.
  std::vector<std::string> secrets;
};

/// Reads rootPath + "\Config.inc" and returns the connection string it declares
/// (STR_CONNECTION_STRING) or the Jet connection string built from STR_DB_PATH and
/// STR_DB_PASSWORD. The file is cut into lines as every text is (LF, CR LF). A missing file,
/// something else than a regular file, or a file without a usable declaration is not raised but
/// returned as found == false with its message; a failing read of an existing file passes
/// through, and so does "File is larger than 16 MiB (%s)" for one beyond kMaxConfigIncBytes.
ConnStrSearch SearchConnStr(RunFileSystem& fs, const std::string& rootPath);

/// The quoted texts after each STR_DB_PASSWORD and STR_CONNECTION_STRING and its "=", on the
/// rest of its line: what a declaration of a secret holds, wherever the name stands. Also found
/// where the search takes no declaration, as in a file whose lines end with a lone CR (one line
/// to the search), whose password would otherwise reach a message inside the database path.
std::vector<std::string> DeclaredSecrets(std::string_view text);

/// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbPath + "; ", followed, for a non-empty
/// password, by "Jet OLEDB:Database Password=\"" + password + "\"; ".
std::string BuildJetConnStr(const std::string& dbPath, const std::string& password);

/// Cuts text at the first occurrence of find (exact case). False, and before/after untouched,
/// when there is none.
bool SplitAtFirst(std::string_view text, std::string_view find, std::string& before,
                  std::string& after);

/// The text without any space or tab.
std::string RemoveBlanks(std::string_view text);

/// The pieces between pairs of double quotes, joined: the 2nd, 4th, ... piece of the text cut at
/// every double quote. A last quote without a partner takes the rest of the text.
std::string JoinQuotedParts(std::string_view text);
