#pragma once
// The one pending syntax error of the formula compiler. Only the first syntax error of a
// compilation is kept: once error 709 is pending, every later one is dropped. The error
// report shows it in the "Syntax Error" dialog (620), or, for a name that several variables
// share, in "Duplicate Variable Name" (610), the desktop's (desktop/syntax_error_dialogs.h);
// either can take the user back to the formula with the offending text selected.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr ErrorCode kSyntaxError = 709;
inline constexpr int16_t kSyntaxMessageList = 25;
inline constexpr int16_t kDuplicateNameCode = -610;
inline constexpr int16_t kSyntaxErrorTemplate = 620;
inline constexpr int16_t kDuplicateNameTemplate = 610;

// Codes 1-10 of the syntax errors (items of list 25).
enum SyntaxErrorCode : int16_t {
  kUnexpectedEndError = 1,
  kExtraTextError = 2,
  kExpectedCloseParenError = 3,
  kExpectedOpenParenError = 4,
  kUnrecognizedError = 5,
  kIllegalCharError = 6,
  kExpectedBraceError = 7,
  kExpectedCommentEndError = 8,
  kCircularReferenceError = 9,
  kNotAFunctionError = 10,
};

struct SyntaxErrorRecord {
  bool present = false;
  int16_t code = 0;    // 1-10, or minus the dialog's number
  uint32_t start = 0;  // the offending span of the compiled text
  uint32_t end = 0;
  CountedString name;  // for a negative code: the token's text
};

const SyntaxErrorRecord& GetSyntaxErrorRecord();
// Once the record was shown: no syntax error is pending.
void ClearSyntaxErrorRecord();
void ResetSyntaxErrorState();

// Unless an error is pending: keeps the record (with the current token's text for a negative
// code), puts the current window's object in role slot 2 and posts 709.
void RecordSyntaxError(int16_t code, int32_t start, int32_t end);

}  // namespace korvel
