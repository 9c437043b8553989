/*
 * Cuts one line into tokens, holding a single character of lookahead in curChar_ and its class in
 * curCharClass_. LoadLine sets only the text and the column, so ReadChar must run once before the
 * first ScanToken. From then on ScanToken starts at the character already read and leaves the one
 * after its token read for the next call.
 */
#include "interpreter/Scanner.h"

#include "interpreter/Blanks.h"
#include "interpreter/ScriptError.h"

TokenKind ClassifyChar(char c) {
  if (IsSpaceOrTab(c)) return ccBlank;
  // Plain ASCII ranges: a byte of an accented letter ends as tkInvalid, yet strings and comments
  // still take it.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return ccLetter;
  if (c >= '0' && c <= '9') return ccDigit;
  // Characters that are whole tokens return their token kind, which ScanToken copies unchanged; a
  // cc class needs further scanning.
  switch (c) {
    case '(': return tkLParen;
    case ')': return tkRParen;
    case '=': return tkEqual;
    case '?': return tkQuestion;
    case ',': return tkComma;
    case '#': return ccHash;
    case '/': return ccSlash;
    case '%': return ccPercent;
    case '"': return ccQuote;
    default: return tkInvalid;
  }
}

void Scanner::LoadLine(std::string line) {
  curLine_ = std::move(line);
  curCol_ = 1;
}

void Scanner::Clear() {
  curLine_.clear();
  curCol_ = 1;
  curChar_.clear();
  curCharClass_ = tkNone;
  curTokenKind_ = tkNone;
  curTokenText_.clear();
}

void Scanner::ReadChar() {
  curCharClass_ = tkNone;
  curChar_.clear();
  // The column is 1-based: a line of 3 characters ends once curCol_ is 4.
  if (static_cast<std::size_t>(curCol_) > curLine_.size()) {
    curCharClass_ = tkEOL;
    return;
  }
  const char c = curLine_[curCol_ - 1];
  curChar_.assign(1, c);
  curCharClass_ = ClassifyChar(c);
  ++curCol_;
}

void Scanner::ScanToken() {
  curTokenKind_ = tkNone;
  curTokenText_.clear();
  while (curCharClass_ == ccBlank) ReadChar();

  switch (curCharClass_) {
    case tkEOL:
      curTokenKind_ = tkEOL;
      return;
    case tkLParen:
    case tkRParen:
    case tkEqual:
    case tkQuestion:
    case tkComma:
      curTokenKind_ = curCharClass_;
      curTokenText_ = curChar_;
      ReadChar();
      return;
    case ccPercent:
      // The token is the "%" alone; the word after it comes as a tkIdent.
      curTokenKind_ = tkDirective;
      curTokenText_ = "%";
      ReadChar();
      return;
    case ccLetter:
      curTokenKind_ = tkIdent;
      ScanIdentifierChars();
      return;
    case ccHash:
      ScanPlaceholder();
      return;
    case ccSlash:
      ScanComment();
      return;
    case ccQuote:
      ScanString();
      return;
    default:  // tkInvalid, and a digit at the start of a token
      curTokenKind_ = tkInvalid;
      curTokenText_ = curChar_;
      // Reading on keeps the scan moving: "12" gives two invalid tokens, "1" and "2".
      ReadChar();
      return;
  }
}

void Scanner::ScanIdentifierChars() {
  while (curCharClass_ == ccLetter || curCharClass_ == ccDigit) {
    curTokenText_ += curChar_;
    ReadChar();
  }
}

// placeholder: "#" letter { letter | digit } "#"
void Scanner::ScanPlaceholder() {
  curTokenKind_ = tkPlaceholder;
  curTokenText_ = "#";
  ReadChar();
  // A digit cannot start a name, so "#1#" raises here; at the end of the line the message shows
  // empty quotes.
  if (curCharClass_ != ccLetter) {
    RaiseScriptError("Scan", "Invalid Character(\"" + curChar_ + "\") in Placeholder Name");
  }
  ScanIdentifierChars();
  if (curCharClass_ != ccHash) {
    RaiseScriptError("Scan", "Placeholder Name not closed by '#' (" + curTokenText_ + ")");
  }
  curTokenText_ += "#";
  ReadChar();
}

// comment: "//" anything up to the end of the line
void Scanner::ScanComment() {
  curTokenKind_ = tkComment;
  ReadChar();
  if (curCharClass_ != ccSlash) RaiseScriptError("Scan", "'/' expected.");
  while (curCharClass_ != tkEOL) ReadChar();
}

// string: '"' { any character | '""' } '"'
void Scanner::ScanString() {
  curTokenKind_ = tkString;
  ReadChar();
  for (;;) {
    if (curCharClass_ == ccQuote) {
      ReadChar();
      // Only the character after a quote tells a closing quote from a doubled one: "a""b" in the
      // line yields a"b, and on return the lookahead is already in place.
      if (curCharClass_ != ccQuote) return;
      curTokenText_ += '"';
      ReadChar();
      continue;
    }
    if (curCharClass_ == tkEOL) RaiseScriptError("Scan", "Unexpected end of line in a string");
    curTokenText_ += curChar_;
    ReadChar();
  }
}
