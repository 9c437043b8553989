#pragma once

#include <cstdint>
#include <string>

/// One code space for character classes (cc) and token kinds (tk). Codes 1, 2, 3, 101 to 104
/// and 106 are both. The command executors test tokens by these numbers, so they are fixed.
using TokenKind = std::int16_t;

inline constexpr TokenKind tkNone = 1;
inline constexpr TokenKind tkInvalid = 2;
inline constexpr TokenKind tkEOL = 3;
inline constexpr TokenKind ccBlank = 100;
inline constexpr TokenKind tkLParen = 101;
inline constexpr TokenKind tkRParen = 102;
inline constexpr TokenKind tkEqual = 103;
inline constexpr TokenKind tkQuestion = 104;
inline constexpr TokenKind ccPercent = 105;
inline constexpr TokenKind tkComma = 106;
inline constexpr TokenKind ccHash = 107;
inline constexpr TokenKind ccSlash = 108;
inline constexpr TokenKind ccLetter = 200;
inline constexpr TokenKind ccDigit = 201;
inline constexpr TokenKind ccQuote = 202;
inline constexpr TokenKind tkDirective = 300;
inline constexpr TokenKind tkIdent = 301;
inline constexpr TokenKind tkString = 302;
inline constexpr TokenKind tkComment = 303;
inline constexpr TokenKind tkProc = 1000;
inline constexpr TokenKind tkEnd = 1001;
inline constexpr TokenKind tkPlaceholder = 1100;

/// The unit of the scanner and of the statement buffer.
struct Token {
  TokenKind kind = tkNone;
  std::string text;
};
