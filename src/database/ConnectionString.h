#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "database/DbEngines.h"

/// One key=value part of a connection string.
struct ConnStrPart {
  std::string key;           // as written, blanks around it removed
  std::string value;         // without its quotes or braces; doubled closing marks made single
  std::size_t begin = 0;     // where the part starts in the text
  std::size_t end = 0;       // just after the part, its separating ";" included
  std::size_t valueBegin = 0;  // the value as written, quotes or braces included
  std::size_t valueEnd = 0;
};

/// Cuts a connection string into its parts: key=value pairs separated by ";". A value may be
/// quoted with double or single quotes (a doubled quote stands for one) or put in braces (a
/// doubled "}" stands for one); blanks around keys and values do not count; empty parts are
/// skipped. Raises PlatformError ("Database") for a part without "=" or a name, an unclosed
/// quote or brace, or text after a closing quote; the description quotes nothing of the text.
std::vector<ConnStrPart> ParseConnStr(std::string_view text);

/// Where a connection string leads.
struct DbTarget {
  DbEngine engine = DbEngine::kSqlite;  // kSqlite or kOdbc: which server is known once connected
  std::string dataSource;            // kSqlite: the Data Source path text, as written
  std::string odbcConnStr;           // kOdbc: the string the ODBC driver manager receives
  std::vector<std::string> secrets;  // every password value the string holds
};

/// Decides which engine serves the connection string:
/// - Provider=Microsoft.Jet.OLEDB.4.0 or Microsoft.ACE.OLEDB.*: SQLite on the Data Source file;
/// - a string with Driver=, DSN= or FILEDSN= and no provider, or with Provider=MSDASQL, which is
///   dropped: ODBC, the rest of the string unchanged.
/// Raises PlatformError ("Database") for another provider (naming it), a string that names no
/// engine, a Jet string without Data Source, and a malformed string.
DbTarget ResolveConnStr(const std::string& connStr);

/// The text with every occurrence of each non-empty secret replaced by "***", longest first.
std::string HideSecrets(std::string text, std::vector<std::string> secrets);

/// Lower-case ASCII copy, for comparing keys and provider names.
std::string AsciiLower(std::string_view text);
