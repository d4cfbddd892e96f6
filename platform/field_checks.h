#pragma once
// Reading a number from a dialog's edit item, with the standard complaint when it will not
// do. Each check names its field by an item of string list 34 and runs the checks before it
// in its chain first; the first complaint is shown in the Problem alert, the field is
// focused with its text selected, and the check answers false with the value untouched.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

// Complaints: items of string list 35.
inline constexpr int16_t kComplainTrailingText = 2;
inline constexpr int16_t kComplainNotInteger = 3;
inline constexpr int16_t kComplainNotPositive = 4;
inline constexpr int16_t kComplainInfinite = 5;
inline constexpr int16_t kComplainTooLargeInteger = 6;
inline constexpr int16_t kComplainNotOpenUnit = 7;
inline constexpr int16_t kComplainNotIntegerBetween = 8;
inline constexpr int16_t kComplainNotOpenPercent = 9;
inline constexpr int16_t kComplainEmpty = 10;
inline constexpr int16_t kComplainNegative = 14;
inline constexpr int16_t kComplainNotPercent = 17;
inline constexpr int16_t kComplainAboveMaximum = 18;

// The complaint with ^0 the field's name and ^1 the limit (for complaint 6 the largest 32-bit
// integer), its first letter capitalised.
void FieldComplaintText(int16_t fieldName, int16_t complaint, int32_t limit,
                        CountedString* text);
// The complaint in the Problem alert, without Help.
void ComposeFieldComplaint(int16_t fieldName, int16_t complaint);
// ^1 of the complaint is the limit.
void ComplainAboutField(int16_t item, int16_t fieldName, int16_t complaint, int32_t limit = 0);

bool ReadNumberFieldText(int16_t item, int16_t fieldName, double* value);
bool ReadNumberField(int16_t item, int16_t fieldName, double* value);
bool ReadFiniteNumberField(int16_t item, int16_t fieldName, double* value);
bool ReadPositiveNumberField(int16_t item, int16_t fieldName, double* value);
bool ReadNonNegativeNumberField(int16_t item, int16_t fieldName, double* value);
bool ReadOpenUnitField(int16_t item, int16_t fieldName, double* value);
bool ReadOpenPercentField(int16_t item, int16_t fieldName, double* value);
bool ReadPercentField(int16_t item, int16_t fieldName, double* value);
bool ReadPositivePercentField(int16_t item, int16_t fieldName, double* value);
// Integers above 2147483647 get complaint 6 rather than a value that does not fit.
bool ReadPositiveIntegerField(int16_t item, int16_t fieldName, int32_t* value);
bool ReadNonNegativeIntegerField(int16_t item, int16_t fieldName, int32_t* value);
bool ReadPositiveCountField(int16_t item, int16_t fieldName, int32_t* value);
bool ReadBoundedCountField(int16_t item, int16_t fieldName, int32_t* value, int32_t maximum);

}  // namespace korvel
