#pragma once
// Every failure inside the add-in is one integer code, passed back to the entry point that
// reports it: a system error number, an automation status, or the id of one of the
// add-in's own strings.

#include <cstdint>

namespace tolvex {

using FailureCode = int32_t;

inline constexpr FailureCode kNoFailure = 0;

// System error numbers, the codes the alert's table lists.
inline constexpr FailureCode kFileNotFound = 2;
inline constexpr FailureCode kPathNotFound = 3;
inline constexpr FailureCode kTooManyOpenFiles = 4;
inline constexpr FailureCode kAccessDenied = 5;
inline constexpr FailureCode kNotEnoughMemory = 8;
inline constexpr FailureCode kInvalidData = 13;
inline constexpr FailureCode kNoAssociation = 27;
inline constexpr FailureCode kWriteFault = 29;
inline constexpr FailureCode kGeneralFailure = 31;
inline constexpr FailureCode kSharingViolation = 32;
inline constexpr FailureCode kDiskFull = 112;
inline constexpr FailureCode kInvalidName = 123;

// A system error the table does not list: its number rides in the low bits and is shown as
// it is, never looked up, since it would collide with the table's own numbers.
inline constexpr FailureCode kUnlistedSystemError = 0x01000000;
inline constexpr FailureCode kUnlistedSystemErrorMask = 0x00FFFFFF;
inline constexpr bool IsUnlistedSystemError(FailureCode code) {
  return (code & ~kUnlistedSystemErrorMask) == kUnlistedSystemError;
}

// The add-in's own codes, each the id of its text.
inline constexpr FailureCode kTooManyColumns = 3004;
inline constexpr FailureCode kCannotExtractData = 3008;
inline constexpr FailureCode kOutOfMemory = 3017;
inline constexpr FailureCode kArgumentNotNumber = 3018;
inline constexpr FailureCode kTextNotRange = 3020;
inline constexpr FailureCode kTextNotSelection = 3021;
inline constexpr FailureCode kRangeTooLong = 3022;
inline constexpr FailureCode kRecalculationNeeded = 3023;
inline constexpr FailureCode kRowCountsDiffer = 3024;
inline constexpr FailureCode kNoCellsSelected = 3025;
inline constexpr FailureCode kArgumentNotSelection = 3026;
inline constexpr FailureCode kSingleCellSelected = 3027;
inline constexpr FailureCode kArgumentNotString = 3050;
inline constexpr FailureCode kNoActiveWorksheet = 3051;
inline constexpr FailureCode kNotInterchangeFile = 3053;
inline constexpr FailureCode kIncompleteInterchangeFile = 3054;

// Ids of the other strings.
inline constexpr int32_t kCouldNotString = 2002;
inline constexpr int32_t kBecauseString = 2003;
inline constexpr int32_t kVariableString = 2004;
inline constexpr int32_t kHelpMissingString = 2005;
inline constexpr int32_t kUntitledString = 2006;
inline constexpr int32_t kLaunchDialogString = 2007;
inline constexpr int32_t kTransferDataString = 2009;
inline constexpr int32_t kStringInNumericColumnString = 2011;
inline constexpr int32_t kErrorCellString = 2014;

}  // namespace tolvex
