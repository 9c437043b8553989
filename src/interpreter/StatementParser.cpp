#include "interpreter/StatementParser.h"

#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextLines.h"

namespace {

[[noreturn]] void RaiseScan(const std::string& description) {
  RaiseScriptError("Scan", description);
}

// An empty end text is found in every line except an empty one.
bool ContainsEndText(const std::string& line, const std::string& endText) {
  if (endText.empty()) return !line.empty();
  return line.find(endText) != std::string::npos;
}

}  // namespace

void ParseStatement(Run& run) { StatementParser(run).ParseStatement(); }

void StatementParser::ScanToken() { run_.scanner.ScanToken(); }

bool StatementParser::IsArgument(TokenKind kind) {
  return kind == tkIdent || kind == tkString || kind == tkPlaceholder;
}

void StatementParser::AddToken(const Token& token) {
  StatementBuffer& stmt = run_.stmt;
  if (stmt.count >= StatementBuffer::kSlots) {
    RaiseScan("Too many tokens in one statement: at most " +
              std::to_string(StatementBuffer::kSlots) + " can be stored");
  }
  stmt.tokens[stmt.count] = token;
  ++stmt.count;
}

void StatementParser::ParseStatement() {
  Scanner& scanner = run_.scanner;
  run_.srcStack.ReadNextLine(scanner, true);
  run_.stmt.count = 0;

  switch (scanner.CurTokenKind()) {
    case tkEOL:
    case tkComment:
      break;
    case tkDirective:
      ParseInclude();
      break;
    case tkIdent:
      if (scanner.CurTokenText() == "Proc") {
        ParseProc();
      } else if (scanner.CurTokenText() == "End") {
        ParseEnd();
      } else {
        ParseCommand();
      }
      break;
    case tkPlaceholder:
      ParseAssignment();
      break;
    default:
      RaiseScan("Invalid characters ( '" + scanner.CurTokenText() + "' )");
  }

  if (scanner.CurTokenKind() == tkComment) ScanToken();
  if (scanner.CurTokenKind() != tkEOL) RaiseScan("End of line expected");

  const StatementBuffer& stmt = run_.stmt;
  if (stmt.count > 0 && stmt[0].kind == tkIdent && stmt[0].text == "Insert") {
    CaptureInsertBlock();
  }
}

// include statement: "%" include STRING
void StatementParser::ParseInclude() {
  Scanner& scanner = run_.scanner;
  AddToken(scanner.CurToken());
  ScanToken();
  if (scanner.CurTokenKind() != tkIdent || scanner.CurTokenText() != "include") {
    RaiseScan("'include' expected.");
  }
  AddToken(scanner.CurToken());
  ScanToken();
  if (scanner.CurTokenKind() != tkString) RaiseScan("A path expected");
  AddToken(scanner.CurToken());
  ScanToken();
}

// Proc statement: Proc IDENT
void StatementParser::ParseProc() {
  Scanner& scanner = run_.scanner;
  AddToken(Token{tkProc, scanner.CurTokenText()});
  ScanToken();
  if (scanner.CurTokenKind() != tkIdent) RaiseScan("Proc name expected");
  AddToken(scanner.CurToken());
  ScanToken();
}

// End statement: End Proc
void StatementParser::ParseEnd() {
  Scanner& scanner = run_.scanner;
  AddToken(Token{tkEnd, scanner.CurTokenText()});
  ScanToken();
  if (scanner.CurTokenKind() != tkIdent || scanner.CurTokenText() != "Proc") {
    RaiseScan("'Proc' Expected");
  }
  AddToken(scanner.CurToken());
  ScanToken();
}

// command: IDENT [ "(" [ argument { "," argument } ] ")" ]
// argument: IDENT | STRING | PLACEHOLDER
void StatementParser::ParseCommand() {
  Scanner& scanner = run_.scanner;
  const std::string& name = scanner.CurTokenText();
  if (run_.acceptedCmds.find("[" + name + "]") == std::string::npos) {
    RaiseScan("Unknown command( '" + name + "' )");
  }
  AddToken(scanner.CurToken());
  ScanToken();
  if (scanner.CurTokenKind() != tkLParen) return;

  ScanToken();
  if (IsArgument(scanner.CurTokenKind())) {
    for (;;) {
      AddToken(scanner.CurToken());
      ScanToken();
      if (scanner.CurTokenKind() != tkComma) break;
      ScanToken();
      if (!IsArgument(scanner.CurTokenKind())) RaiseScan("A parameter Expected");
    }
  }
  if (scanner.CurTokenKind() != tkRParen) RaiseScan("')' Expected");
  ScanToken();
}

// assignment: PLACEHOLDER "=" STRING
void StatementParser::ParseAssignment() {
  Scanner& scanner = run_.scanner;
  AddToken(Token{tkIdent, "Assign"});
  AddToken(scanner.CurToken());
  ScanToken();
  if (scanner.CurTokenKind() != tkEqual) RaiseScan("'=' expected.");
  ScanToken();
  if (scanner.CurTokenKind() != tkString) RaiseScan("A string expected");
  AddToken(scanner.CurToken());
  ScanToken();
}

void StatementParser::CaptureInsertBlock() {
  const std::string endText = run_.stmt[run_.stmt.count - 1].text;
  std::string block;
  for (;;) {
    run_.srcStack.ReadNextLine(run_.scanner, false);
    const std::string& line = run_.scanner.CurLine();
    if (ContainsEndText(line, endText)) break;
    block += line;
    // The line end as the command file has it; the Insert command gives each line the line end
    // of its target file where that has one. A line that ends its file without one (an
    // included file's last) still closes its line in the block.
    const std::string_view end = run_.srcStack.CurSrcLineEnd();
    block += end.empty() ? kCrLf : end;
  }
  AddToken(Token{tkString, std::move(block)});
}
