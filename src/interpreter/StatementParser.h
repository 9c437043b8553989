#pragma once

#include <string>
#include <utility>

#include "interpreter/Statement.h"
#include "interpreter/Token.h"

class Run;

/// Reads one statement per call from the source stack, checking the grammar of the
/// command-file language. Reaches the scanner only through ScanToken and the current token.
class StatementParser {
 public:
  explicit StatementParser(Run& run) : run_(run) {}

  /// Reads the next line and parses it into a new statement, with its form and, for a command,
  /// its row of the run's command table; after a command that captures a block also
  /// captures the block. Raises "Scan" script errors; source stack failures pass through. After
  /// a failure statement() holds what was read of the line.
  void ParseStatement();

  /// The first half of ParseStatement: the statement's own line, without the block that a
  /// command may take after it (see NeedsBlock). A check tests the arguments in between.
  void ParseLine();

  /// Whether the statement parsed is a command that takes a block and the block is not read yet.
  bool NeedsBlock() const;

  /// The statement of the last ParseStatement, as far as it got.
  const Statement& statement() const { return stmt_; }
  Statement TakeStatement() { return std::move(stmt_); }

  /// Stores a copy of the token after the others. Fails cleanly when the statement holds
  /// Statement::kMaxTokens already.
  void AddToken(const Token& token);

  /// Reads the raw lines of a command's block up to the line holding the end text (the last
  /// token stored) and stores the block, each line followed by its line end (CR LF where it has
  /// none). The block counts as one token against the limit. When the main file ends first,
  /// raises "Gen" with UnendedBlockText.
  void CaptureBlock();

 private:
  void ParseInclude();
  void ParseProc();
  void ParseEnd();
  void ParseCommand();
  void ParseAssignment();
  void ScanToken();
  /// If the current token is of `kind` (and, unless `keyword` is null, reads `keyword`), stores
  /// it (unless `store` is false) and scans the next token; otherwise raises "Scan" with
  /// `description`.
  void Expect(TokenKind kind, const char* keyword, const char* description, bool store = true);
  static bool IsArgument(TokenKind kind);

  // Raises "Scan" when the statement holds Statement::kMaxTokens already.
  void CheckRoomForToken() const;

  Run& run_;
  Statement stmt_;
};

/// "Unexpected end Of file", and which statement's block was open and for what end text it
/// waited: its line, and its file when that is not `shownFile`, the file a report names.
std::string UnendedBlockText(const Statement& stmt, const std::string& endText,
                             const std::string& shownFile);

/// Parses the next statement of the run (a StatementParser for one call).
Statement ParseStatement(Run& run);
