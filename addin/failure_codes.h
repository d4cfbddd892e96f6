#pragma once
// Every failure inside the add-in is one integer code, passed back to the entry point that
// reports it: a system error number, an automation status, or the id of one of the
// add-in's own strings.

#include <cstdint>

namespace tolvex {

using FailureCode = int32_t;

inline constexpr FailureCode kNoFailure = 0;

// System error numbers the add-in raises itself.
inline constexpr FailureCode kInvalidData = 13;
inline constexpr FailureCode kWriteFault = 29;
inline constexpr FailureCode kDiskFull = 112;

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

// Ids of the other strings.
inline constexpr int32_t kUntitledString = 2006;
inline constexpr int32_t kStringInNumericColumnString = 2011;
inline constexpr int32_t kErrorCellString = 2014;

}  // namespace tolvex
