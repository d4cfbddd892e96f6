/*
 * Cuts formula bytes into tokens one at a time, always holding one character of look-ahead.
 * CompileText puts a ScannerState on its own stack, loads the first character and the first token,
 * and then runs a parse routine that pulls further tokens with NextToken and reads the state
 * through CurrentScanner. NextToken passes over white space and comments and chooses the form of
 * the token from its first character. While scanning, position stays one past the look-ahead, so
 * error spans are tokenStart and position, each less one.
 */
#include "lang/formula_scanner.h"

#include <algorithm>
#include <cstring>

#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/syntax_errors.h"

namespace korvel {

namespace {

// Points to the state of the innermost CompileText call. The scanning and reporting functions use
// it without a null test, so they may run only inside a compilation.
ScannerState* current = nullptr;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Only ASCII letters form names. An accented Mac Roman letter outside quotes is therefore an
// illegal character, and such a name has to be quoted or embedded.
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Symbols that are tokens by themselves. '(' is left out because it may open a comment, and '&',
// '*', ':', '<' and '>' because they may start a pair.
bool IsSingleSymbol(uint8_t c) {
  switch (c) {
    case ')': case '+': case ',': case '-': case '/': case ';': case '=': case '[': case ']':
    case '^': case '@':
    case 0xA5: case 0xAD: case 0xB0: case 0xB2: case 0xB3: case 0xB7: case 0xB8: case 0xB9:
    case 0xC2: case 0xC3: case 0xD6:
      return true;
    default:
      return false;
  }
}

void AppendDigits() {
  while (IsDigit(current->currentChar)) AppendAndRead();
}

// Kind 3, or 2 with a decimal character or an exponent; false when nothing was taken (a '.'
// that is not the decimal character).
bool ScanNumber() {
  // With '.' as decimal character, "3" is an Integer while "3.5" and "3e2" are Real. An exponent
  // needs no digits, so "1e" is a Real token too.
  ScannerState& s = *current;
  s.tokenKind = TokenKind::Integer;
  AppendDigits();
  if (s.currentChar == DecimalSeparator()) {
    AppendAndRead();
    s.tokenKind = TokenKind::Real;
    AppendDigits();
  }
  if (CountedLength(s.tokenChars) == 0) return false;
  if (s.currentChar == 'e' || s.currentChar == 'E') {
    s.tokenKind = TokenKind::Real;
    AppendAndRead();
    if (s.currentChar == '+' || s.currentChar == '-') AppendAndRead();
    AppendDigits();
  }
  return true;
}

// From after the opening brace to its matching closing brace; braces nest.
void SkipBraceComment() {
  int32_t depth = 1;
  while (depth > 0) {
    const uint8_t c = current->currentChar;
    // Reads on before testing c, so at the end of the text position moves one further: the error
    // for the seven characters "1 {open" spans 2 to 8.
    ReadFormulaChar();
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    } else if (c == kEndOfTextChar) {
      ReportSyntaxErrorHere(kExpectedBraceError);
      return;
    }
  }
}

// From after "(*" to the matching "*)"; a nested comment counts one deeper, so that nesting
// costs no stack.
void SkipParenComment() {
  int64_t depth = 1;
  while (depth > 0) {
    ScannerState& s = *current;
    if (EatChar('*')) {
      // A '*' not followed by ')' leaves that next character unread, so in "**)" the second '*'
      // still closes the comment.
      if (EatChar(')')) --depth;
    } else if (EatChar('(')) {
      if (EatChar('*')) ++depth;
    } else if (s.currentChar == kEndOfTextChar) {
      ReportSyntaxErrorHere(kExpectedCommentEndError);
      return;
    } else {
      ReadFormulaChar();
    }
  }
}

// Characters up to the closing quote or the end; the closing character is skipped.
void ScanQuoted(uint8_t quote) {
  ScannerState& s = *current;
  ReadFormulaChar();
  for (;;) {
    if (s.currentChar == kEndOfTextChar) {
      ReadFormulaChar();
      return;
    }
    if (s.currentChar == quote) {
      ReadFormulaChar();
      // A doubled quote stands for one quote, so that the printer can write any text.
      if (s.currentChar != quote) return;
    }
    AppendAndRead();
  }
}

// Keeps the upper case apart from tokenChars, which must stay as the user wrote it.
void CopyUpper() {
  CopyCountedString(&current->tokenUpper, current->tokenChars);
  UpperCaseCountedString(&current->tokenUpper);
}

}  // namespace

ScannerState* CurrentScanner() { return current; }
void ResetScannerState() { current = nullptr; }

void ReadFormulaChar() {
  ScannerState& s = *current;
  if (s.position >= 0 && s.position < s.end) {
    s.currentChar = s.text[static_cast<size_t>(s.position)];
  } else {
    s.currentChar = kEndOfTextChar;
  }
  // Counts on past the end, so that position - 1 remains the place of the look-ahead there too;
  // the test prevents signed overflow.
  if (s.position < INT32_MAX) ++s.position;
}

void AppendAndRead() {
  AppendCharToCountedString(&current->tokenChars, current->currentChar);
  ReadFormulaChar();
}

bool EatChar(uint8_t character) {
  if (current->currentChar != character) return false;
  ReadFormulaChar();
  return true;
}

