#include "database/ColumnType.h"

#include <cctype>

#include "database/ConnectionString.h"
#include "interpreter/Numbers.h"

namespace {

// Nine digits: more than any engine lets a column hold; a longer length is not read as one.
constexpr unsigned kLongestColumnLength = 999'999'999;

// The name every engine's spelling of a type is compared under.
std::string CanonicalTypeName(const std::string& name) {
  struct Synonym {
    const char* spelling;
    const char* canonical;
  };
  static const Synonym kSynonyms[] = {
      {"character varying", "varchar"}, {"varchar2", "varchar"}, {"character", "char"},
      {"int", "integer"},               {"int4", "integer"},     {"nvarchar", "varchar"},
      {"nchar", "char"},
  };
  for (const Synonym& s : kSynonyms) {
    if (name == s.spelling) return s.canonical;
  }
  return name;
}

bool IsNamePart(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether `lower` holds the words NOT NULL, apart from any other word.
bool HasNotNull(const std::string& lower) {
  for (std::size_t at = lower.find("not"); at != std::string::npos;
       at = lower.find("not", at + 1)) {
    if (at > 0 && IsNamePart(lower[at - 1])) continue;
    std::size_t i = at + 3;
    if (i >= lower.size() || lower[i] != ' ') continue;
    while (i < lower.size() && lower[i] == ' ') ++i;
    if (lower.compare(i, 4, "null") == 0 && (i + 4 == lower.size() || !IsNamePart(lower[i + 4]))) {
      return true;
    }
  }
  return false;
}

}  // namespace

DbColumn ColumnTypeOf(const std::string& dataType) {
  const std::string lower = AsciiLower(dataType);
  DbColumn column;
  std::size_t i = lower.find_first_not_of(" \t");
  if (i == std::string::npos) return column;

  // The name is one word, or two for the types that take two ("character varying", "double
  // precision"); it ends at a parenthesis or at a word that is no part of it.
  std::string name;
  while (i < lower.size() && IsNamePart(lower[i])) {
    std::size_t wordEnd = i;
    while (wordEnd < lower.size() && IsNamePart(lower[wordEnd])) ++wordEnd;
    const std::string word = lower.substr(i, wordEnd - i);
    const bool secondWord = (name == "character" && word == "varying") ||
                            (name == "double" && word == "precision");
    if (!name.empty() && !secondWord) break;
    name += (name.empty() ? "" : " ") + word;
    i = wordEnd;
    while (i < lower.size() && lower[i] == ' ') ++i;
  }
  column.typeName = CanonicalTypeName(name);

  if (i < lower.size() && lower[i] == '(') {
    std::size_t j = i + 1;
    while (j < lower.size() && lower[j] == ' ') ++j;
    const DigitRun<unsigned> digits =
        ParseLeadingDigits<unsigned>(std::string_view(lower).substr(j));
    j += digits.length;
    while (j < lower.size() && lower[j] == ' ') ++j;
    // A length that is no number (varchar(max), an unreplaced placeholder) or more than any
    // column holds stays unknown and matches no column.
    const bool known = digits.value && *digits.value <= kLongestColumnLength && j < lower.size() &&
                       lower[j] == ')';
    column.length = known ? static_cast<int>(*digits.value) : -2;
  }
  column.notNull = HasNotNull(lower);
  return column;
}

bool SameColumnType(const DbColumn& a, const DbColumn& b) {
  return a.typeName == b.typeName && a.length == b.length && a.notNull == b.notNull &&
         a.length != -2;
}

std::string DescribeColumnType(const DbColumn& column) {
  std::string text = column.typeName.empty() ? "(no type)" : column.typeName;
  if (column.length >= 0) text += "(" + std::to_string(column.length) + ")";
  text += column.notNull ? " NOT NULL" : " NULL";
  return text;
}
