/*
 * Checks the guard that lets SQL through only as a single statement. A table of texts runs through
 * HoldsOneStatement, which answers yes or no; CheckSingleStatement is then tested for the error it
 * throws. The expected answers lean towards refusal: a semicolon counts if one dialect would read
 * a second statement after it. One semicolon at the end, with or without blanks behind it, is
 * allowed, and so is an empty text.
 */
#include "database/SqlText.h"

#include <gtest/gtest.h>

#include "database/Database.h"
#include "interpreter/ScriptError.h"
#include "support/CasePrint.h"

namespace {

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct SqlCase {
  const char* name;
  std::string sql;
  bool oneStatement;
};

// GoogleTest finds this by its name and parameter types and uses it to describe a row when a test
// fails.
void PrintTo(const SqlCase& c, std::ostream* os) {
  *os << c.name << ": " << CaseText(c.sql) << (c.oneStatement ? ", one statement" : ", not one statement");
}

// Rows marked "some dialect" are refused because one of the SQL dialects reads a second
// statement there, whatever the others read.
const SqlCase kCases[] = {
    {"Plain", "ALTER TABLE T ADD F varchar(50) NULL", true},
    {"Empty", "", true},
    {"TrailingSemicolon", "ALTER TABLE T ADD F varchar(50) NULL;", true},
    {"TrailingSemicolonAndBlanks", "ALTER TABLE T ADD F varchar(50) NULL ; \r\n\t", true},
    {"TwoStatements", "ALTER TABLE T ADD F varchar(5) NULL; DROP TABLE T", false},
    {"TwoSemicolons", "ALTER TABLE T ADD F varchar(5) NULL;;", false},
    {"LeadingSemicolon", "; ALTER TABLE T ADD F varchar(5) NULL", false},
    {"SemicolonInLiteral", "ALTER TABLE T ADD F varchar(5) DEFAULT 'a;b' NULL", true},
    {"SemicolonAfterDoubledQuote", "ALTER TABLE T ADD F varchar(5) DEFAULT 'it''s;' NULL", true},
    {"SemicolonInQuotedName", "ALTER TABLE \"a;b\" ADD \"c;\"\"d\" varchar(5) NULL", true},
    {"SemicolonInLineComment", "ALTER TABLE T ADD F varchar(5) NULL -- one; two", true},
    {"SemicolonInBlockComment", "ALTER TABLE T /* ; */ ADD F varchar(5) NULL", true},
    {"UnclosedLiteral", "ALTER TABLE T ADD F varchar(5) DEFAULT 'a; DROP TABLE T", true},
    {"SemicolonInBracketsSomeDialect", "ALTER TABLE [a;b] ADD F varchar(5) NULL", false},
    {"SemicolonInBackticksSomeDialect", "ALTER TABLE `a;b` ADD F varchar(5) NULL", false},
    {"SemicolonInDollarQuoteSomeDialect", "ALTER TABLE T ADD F text DEFAULT $$a;b$$", false},
    {"BackslashEscapedQuote", "x 'a\\'' ; DROP TABLE T; --'", false},
    {"DollarQuoteHidesQuote", "x $$'$$ ; DROP TABLE T; --'", false},
    {"TaggedDollarQuote", "x $t$'$t$ ; DROP TABLE T; --'", false},
    {"HashComment", "x # '\n; DROP TABLE T; -- '", false},
    {"NestedComment", "x /* /* */ ' */ ; DROP TABLE T; --'", false},
    {"BracketAsOperator", "x [ ; DROP TABLE T; ]", false},
    // A quote inside a bracketed or backticked name opens no literal where names are read so.
    {"QuoteInsideBrackets", "x [a'] ; DROP TABLE T; --'", false},
    {"QuoteInsideBackticks", "x `a'` ; DROP TABLE T; --'", false},
    {"DashDashWithoutBlank", "x --; DROP TABLE T", false},
    {"DollarInsideName", "x a$$ ; y", false},
};

class HoldsOneStatementTest : public ::testing::TestWithParam<SqlCase> {};

TEST_P(HoldsOneStatementTest, CountsStatements) {
  // Take the row BackslashEscapedQuote. Where a doubled quote stands for one quote, the literal
  // runs on to the last quote and hides the semicolons. Where a backslash escapes the quote, the
  // literal ends before the first semicolon and a DROP follows. One such reading is enough for
  // false.
  EXPECT_EQ(HoldsOneStatement(GetParam().sql), GetParam().oneStatement);
}

INSTANTIATE_TEST_SUITE_P(Sql, HoldsOneStatementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns "" when the text is accepted, otherwise source, description and code joined with "|".
std::string CheckFailure(const std::string& sql) {
  try {
    CheckSingleStatement(sql);
    return "";
  } catch (const PlatformError& e) {
    return e.source() + "|" + e.description() + "|" + std::to_string(e.code());
  }
}

TEST(CheckSingleStatement, RefusesMoreThanOneStatementAndNul) {
  EXPECT_EQ(CheckFailure("ALTER TABLE T ADD F varchar(5) NULL;"), "");
  EXPECT_EQ(CheckFailure("A; B"),
            "Database|The SQL text holds more than one statement; only one is executed at a "
            "time|-2147467259");
  // The length 3 keeps the NUL and the B; without it the string would end after "A" and be
  // accepted. The NUL has a message of its own, apart from the one about several statements.
  EXPECT_EQ(CheckFailure(std::string("A\0B", 3)),
            "Database|The SQL text holds a NUL character|-2147467259");
}

}  // namespace
