#pragma once

#include "interpreter/Token.h"

class Run;

/// Reads one statement per call from the source stack into the run's statement buffer, checking
/// the grammar of the command-file language. Reaches the scanner only through ScanToken and the
/// current token.
class StatementParser {
 public:
  explicit StatementParser(Run& run) : run_(run) {}

  /// Reads the next line and parses it into the statement buffer; after an Insert statement
  /// also captures its block. Raises "Scan" script errors; source stack failures pass through.
  void ParseStatement();

  /// Stores a copy of the token in the next slot. Fails cleanly when all 101 slots are taken.
  void AddToken(const Token& token);

  /// Reads the raw lines of an Insert block up to the line holding the end text (the last token
  /// stored) and stores the block, each line followed by CR LF, as one string token.
  void CaptureInsertBlock();

 private:
  void ParseInclude();
  void ParseProc();
  void ParseEnd();
  void ParseCommand();
  void ParseAssignment();
  void ScanToken();
  static bool IsArgument(TokenKind kind);

  Run& run_;
};

/// Parses the next statement of the run (a StatementParser for one call).
void ParseStatement(Run& run);
