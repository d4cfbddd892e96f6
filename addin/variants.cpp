/*
 * Converts an automation argument to text, to a UTF-8 path or to an integer by switching on its
 * type, and returns a failure code for what it cannot convert. VariantToPath sends every kind but
 * strings through VariantToText, then widens the result. Strings take two routes: NarrowString
 * reduces them to Windows-1252 for text and numbers, while the path decodes the UTF-16 itself and
 * so keeps characters that narrowing would lose. VariantToText and VariantToInteger leave their
 * output untouched when they fail.
 */
#include "addin/variants.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "addin/host_text.h"
#include "addin/system_files.h"

namespace tolvex {

namespace {

// A longer string does not fit the text buffer of the argument.
constexpr uint32_t kStringLimit = 258;
// Automation dates run from 1 January 100 to 31 December 9999.
constexpr int64_t kFirstDate = -657434;
constexpr int64_t kLastDate = 2958465;
// Day 0 of automation dates is 30 December 1899; subtracting this gives the count from 1970 that
// CivilFromDays takes.
constexpr int64_t kDaysTo1970 = 25569;
constexpr int64_t kSecondsPerDay = 86400;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A null or overlong string gives empty text, not a shortened one. The limit counts UTF-16 units,
// so a surrogate pair uses two of them though it yields one '?'.
std::string NarrowString(const VariantString& string) {
  std::string text;
  if (string.characters == nullptr || string.length > kStringLimit) return text;
  for (uint32_t i = 0; i < string.length; ++i) {
    const char16_t unit = string.characters[i];
    // The test of i + 1 keeps the look-ahead inside the string; a high surrogate in last place
    // falls through to the lone case.
    if (IsHighSurrogate(unit) && i + 1 < string.length &&
        IsLowSurrogate(string.characters[i + 1])) {
      ++i;  // a character beyond the first plane: no Windows-1252 code has it
      text.push_back(static_cast<char>(kUnmappable));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      text.push_back(static_cast<char>(kUnmappable));
    } else {
      text.push_back(static_cast<char>(UnicodeToWindows1252(unit)));
    }
  }
  return text;
}

// The bounds are tested before the cast because casting an out-of-range double is undefined. NaN
// would pass both comparisons, so it is caught first.
int32_t TruncateToInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// Half to even, as automation rounds; false outside 16 bits.
bool RoundToShort(double value, int32_t* result) {
  if (!std::isfinite(value)) return false;
  // The floor keeps the fraction from 0 up to 1 for negative values too: -2.5 gives -3 and 0.5,
  // and as -3 is odd it goes up to -2, while 2.5 stays at 2.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  // Tested after rounding, so 32767.4 passes as 32767 while 32767.5 becomes 32768 and fails.
  if (rounded < -32768.0 || rounded > 32767.0) return false;
  *result = static_cast<int32_t>(rounded);
  return true;
}

// The calendar date of a day count from 1 January 1970.
void CivilFromDays(int64_t days, int64_t* year, int32_t* month, int32_t* day) {
  // Moves day 0 to 1 March of year 0, which puts the leap day at the end of each counted year.
  days += 719468;
  // An era is 400 years, 146097 days; the adjustment makes the division round down for negative
  // counts.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365. The last term keeps the era's final day,
  // 146096, in year 399 instead of 400.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March, as five months from there take 153 days. Day 306 gives month 10,
  // January, which belongs to the next calendar year.
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  *month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

}  // namespace

bool FormatVariantDate(double date, std::string* text) {
  // The upper bound is the start of the day after the last, so that times on 31 December 9999
  // pass. Rejecting here also keeps the cast to int64_t in range.
  if (!std::isfinite(date) || date < static_cast<double>(kFirstDate) ||
      date >= static_cast<double>(kLastDate + 1)) {
    return false;
  }
  // The day is the whole part; the time of day is the fraction's size, also before 1900.
  const double whole = std::trunc(date);
  int64_t days = static_cast<int64_t>(whole);
  int64_t seconds = static_cast<int64_t>(std::round(std::fabs(date - whole) * kSecondsPerDay));
  // Rounding can fill the whole day: 36526.999999 gives 86400 seconds, which becomes midnight of
  // day 36527.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;
  }
  // The carry above may have stepped past the last date, so it is tested again.
  if (days > kLastDate) return false;
  int64_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  CivilFromDays(days - kDaysTo1970, &year, &month, &day);
  // Years have at most four digits here, so the longest text takes 19 characters and neither
  // snprintf is cut short; length stays a valid offset.
  std::array<char, 32> buffer{};
  int length = std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d",
                             static_cast<int>(year), month, day);
  if (seconds != 0) {
    length += std::snprintf(buffer.data() + length, buffer.size() - static_cast<size_t>(length),
                            " %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                            static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  }
  *text = std::string(buffer.data(), static_cast<size_t>(length));
  return true;
}

FailureCode VariantToText(const Variant& variant, std::string* text) {
  const Variant::Value& value = variant.value;
  switch (variant.type) {
    case VariantType::kShort:
      *text = FormatInteger(value.shortInteger);
      return kNoFailure;
    case VariantType::kLong:
      *text = FormatInteger(value.longInteger);
      return kNoFailure;
    case VariantType::kSingle:
      *text = FormatShortest(value.single);
      return kNoFailure;
    case VariantType::kDouble:
      *text = FormatShortest(value.real);
      return kNoFailure;
    case VariantType::kSingleByReference:
      if (value.singleReference == nullptr) return kArgumentNotString;
      *text = FormatShortest(*value.singleReference);
      return kNoFailure;
    case VariantType::kDoubleByReference:
      if (value.realReference == nullptr) return kArgumentNotString;
      *text = FormatShortest(*value.realReference);
      return kNoFailure;
    // Any value other than kVariantFalse reads as true, not just kVariantTrue.
    case VariantType::kBoolean:
      *text = value.boolean != kVariantFalse ? "1" : "0";
      return kNoFailure;
    case VariantType::kString:
      *text = NarrowString(value.string);
      return kNoFailure;
    case VariantType::kEmpty:
      text->clear();
      return kNoFailure;
    case VariantType::kDate:
      return FormatVariantDate(value.date, text) ? kNoFailure : kArgumentNotString;
    default:
      return kArgumentNotString;
  }
}

FailureCode VariantToPath(const Variant& variant, std::string* path) {
  if (variant.type != VariantType::kString) {
    std::string text;
    if (FailureCode failure = VariantToText(variant, &text); failure != kNoFailure) {
      return failure;
    }
    *path = WindowsToUtf8(text);
    return path->size() > kPathLimit ? kInvalidName : kNoFailure;
  }
  const VariantString& string = variant.value.string;
  std::string out;
  // A null pointer reads as an empty string and gives an empty path without failure.
  for (uint32_t i = 0; string.characters != nullptr && i < string.length; ++i) {
    char32_t character = string.characters[i];
    if (IsHighSurrogate(string.characters[i]) && i + 1 < string.length &&
        IsLowSurrogate(string.characters[i + 1])) {
      // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
      character = 0x10000 + ((character - 0xD800) << 10) + (string.characters[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(string.characters[i]) || IsLowSurrogate(string.characters[i])) {
      character = 0xFFFD;
    }
    AppendUtf8(character, &out);
    // Tested after each character, in UTF-8 bytes, so a very long string stops early and the
    // caller's path is not touched.
    if (out.size() > kPathLimit) return kInvalidName;
  }
  *path = std::move(out);
  return kNoFailure;
}

// Two rules apply to fractions. Reals held by value are truncated and clamped to 32 bits, while
// dates, strings and reals by reference round half to even and must fit 16 bits: 3.5 by value
// gives 3, the string "3.5" gives 4.
FailureCode VariantToInteger(const Variant& variant, int32_t* integer) {
  const Variant::Value& value = variant.value;
  switch (variant.type) {
    case VariantType::kShort:
      *integer = value.shortInteger;
      return kNoFailure;
    case VariantType::kLong:
      *integer = value.longInteger;
      return kNoFailure;
    case VariantType::kSingle:
      *integer = TruncateToInteger(value.single);
      return kNoFailure;
    case VariantType::kDouble:
      *integer = TruncateToInteger(value.real);
      return kNoFailure;
    case VariantType::kBoolean:
      *integer = value.boolean != kVariantFalse ? 1 : 0;
      return kNoFailure;
    case VariantType::kEmpty:
      *integer = 0;
      return kNoFailure;
    case VariantType::kDate:
      return RoundToShort(value.date, integer) ? kNoFailure : kArgumentNotNumber;
    case VariantType::kSingleByReference:
      if (value.singleReference == nullptr) return kArgumentNotNumber;
      return RoundToShort(*value.singleReference, integer) ? kNoFailure : kArgumentNotNumber;
    case VariantType::kDoubleByReference:
      if (value.realReference == nullptr) return kArgumentNotNumber;
      return RoundToShort(*value.realReference, integer) ? kNoFailure : kArgumentNotNumber;
    case VariantType::kString: {
      double number = 0.0;
      if (value.string.characters == nullptr ||
          !ParseNumberText(NarrowString(value.string), &number)) {
        return kArgumentNotNumber;
      }
      return RoundToShort(number, integer) ? kNoFailure : kArgumentNotNumber;
    }
    default:
      return kArgumentNotNumber;
  }
}

}  // namespace tolvex
