#pragma once
// The formula scanner: Mac Roman formula text into tokens for the parser. All of a
// compilation's scanning state is one ScannerState reached through a global pointer, so that
// compiling one formula may compile another and restore the outer scanner afterwards. The
// scanner also owns the keywords and symbols (string list 79) and the lowest layer of syntax
// error reporting: the span of an error is always the current token.
//
// Reading at or past the end gives the character 19 (which inside the text also ends it);
// after an illegal character scanning goes on, and at the end every call answers the end
// token again, so the scanner never stops by itself and never runs past the text.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "store/block_store.h"

namespace korvel {

enum class TokenKind : uint16_t {
  Name = 0,  // a name, or an operator or punctuation symbol
  Text = 1,
  Real = 2,
  Integer = 3,
  End = 4,
  QuotedName = 5,
  EmbeddedName = 6,
};

inline constexpr uint8_t kEndOfTextChar = 19;
inline constexpr int16_t kKeywordList = 79;

// Items of list 79.
enum Keyword : int16_t {
  kOpenParenKeyword = 1,
  kCloseParenKeyword = 2,
  kCloseSubscriptKeyword = 3,
  kThenKeyword = 4,
  kElseKeyword = 5,
  kCommaKeyword = 6,
  kOpenSubscriptKeyword = 8,
  kFalseKeyword = 15,
  kTrueKeyword = 24,
  kMinusKeyword = 28,
};

struct ScannerState {
  TokenKind tokenKind = TokenKind::End;
  CountedString tokenChars;  // as written; texts and quoted names without their quotes
  CountedString tokenUpper;  // upper case, for kinds 0 and 5 and embedded names
  ScannerState* outerScanner = nullptr;
  uint8_t currentChar = kEndOfTextChar;  // the look-ahead, at position - 1
  int32_t position = 0;                  // the next character to read
  int32_t end = 0;                       // one past the last character to compile
  int32_t tokenStart = 0;                // position when the token began
  std::span<const uint8_t> text;
};

// The scanner of the compilation in progress; nullptr outside one.
ScannerState* CurrentScanner();
void ResetScannerState();

// The routine that parses the whole text, leaving its tree in the result slot.
using ParseRoutine = void (*)();

// Compiles text[start, end): scans the first token, runs the parse routine and reports
// syntax error 2 when text is left after it. The outer scanner is restored however the
// compilation ends. Indices outside the text are clamped to it.
void CompileText(std::span<const uint8_t> text, int32_t start, int32_t end, ParseRoutine parse);
// The same over a block's bytes, start and end clamped to the block; a block that cannot be
// locked compiles nothing.
void CompileBlockText(BlockId block, int32_t start, int32_t end, ParseRoutine parse);
void CompileWholeBlockText(BlockId block, ParseRoutine parse);

void ReadFormulaChar();
void NextToken();
void AppendAndRead();
bool EatChar(uint8_t character);
// The embedded name after '#': a 32-bit length in the machine's byte order, then the name's
// bytes. False, reading nothing, when the length is negative or runs past the end.
bool ReadEmbeddedName(CountedString* out);
// The current token's span, as the syntax error of the code.
void ReportSyntaxErrorHere(int16_t code);
// The duplicate-name case over the current token, which the record names.
void ReportDuplicateNameHere();
// The token's upper case equals the list-79 item.
bool IsKeyword(int16_t item);

}  // namespace korvel
