/*
 * Checks how one statement of a command file becomes a Statement, both by calling ParseStatement
 * directly and by processing whole files for the error report. ParseFirst flattens the tokens and
 * the captured block into one text, so that a table can cover the accepted forms. Refused forms go
 * through Process, because the report there adds the offending line, the file and the line number.
 * ParseStatement reads from the run's source stack, so a file has to be pushed before the first
 * call.
 */
#include <gtest/gtest.h>

#include <string>

#include "interpreter/RunDriver.h"
#include "interpreter/ScriptError.h"
#include "interpreter/StatementParser.h"
#include "support/MemoryRunHarness.h"

namespace {

// Opens `content` as the main command file and parses its first statement; renders the buffer
// as "kind:text" tokens separated by "|".
std::string ParseFirst(const std::string& content) {
  MemoryRunHarness h;
  const std::string path = h.dir.Write("main.tbt", content);
  h.run.srcStack.PushSrcFile(h.fs, path);
  const Statement stmt = ParseStatement(h.run);
  std::string out;
  for (std::size_t i = 0; i < stmt.tokens.size(); ++i) {
    if (i > 0) out += '|';
    out += std::to_string(stmt[i].kind) + ":" + stmt[i].text;
  }
  if (stmt.block) out += "|" + std::to_string(tkString) + ":" + *stmt.block;  // as one more token
  return out;
}

struct LayoutCase {
  const char* content;
  const char* tokens;
};

// Parentheses, commas and the '=' of an assignment leave no token, and an assignment gets the name
// Assign put in front. Proc has kind 1000 as the first word but 301 behind End. A captured block
// is rendered even when it is empty, as the closing "302:" of the EOF case shows.
const LayoutCase kLayoutCases[] = {
    {"\r\n", ""},
    {"   \t", ""},
    {"// only a comment", ""},
    {"Proc AddLogin", "1000:Proc|301:AddLogin"},
    {"End Proc // done", "1001:End|301:Proc"},
    {"% include \"sub\\a.tbt\"", "300:%|301:include|302:sub\\a.tbt"},
    {"#Name# = \"a \"\"b\"\"\"", "301:Assign|1100:#Name#|302:a \"b\""},
    {"Edit", "301:Edit"},
    {"Edit()", "301:Edit"},
    {"Edit(\"T\", \"#A#,#B#\")", "301:Edit|302:T|302:#A#,#B#"},
    {"AddField(#T#, \"F\", Ident)", "301:AddField|1100:#T#|302:F|301:Ident"},
    // Insert: the block is one more string token, every captured line followed by CR LF.
    {"Insert(Above, \"MARK\", \"a.php\", \"END\")\r\n  p\r\nq\r\nEND",
     "301:Insert|301:Above|302:MARK|302:a.php|302:END|302:  p\r\nq\r\n"},
    {"Insert(Above, EOF, \"a.php\", \"END\") // c\r\nEND", 
     "301:Insert|301:Above|301:EOF|302:a.php|302:END|302:"},
    // The end text is found anywhere in a line, case-sensitive.
    {"Insert(Above,\"M\",\"f\",\"END\")\r\nend\r\nENDING here", 
     "301:Insert|301:Above|302:M|302:f|302:END|302:end\r\n"},
    // An empty end text: only empty lines belong to the block.
    {"Insert(Above,\"M\",\"f\",\"\")\r\n\r\n\r\nx\r\n", 
     "301:Insert|301:Above|302:M|302:f|302:|302:\r\n\r\n"},
    // Without arguments the name Insert itself is the end text.
    {"Insert\r\nline\r\nInsert", "301:Insert|302:line\r\n"},
};

TEST(StatementParser, LeavesEachStatementFormInTheBuffer) {
  for (const LayoutCase& c : kLayoutCases) {
    EXPECT_EQ(ParseFirst(c.content), c.tokens) << "content: " << c.content;
  }
}

struct ErrorCase {
  const char* line;
  const char* description;
};

// After '(' a parameter may be missing, so Edit(,) fails for want of ')'; after a comma one must
// follow, so Edit("a",) fails for want of a parameter.
const ErrorCase kErrorCases[] = {
    {"proc X", "Unknown command( 'proc' )"},
    {"Delete(\"x\")", "Unknown command( 'Delete' )"},
    {"Ins", "Unknown command( 'Ins' )"},
    {"End", "'Proc' Expected"},
    {"End proc", "'Proc' Expected"},
    {"Proc", "Proc name expected"},
    {"Proc \"P\"", "Proc name expected"},
    {"End Proc x", "End of line expected"},
    {"%Include \"a\"", "'include' expected."},
    {"% include a", "A path expected"},
    {"#A# = x", "A string expected"},
    {"#A# \"x\"", "'=' expected."},
    {"Edit(\"a\",)", "A parameter Expected"},
    {"Edit(\"a\" \"b\")", "')' Expected"},
    {"Edit(\"a\"", "')' Expected"},
    {"Edit \"a\"", "End of line expected"},
    {"\"text\"", "Invalid characters ( 'text' )"},
    {"(", "Invalid characters ( '(' )"},
    {"= \"x\"", "Invalid characters ( '=' )"},
    {"1", "Invalid characters ( '1' )"},
    {"Edit(,)", "')' Expected"},
    {"Edit(\"a\") x", "End of line expected"},
};

TEST(StatementParser, ReportsGrammarErrorsAtTheirLine) {
  for (const ErrorCase& c : kErrorCases) {
    MemoryRunHarness h;
    const std::string path = h.dir.Write("main.tbt", "Proc P\r\n" + std::string(c.line) +
                                                         "\r\nEnd Proc\r\n");
    EXPECT_EQ(h.Process(path, h.dir.str()), RunOutcome::kFailed);
    EXPECT_EQ(h.LastBoxText(), std::string(c.description) + "\r\n\r\n>>> " + c.line +
                                   "\r\n\r\n" + path + ", line 2")
        << "line: " << c.line;
  }
}

TEST(StatementParser, RefusesAStatementOfMoreThan101Tokens) {
  std::string args;
  // An argument is three characters long and a comma stands before all but the first, so substr(4)
  // below cuts off exactly one argument and its comma.
  for (int i = 0; i < 101; ++i) args += (i ? ",\"a\"" : "\"a\"");
  MemoryRunHarness h;
  const std::string line100 = "Edit(" + args.substr(4) + ")";  // 100 arguments: 101 tokens
  const std::string line101 = "Edit(" + args + ")";
  const std::string path =
      h.dir.Write("main.tbt", "Proc P\r\n" + line101 + "\r\nEnd Proc\r\n");
  h.run.srcStack.PushSrcFile(h.fs, path);
  ParseStatement(h.run);  // Proc
  EXPECT_THROW(ParseStatement(h.run), ScriptError);

  // Each argument adds "|302:a", six characters, to the eight of "301:Edit", which makes 608 for
  // 101 tokens.
  EXPECT_EQ(ParseFirst(line100).size(), std::string("301:Edit").size() + 100 * 6);
  EXPECT_EQ(h.Process(path, h.dir.str()), RunOutcome::kFailed);
  EXPECT_EQ(h.LastBoxText(),
            "Too many tokens in one statement: at most 101 can be stored\r\n\r\n>>> " + line101 +
                "\r\n\r\n" + path + ", line 2");
}

TEST(StatementParser, InsertBlockEndsInTheIncludingFile) {
  MemoryRunHarness h;
  h.dir.Write("sub.tbt", "Insert(Above,\"M\",\"f\",\"END\")\r\np\r\n");
  const std::string path = h.dir.Write("main.tbt", "% include \"sub.tbt\"\r\nq\r\nEND\r\n");
  h.run.srcStack.PushSrcFile(h.fs, path);
  // Token 2 is the path, behind % and include. ParseStatement does not enter the file itself;
  // ExecInclude does.
  h.run.srcStack.ExecInclude(h.fs, ParseStatement(h.run)[2].text);
  const Statement insert = ParseStatement(h.run);
  ASSERT_EQ(insert.tokens.size(), 5u);
  EXPECT_EQ(insert.block, "p\r\n\r\nq\r\n");
  EXPECT_EQ(h.run.srcStack.CurSrcFileName(), path);
  EXPECT_EQ(h.run.srcStack.CurSrcLineNo(), "3");
}

}  // namespace