void NextToken() {
  ScannerState& s = *current;
  for (;;) {  // step 1: after a comment
    // Needed again after a comment, because the '(' of "(*" was already appended when the '*' was
    // seen.
    ClearCountedString(&s.tokenChars);
    bool comment = false;
    for (;;) {  // step 2: after white space and illegal characters
      // Set anew for each skipped character, so a span excludes leading blanks: in " \tab1" the
      // name starts at 2.
      s.tokenStart = s.position;
      const uint8_t c = s.currentChar;
      // Tab, carriage return and space. A line feed is not among them and is reported as illegal.
      if (c == 9 || c == 13 || c == 32) {
        ReadFormulaChar();
        continue;
      }
      if (c == kEndOfTextChar) {
        s.tokenKind = TokenKind::End;
        return;
      }
      if (c == '"') {
        ScanQuoted('"');
        s.tokenKind = TokenKind::Text;
        return;
      }
      if (c == '\'') {
        ScanQuoted('\'');
        s.tokenKind = TokenKind::QuotedName;
        CopyUpper();
        return;
      }
      // Stops with '#' still as look-ahead and position on the length bytes, where
      // ReadEmbeddedName expects it. Until that has read the name, NextToken answers this same
      // token.
      if (c == '#') {
        s.tokenKind = TokenKind::EmbeddedName;
        return;
      }
      if (c == '{') {
        ReadFormulaChar();
        SkipBraceComment();
        comment = true;
        break;
      }
      if (c == '(') {
        AppendAndRead();
        if (EatChar('*')) {
          SkipParenComment();
          comment = true;
          break;
        }
        s.tokenKind = TokenKind::Name;
      } else if ((IsDigit(c) || c == '.') && ScanNumber()) {
        // Numbers skip CopyUpper, so tokenUpper keeps the text of an earlier token.
        return;
      } else if (IsLetter(c)) {
        while (IsLetter(s.currentChar) || IsDigit(s.currentChar)) AppendAndRead();
        s.tokenKind = TokenKind::Name;
      } else if (c == '&' || c == '*' || c == ':' || c == '<' || c == '>') {
        AppendAndRead();
        const uint8_t n = s.currentChar;
        // Takes the longer symbol when there is one: "<=" is one token, "< =" is two.
        if ((c == '&' && n == '&') || (c == '*' && n == '*') || (c == ':' && n == '=') ||
            (c == '<' && (n == '=' || n == '>')) || (c == '>' && n == '=')) {
          AppendAndRead();
        }
        s.tokenKind = TokenKind::Name;
      } else if (IsSingleSymbol(c)) {
        AppendAndRead();
        s.tokenKind = TokenKind::Name;
      } else {
        // An illegal character: read past it, report it, and scan on; only the first syntax
        // error of a compilation counts.
        ReadFormulaChar();
        ReportSyntaxErrorHere(kIllegalCharError);
        continue;
      }
      CopyUpper();
      return;
    }
    if (!comment) return;
  }
}

bool ReadEmbeddedName(CountedString* out) {
  ScannerState& s = *current;
  ClearCountedString(out);
  const int64_t at = s.position;
  if (at < 0 || at + 4 > s.end) return false;
  int32_t length = 0;
  std::memcpy(&length, s.text.data() + at, 4);
  // The sum is made in 64 bits, so a length near INT32_MAX cannot wrap round and pass.
  if (length < 0 || at + 4 + static_cast<int64_t>(length) > s.end) return false;
  CountedFromBytes(s.text.subspan(static_cast<size_t>(at + 4),
                                  std::min<size_t>(static_cast<size_t>(length), 255)),
                   out);
  // Steps over the full length even when the name was cut to 255 bytes; otherwise its tail would
  // be scanned as formula text.
  s.position = static_cast<int32_t>(at + 4 + length);
  ReadFormulaChar();
  return true;
}

void ReportSyntaxErrorHere(int16_t code) {
  RecordSyntaxError(code, current->tokenStart - 1, current->position - 1);
}

void ReportDuplicateNameHere() {
  RecordSyntaxError(kDuplicateNameCode, current->tokenStart - 1, current->position - 1);
}

// Compares text only. Check tokenKind first, since a quoted name also sets tokenUpper and numbers,
// texts and the end leave it unchanged.
bool IsKeyword(int16_t item) {
  CountedString keyword;
  CopyListString(&keyword, kKeywordList, item);
  return CompareCountedStrings(current->tokenUpper, keyword) == 0;
}

void CompileText(std::span<const uint8_t> text, int32_t start, int32_t end, ParseRoutine parse) {
  const auto size = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  ScannerState state;
  state.outerScanner = current;
  state.text = text;
  state.end = std::clamp(end, 0, size);
  state.position = std::clamp(start, 0, state.end);
  state.tokenStart = state.position;
  current = &state;
  // NextToken starts from the look-ahead, so it has to be loaded first.
  ReadFormulaChar();
  NextToken();
  parse();
  // Must come before the outer scanner is restored, as the span is read from current.
  if (state.tokenKind != TokenKind::End) ReportSyntaxErrorHere(kExtraTextError);
  current = state.outerScanner;
}

void CompileBlockText(BlockId block, int32_t start, int32_t end, ParseRoutine parse) {
  // Held until CompileText returns, because the scanner reads the bytes through a span and keeps
  // no copy.
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return;
  CompileText(locked.bytes(), start, end, parse);
}

void CompileWholeBlockText(BlockId block, ParseRoutine parse) {
  CompileBlockText(block, 0, BlockSize(block), parse);
}

}  // namespace korvel
