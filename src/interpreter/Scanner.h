#pragma once

#include <cstdint>
#include <string>

#include "interpreter/Token.h"

/// Cuts the current line into tokens with one character of lookahead. Knows nothing of
/// statements: the parser reads CurTokenKind/CurTokenText only.
class Scanner {
 public:
  /// Makes `line` the line being scanned, at column 1. The first character is not read yet.
  void LoadLine(std::string line);

  /// Forgets the current line, so that no line of an earlier run appears in a report.
  void Clear();

  /// Reads the character at CurCol into CurChar, classifies it and advances CurCol.
  /// At the end of the line the class is tkEOL and CurCol stays.
  void ReadChar();

  /// Scans the next token into CurTokenKind/CurTokenText, leaving the character after the token
  /// read. Raises "Scan" script errors for bad placeholders, a lone "/", an open string.
  void ScanToken();

  const std::string& CurLine() const { return curLine_; }
  std::int32_t CurCol() const { return curCol_; }
  const std::string& CurChar() const { return curChar_; }
  TokenKind CurCharClass() const { return curCharClass_; }
  TokenKind CurTokenKind() const { return curTokenKind_; }
  const std::string& CurTokenText() const { return curTokenText_; }
  Token CurToken() const { return Token{curTokenKind_, curTokenText_}; }

 private:
  void ScanIdentifierChars();
  void ScanPlaceholder();
  void ScanComment();
  void ScanString();

  std::string curLine_;                 // the line being scanned; shown by the error report
  std::int32_t curCol_ = 1;             // 1-based column of the next character to read
  std::string curChar_;                 // the character last read; empty at the end of the line
  TokenKind curCharClass_ = tkNone;     // the class of curChar_
  TokenKind curTokenKind_ = tkNone;     // the kind of the current token
  std::string curTokenText_;            // the text of the current token
};

/// The class of one character (space/tab 100, letters and "_" 200, digits 201, and so on).
TokenKind ClassifyChar(char c);
