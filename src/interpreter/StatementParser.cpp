#include "interpreter/StatementParser.h"

#include "interpreter/CommandTable.h"
#include "interpreter/PathNames.h"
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

// Only a command that takes a block has one open.
std::string UnendedBlockText(const Statement& stmt, const std::string& endText,
                             const std::string& shownFile) {
  std::string text = "Unexpected end Of file: no line holding \"" + endText +
                     "\" ended the block of the " + std::string(stmt.command->name) +
                     " statement on line " + std::to_string(stmt.line);
  if (stmt.file != shownFile) text += " of " + ShownPath(stmt.file);
  return text;
}

Statement ParseStatement(Run& run) {
  StatementParser parser(run);
  parser.ParseStatement();
  return parser.TakeStatement();
}

void StatementParser::ScanToken() { run_.scanner.ScanToken(); }

bool StatementParser::IsArgument(TokenKind kind) {
  return kind == tkIdent || kind == tkString || kind == tkPlaceholder;
}

void StatementParser::Expect(TokenKind kind, const char* keyword, const char* description,
                             bool store) {
  const Scanner& scanner = run_.scanner;
  if (scanner.CurTokenKind() != kind || (keyword != nullptr && scanner.CurTokenText() != keyword)) {
    RaiseScan(description);
  }
  if (store) AddToken(scanner.CurToken());
  ScanToken();
}

void StatementParser::CheckRoomForToken() const {
  if (stmt_.tokens.size() >= Statement::kMaxTokens) {
    RaiseScan("Too many tokens in one statement: at most " +
              std::to_string(Statement::kMaxTokens) + " can be stored");
  }
}

void StatementParser::AddToken(const Token& token) {
  CheckRoomForToken();
  stmt_.tokens.push_back(token);
}

void StatementParser::ParseStatement() {
  ParseLine();
  if (NeedsBlock()) CaptureBlock();
}

bool StatementParser::NeedsBlock() const {
  return stmt_.command != nullptr && stmt_.command->capturesBlock && !stmt_.block;
}

void StatementParser::ParseLine() {
  Scanner& scanner = run_.scanner;
  // Emptied first: a line that fails at its first token leaves no statement of the line before.
  stmt_ = Statement{};
  run_.srcStack.ReadNextLine(scanner, true);
  stmt_.file = run_.srcStack.CurSrcFileName();
  stmt_.line = run_.srcStack.CurSrcLineNumber();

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
}

// include statement: "%" include STRING
void StatementParser::ParseInclude() {
  stmt_.form = StatementForm::kInclude;
  AddToken(run_.scanner.CurToken());
  ScanToken();
  Expect(tkIdent, "include", "'include' expected.");
  Expect(tkString, nullptr, "A path expected");
}

// Proc statement: Proc IDENT
void StatementParser::ParseProc() {
  stmt_.form = StatementForm::kProc;
  AddToken(Token{tkProc, run_.scanner.CurTokenText()});
  ScanToken();
  Expect(tkIdent, nullptr, "Proc name expected");
}

// End statement: End Proc
void StatementParser::ParseEnd() {
  stmt_.form = StatementForm::kEnd;
  AddToken(Token{tkEnd, run_.scanner.CurTokenText()});
  ScanToken();
  Expect(tkIdent, "Proc", "'Proc' Expected");
}

// command: IDENT [ "(" [ argument { "," argument } ] ")" ]
// argument: IDENT | STRING | PLACEHOLDER
void StatementParser::ParseCommand() {
  Scanner& scanner = run_.scanner;
  const std::string& name = scanner.CurTokenText();
  const CommandDef* command = run_.commands().Find(name);
  if (command == nullptr) RaiseScan("Unknown command( '" + name + "' )");
  stmt_.form = StatementForm::kCommand;
  stmt_.command = command;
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
  Expect(tkRParen, nullptr, "')' Expected", false);
}

// assignment: PLACEHOLDER "=" STRING
void StatementParser::ParseAssignment() {
  stmt_.form = StatementForm::kAssignment;
  AddToken(Token{tkIdent, "Assign"});
  AddToken(run_.scanner.CurToken());
  ScanToken();
  Expect(tkEqual, nullptr, "'=' expected.", false);
  Expect(tkString, nullptr, "A string expected");
}

void StatementParser::CaptureBlock() {
  const std::string endText = stmt_.tokens.back().text;
  std::string block;
  for (;;) {
    try {
      run_.srcStack.ReadNextLine(run_.scanner, false);
    } catch (const RunFailure&) {
      if (!run_.srcStack.PastEndOfMainFile()) throw;
      RaiseScriptError("Gen", UnendedBlockText(stmt_, endText, run_.srcStack.CurSrcFileName()));
    }
    const std::string& line = run_.scanner.CurLine();
    if (ContainsEndText(line, endText)) break;
    block += line;
    // The line end as the command file has it; Insert gives each line the line end
    // of its target file where that has one. A line that ends its file without one (an
    // included file's last) still closes its line in the block.
    const std::string_view end = run_.srcStack.CurSrcLineEnd();
    block += end.empty() ? kCrLf : end;
  }
  CheckRoomForToken();
  stmt_.block = std::move(block);
}
