#pragma once
// Dates and the clock. Time stamps count whole seconds since 1 January 1904; dates in data
// are `DateValue`s, days with 1.0 = 1 January 1904. The system's own unit is the automation
// date ("OLE date"): days since 30 December 1899 with the time of day as the fraction; a
// negative date keeps its time of day in the absolute fraction, so -1.25 is 29 December 1899
// 06:00. Text becomes a date and back in the user's locale (foundation/date_text.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/counted_strings.h"
#include "foundation/date_text.h"

namespace korvel {

using DateValue = double;

inline constexpr double kDateValueOffset = 1461.0;  // DateValue = OLE date - 1461
inline constexpr uint32_t kSecondsFrom1904To1970 = 2082844800u;
inline constexpr double kEarliestOleDate = -657434.0;  // 1 January 100
inline constexpr double kLatestOleDate = 2958465.0;    // 31 December 9999

struct DateFields {
  int32_t seconds = 0;
  int32_t minutes = 0;
  int32_t hours = 0;
  int32_t day = 0;    // 1-31
  int32_t month = 0;  // 1-12
  int32_t year = 0;
  int32_t weekday = 0;    // 1-7, 1 Sunday
  int32_t dayOfYear = 0;  // 1-366
};
static_assert(sizeof(DateFields) == 32);

// The clock.
void CurrentSeconds1904(uint32_t* out);
uint32_t Seconds1904FromCTime(int64_t cTime);  // wraps in 2040, as the stored form does
// The 24-character text of the C runtime (Wed Jan 02 02:03:55 1980), in local time; false,
// with no text, for a time before 1970 or one the system cannot break down.
bool FormatSeconds1904Text(uint32_t seconds, std::string* out);
// The same as a counted string; without a text the destination is left as it was.
void FormatSeconds1904(uint32_t seconds, CountedString* destination);
void FormatSeconds1904Alias(uint32_t seconds, CountedString* destination);
void SeedFromClock(uint32_t* out);
uint32_t SeedFromClockReading(uint32_t seconds1904, uint32_t tick);

// The calendar.
bool SplitDateValue(double oleDate, DateFields* out);
// The OLE date of a day and time of the Gregorian calendar (no range check).
double OleDateFromCalendar(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes,
                           int32_t seconds);

// The text of a date and the locale it is read in; tests pass one, the program uses the
// user's (UserDateTextContext).
struct DateTextContext {
  const DateTextFormat* format = nullptr;
  int32_t currentYear = 2000;  // the year of a date written without one
};
DateTextContext UserDateTextContext();

// Text to an OLE date, with where the year's digits stand (digits 0: no year written).
struct DateTextYear {
  size_t offset = 0;
  size_t digits = 0;
};
bool DateFromTextIn(const DateTextContext& context, std::string_view text, double* out,
                    DateTextYear* year);

// The rule for short years: a date whose year was written with one or two digits and that
// fell on 30 December 1899 to 31 December 1910 is read again with the year as 2000-2010.
// True when the last run of digits has one or two and a non-digit before it.
bool LastNumberIsShort(const CountedString& text);
// The last run of one or two digits becomes a four-digit year 20dd or 200d and the text ends
// after it; longer than 253 bytes, the text becomes empty.
void WidenTwoDigitYear(CountedString* text);
bool ParseDateTextIn(const DateTextContext& context, std::string_view text, double* out);
bool DateFieldsFromTextIn(const DateTextContext& context, std::string_view text, DateFields* out);

// The date built-ins' arithmetic on fields; a missing result is the missing value.
double YearOfFields(const DateFields& fields);
double QuartersOfFields(const DateFields& fields);
double MonthsOfFields(const DateFields& fields);
double DayOfWeekOfFields(const DateFields& fields);
double SecondsOfFields(const DateFields& fields);

// Date and time text of numbers, empty when the number is no date of years 100-9999. A date
// at midnight shows as a date alone, and one of the day 30 December 1899 as a time alone.
std::string DateValueTextIn(const DateTextContext& context, const DateValue* value);
std::string TimeValueTextIn(const DateTextContext& context, const double* seconds);

// The routines of the expression language's date built-ins, in the user's locale. Each
// built-in first sets its result to the missing value, which stays when the text is no
// date.
bool DateFromWindowsText(const CountedString& text, double* out);
bool ParseDateText(const CountedString& text, double* out);
bool DateFieldsFromText(const CountedString& text, DateFields* out);
void YearOfText(double* out, const CountedString& text);
void QuartersOfText(double* out, const CountedString& text);
void MonthsOfText(double* out, const CountedString& text);
void DaysOfText(double* out, const CountedString& text);
void DayOfWeekOfText(double* out, const CountedString& text);
void SecondsOfText(double* out, const CountedString& text);
// The text of a DateValue, and the time-only text of a number of seconds; the destination's
// length is returned, 0 with an empty destination when the number is no date.
int32_t DateValueText(CountedString* destination, const DateValue* value);
int32_t TimeValueText(CountedString* destination, const double* seconds);

}  // namespace korvel
