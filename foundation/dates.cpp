/*
 * Converts dates between day numbers counted from 30 December 1899, calendar fields, seconds
 * counted from 1904, and text. Text is read into a day number first, with a short year widened if
 * need be, then split into fields from which the year, quarter, month, weekday and seconds results
 * are computed; writing splits the number the same way and hands the fields to
 * WriteLocaleDateText. Functions ending in In take the format and current year from their caller,
 * and the counted-string functions supply the user's. Reading and writing must agree on how
 * negative day numbers carry their time, or dates before 1900 would not survive a round trip.
 */
#include "foundation/dates.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "foundation/clamps.h"
#include "foundation/task_levels.h"
#include "numeric/special_values.h"
#include "os/system.h"
#include "os/window.h"

namespace korvel {

namespace {

constexpr double kHalfSecond = 0.5 / 86400.0;
constexpr int32_t kDaysFromYear0To1899 = 693959;  // 1 January of year 0 to 30 December 1899
constexpr int32_t kDaysIn400Years = 146097;
constexpr int32_t kDaysInLeapCentury = 36525;  // the first century of 400 years
constexpr int32_t kDaysInCentury = 36524;
constexpr int32_t kDaysIn4Years = 1461;
constexpr int32_t kDaysInShort4Years = 1460;  // the first four years of a century but the first
// The 0-based day on which each month starts in a common year. Leap years use the same table, with
// the shift made by the code that reads it.
constexpr std::array<int32_t, 13> kMonthStarts = {0,   31,  59,  90,  120, 151, 181,
                                                  212, 243, 273, 304, 334, 365};
// Dates up to the start of 31 December 1910 may have had their short year taken for 19yy.
constexpr double kLatestWidenedDate = 4018.0;

constexpr std::array<const char*, 7> kCWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kCMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The date rounded to the nearest second: half a second more for positive dates, less for
// the others (zero included).
double RoundedOleDate(double oleDate) {
  return oleDate + (oleDate > 0.0 ? kHalfSecond : -kHalfSecond);
}

// The whole days of the date rounded to the nearest second, and the rounded date whose
// fraction is the time of day. A negative date's time counts forward from the start of its
// day, so rounding its last half second up reaches the start of the next day, not of the
// day before; that day's time is 00:00:00.
int32_t RoundedDays(double oleDate, double* rounded) {
  *rounded = RoundedOleDate(oleDate);
  const int32_t days = SaturatingToInt32(*rounded);
  if (oleDate > 0.0 || days == SaturatingToInt32(oleDate)) return days;
  // For example, -1.999999 is 29 December 1899, a fraction of a second before midnight. Rounding
  // takes it past -2, which would mean 28 December, so the old day -1 plus one gives 0, 30
  // December at 00:00:00.
  const int32_t next = SaturatingToInt32(oleDate) + 1;
  *rounded = next;
  return next;
}

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days since 1 January of year 0 of the proleptic Gregorian calendar (year 0 is a leap year).
int32_t DaysFromYear0(int32_t year, int32_t month, int32_t day) {
  // The final 1 counts year 0 itself. For 1900 this is 474 - 18 + 4 + 1 = 461 leap years before
  // it.
  int32_t leapYearsBefore = year > 0 ? (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400 + 1 : 0;
  int32_t days =
      365 * year + leapYearsBefore + kMonthStarts[static_cast<size_t>(month - 1)] + day - 1;
  // The table has no 29 February, so later months of a leap year move on by one day. 29 February
  // itself needs no change: it comes out as 31 + 29 - 1 = 59.
  if (month > 2 && IsLeapYear(year)) ++days;
  return days;
}

// Splits n days since 1 January of year 0 into the year and the 0-based day of that year.
void SplitDayNumber(int32_t n, int32_t* year, int32_t* dayOfYear0, bool* leap) {
  // n must not be negative, since division and remainder would then give negative parts. For 1
  // January 1900, n is 693961: 4 cycles leave 109573, which is century 3 with nothing left over,
  // so the year is 1600 + 300 = 1900.
  int32_t cycles = n / kDaysIn400Years;
  int32_t rest = n % kDaysIn400Years;
  int32_t century = 0;
  bool centuryHasLeapStart = true;  // its first year is a leap year
  // The first century of a cycle is one day longer than the others, so it is taken off before
  // dividing by the common length.
  if (rest >= kDaysInLeapCentury) {
    century = 1 + (rest - kDaysInLeapCentury) / kDaysInCentury;
    rest = (rest - kDaysInLeapCentury) % kDaysInCentury;
    centuryHasLeapStart = false;
  }
  int32_t quad = 0;
  bool quadHasLeapStart = true;
  if (centuryHasLeapStart) {
    quad = rest / kDaysIn4Years;
    rest = rest % kDaysIn4Years;
  } else if (rest < kDaysInShort4Years) {
    // Years such as 1900 to 1903 hold no leap day, so this group is one day short and is handled
    // apart; quad stays 0.
    quadHasLeapStart = false;
  } else {
    quad = 1 + (rest - kDaysInShort4Years) / kDaysIn4Years;
    rest = (rest - kDaysInShort4Years) % kDaysIn4Years;
  }
  int32_t yearInQuad = 0;
  *leap = false;
  if (!quadHasLeapStart) {
    yearInQuad = rest / 365;
    rest = rest % 365;
  } else if (rest < 366) {
    *leap = true;
  } else {
    // The leap year comes first in its group of four, so its 366 days are removed before the rest
    // is divided into years of 365.
    yearInQuad = 1 + (rest - 366) / 365;
    rest = (rest - 366) % 365;
  }
  *year = 400 * cycles + 100 * century + 4 * quad + yearInQuad;
  *dayOfYear0 = rest;
}

CalendarFields CalendarOf(const DateFields& fields) {
  CalendarFields calendar;
  calendar.year = fields.year;
  calendar.month = fields.month;
  calendar.day = fields.day;
  calendar.hour = fields.hours;
  calendar.minute = fields.minutes;
  calendar.second = fields.seconds;
  calendar.weekday = fields.weekday;
  return calendar;
}

// The year's digits rewritten as 20dd or 200d in place; false when the text would no longer
// fit a counted string.
// keepTail keeps what follows the digits; without it the text ends after the year.
bool WidenYearDigits(std::string_view text, size_t offset, size_t digits, bool keepTail,
                     std::string* out) {
  // The text must hold one or two digits at offset. With the tail kept, "5/6/07 9:04" has offset 4
  // and 2 digits and becomes "5/6/2007 9:04". out must not own the characters that text views,
  // because it is assigned before text is read for the last time.
  if (digits < 1 || digits > 2 || offset + digits > text.size()) return false;
  const size_t tail = keepTail ? text.size() - offset - digits : 0;
  if (offset + 4 + tail > 255) return false;
  *out = std::string(text.substr(0, offset));
  out->append(digits == 2 ? "20" : "200");
  // This piece starts at the digits, so with npos it brings both them and the tail.
  out->append(text.substr(offset, keepTail ? std::string_view::npos : digits));
  return true;
}

// The view is over bytes held elsewhere, so it must not be used after the counted string changes
// or goes away.
std::string_view ViewOf(const CountedString& text) {
  std::span<const uint8_t> bytes = CountedText(text);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Where the last run of digits stands: [start, end).
void LastDigitRun(std::string_view text, size_t* start, size_t* end) {
  *end = text.size();
  while (*end > 0 && !(text[*end - 1] >= '0' && text[*end - 1] <= '9')) --*end;
  *start = *end;
  while (*start > 0 && text[*start - 1] >= '0' && text[*start - 1] <= '9') --*start;
}

// Falls back on 2000 when the local time cannot be had, so that dates without a year can still be
// read.
int32_t CurrentLocalYear() {
  std::tm local{};
  if (!os::LocalCalendarTime(os::CalendarSeconds(), &local)) return 2000;
  return local.tm_year + 1900;
}

}  // namespace

// The sum is made in unsigned arithmetic and cut to its low 32 bits, so a time beyond that range
// wraps round.
uint32_t Seconds1904FromCTime(int64_t cTime) {
  return static_cast<uint32_t>(static_cast<uint64_t>(cTime) + kSecondsFrom1904To1970);
}

void CurrentSeconds1904(uint32_t* out) { *out = Seconds1904FromCTime(os::CalendarSeconds()); }

// Writes text such as "Sun May 06 21:04:09 2007", with English names whatever the locale. Seconds
// that fall before 1970 give false, and out is left untouched on failure.
bool FormatSeconds1904Text(uint32_t seconds, std::string* out) {
  int64_t cTime = static_cast<int64_t>(seconds) - kSecondsFrom1904To1970;
  std::tm local{};
  if (cTime < 0 || !os::LocalCalendarTime(cTime, &local)) return false;
  // These values index the name tables below, so they are checked first.
  if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11) return false;
  std::array<char, 64> text{};
  int length = std::snprintf(text.data(), text.size(), "%s %s %02d %02d:%02d:%02d %d",
                             kCWeekdays[static_cast<size_t>(local.tm_wday)],
                             kCMonths[static_cast<size_t>(local.tm_mon)], local.tm_mday,
                             local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  if (length <= 0) return false;
  out->assign(text.data(), static_cast<size_t>(length));
  return true;
}

// The steps add up to x ^ (x << 7) ^ (x << 16) ^ (x << 24), with bits beyond 32 dropped. An x of 1
// gives 0x01010081, and equal arguments give 0.
uint32_t SeedFromClockReading(uint32_t seconds1904, uint32_t tick) {
  uint32_t x = seconds1904 ^ tick;
  uint32_t y = x << 8;
  y ^= x;
  y <<= 9;
  y ^= x;
  y <<= 7;
  y ^= x;
  return y;
}

void SeedFromClock(uint32_t* out) {
  uint32_t seconds = 0;
  CurrentSeconds1904(&seconds);
  *out = SeedFromClockReading(seconds, CurrentTicks());
}

bool SplitDateValue(double oleDate, DateFields* out) {
  // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
  if (!(oleDate >= kEarliestOleDate && oleDate <= kLatestOleDate)) return false;
  double rounded = 0.0;
  int32_t wholeDays = RoundedDays(oleDate, &rounded);
  int32_t n = wholeDays + kDaysFromYear0To1899;
  DateFields fields;
  // The added number is one less than the days from year 0 to the base date. For day 0 the
  // remainder is 6, giving 7, Saturday, which is what 30 December 1899 was.
  fields.weekday = (wholeDays + 693958) % 7 + 1;  // 1 Sunday
  int32_t dayOfYear0 = 0;
  bool leap = false;
  SplitDayNumber(n, &fields.year, &dayOfYear0, &leap);
  fields.dayOfYear = dayOfYear0 + 1;
  int32_t dayInTable = dayOfYear0;
  if (leap && dayOfYear0 == 59) {
    fields.month = 2;
    fields.day = 29;
  } else {
    // Past 29 February a leap year runs one day ahead of the table. Day 60 becomes 59, which the
    // loop places in month 3 as day 59 - 59 + 1 = 1, so 1 March.
    if (leap && dayOfYear0 > 59) --dayInTable;
    int32_t month = 1;
    while (month < 12 && kMonthStarts[static_cast<size_t>(month)] <= dayInTable) ++month;
    fields.month = month;
    fields.day = dayInTable - kMonthStarts[static_cast<size_t>(month - 1)] + 1;
  }
  // The time is the fraction without its sign: -1.25 is 29 December 1899 at 06:00. The half second
  // is already in rounded, so cutting to whole seconds here gives the nearest one.
  double magnitude = std::fabs(rounded);
  int32_t secondsOfDay = SaturatingToInt32((magnitude - std::floor(magnitude)) * 86400.0);
  fields.hours = secondsOfDay / 3600;
  fields.minutes = secondsOfDay / 60 % 60;
  fields.seconds = secondsOfDay % 60;
  *out = fields;
  return true;
}

// The month must be 1 to 12, as it indexes the month table; nothing is checked here.
double OleDateFromCalendar(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes,
                           int32_t seconds) {
  int32_t days = DaysFromYear0(year, month, day) - kDaysFromYear0To1899;
  double fraction = (hours * 3600 + minutes * 60 + seconds) / 86400.0;
  // Before the base date the time is taken away, to match SplitDateValue. 29 December 1899 at
  // 06:00 is -1 - 0.25 = -1.25; adding would give -0.75, which reads as 30 December at 18:00.
  return days >= 0 ? days + fraction : days - fraction;
}

DateTextContext UserDateTextContext() {
  return DateTextContext{&UserDateTextFormat(), CurrentLocalYear()};
}

// On failure neither out nor year is written. The year's offset refers to the text passed in, and
// year may be null when the caller has no use for it.
bool DateFromTextIn(const DateTextContext& context, std::string_view text, double* out,
                    DateTextYear* year) {
  ReadDateResult read;
  if (!ReadLocaleDateText(text, *context.format, context.currentYear, &read)) return false;
  const CalendarFields& f = read.fields;
  *out = OleDateFromCalendar(f.year, f.month, f.day, f.hour, f.minute, f.second);
  if (year != nullptr) *year = DateTextYear{read.yearOffset, read.yearDigits};
  return true;
}

bool LastNumberIsShort(const CountedString& text) {
  size_t start = 0;
  size_t end = 0;
  LastDigitRun(ViewOf(text), &start, &end);
  size_t digits = end - start;
  // Something must stand before the digits: "5/6/07" qualifies, but "7" alone and "5/6/2007" do
  // not.
  return (digits == 1 || digits == 2) && start > 0;
}

void WidenTwoDigitYear(CountedString* text) {
  std::string_view view = ViewOf(*text);
  // Two digits grow to four, so 253 characters are the most that can still fit in 255; longer text
  // is emptied.
  if (view.size() > 253) {
    ClearCountedString(text);
    return;
  }
  size_t start = 0;
  size_t end = 0;
  LastDigitRun(view, &start, &end);
  std::string widened;
  // What follows the last digits is dropped. Text whose last number is not one or two digits long
  // stays as it was.
  if (!WidenYearDigits(view, start, end - start, false, &widened)) return;
  CountedFromBytes(BytesOf(widened), text);
}

// Reads the text once to find the date and where its year stands, and a second time only if a
// short year landed in the early 1900s. With a twoDigitYearMax of 1999, "5/6/07" first gives 2683,
// in 1907, and is read again as "5/6/2007", giving 39208. With 2029 the first reading is already
// 39208 and is kept. A time alone has no year digits, so it is kept too.
bool ParseDateTextIn(const DateTextContext& context, std::string_view text, double* out) {
  double first = 0.0;
  DateTextYear year;
  if (!DateFromTextIn(context, text, &first, &year)) return false;
  // Only the date's own year is widened, wherever it stands, so a time after it is kept.
  if (first < 0.0 || first > kLatestWidenedDate || year.digits < 1 || year.digits > 2) {
    *out = first;
    return true;
  }
  std::string widened;
  // If the widened text would be too long the whole call fails, even though the first reading
  // succeeded.
  if (!WidenYearDigits(text, year.offset, year.digits, true, &widened)) return false;
  return DateFromTextIn(context, widened, out, nullptr);
}

bool DateFieldsFromTextIn(const DateTextContext& context, std::string_view text, DateFields* out) {
  double date = 0.0;
  return ParseDateTextIn(context, text, &date) && SplitDateValue(date, out);
}

double YearOfFields(const DateFields& fields) {
  double daysInYear = fields.year % 4 == 0 ? 366.0 : 365.0;
  // 1 January gives the bare year, and later days add the share of the year already gone.
  return fields.year + (fields.dayOfYear - 1) / daysInYear;
}

double QuartersOfFields(const DateFields& fields) {
  if (fields.year < 1904) return MissingValue;
  // Whole-number division makes January to March 1904 quarter 1: January gives 3 / 3, March 5 / 3,
  // and April 6 / 3 starts quarter 2. May 2007 gives 1243 / 3 = 414.
  return (12 * fields.year + fields.month - 22846) / 3;
}

double MonthsOfFields(const DateFields& fields) {
  if (fields.year < 1904) return MissingValue;
  // January 1904 is month 1, so May 2007 is 12 * 103 + 5 = 1241.
  return 12 * (fields.year - 1904) + fields.month;
}

double DayOfWeekOfFields(const DateFields& fields) {
  if (fields.year < 1904) return MissingValue;
  return fields.weekday;
}

// There is no 1904 limit here, because a time alone is dated 30 December 1899 and would otherwise
// count as missing.
double SecondsOfFields(const DateFields& fields) {
  return fields.hours * 3600 + fields.minutes * 60 + fields.seconds;
}

// Gives an empty string when the date is out of range. value is read without a check, so it must
// not be null.
std::string DateValueTextIn(const DateTextContext& context, const DateValue* value) {
  double oleDate = *value + kDateValueOffset;
  DateFields fields;
  if (!SplitDateValue(oleDate, &fields)) return {};
  DateTextParts parts = DateTextParts::DateAndTime;
  double rounded = 0.0;
  // Day 0 stands for a time without a date, as in reading, so only the time is written. The
  // rounded day is used so that this choice agrees with the fields split above. With an oleDate of
  // 39208 only the date is written, and with 39208.25 both parts.
  if (RoundedDays(oleDate, &rounded) == 0) {
    parts = DateTextParts::Time;
  } else if (fields.hours == 0 && fields.minutes == 0 && fields.seconds == 0) {
    parts = DateTextParts::Date;
  }
  return WriteLocaleDateText(CalendarOf(fields), parts, *context.format);
}

std::string TimeValueTextIn(const DateTextContext& context, const double* seconds) {
  DateFields fields;
  // Seconds become a fraction of a day, so 3661 is written as 01:01:01 in the C format. Whole days
  // are not shown: 90000 gives 01:00:00.
  if (!SplitDateValue(*seconds / 86400.0, &fields)) return {};
  return WriteLocaleDateText(CalendarOf(fields), DateTextParts::Time, *context.format);
}

// Keeps the first reading of a short year, while ParseDateText may widen it and read again.
bool DateFromWindowsText(const CountedString& text, double* out) {
  return DateFromTextIn(UserDateTextContext(), ViewOf(text), out, nullptr);
}

bool ParseDateText(const CountedString& text, double* out) {
  return ParseDateTextIn(UserDateTextContext(), ViewOf(text), out);
}

bool DateFieldsFromText(const CountedString& text, DateFields* out) {
  return DateFieldsFromTextIn(UserDateTextContext(), ViewOf(text), out);
}

namespace {

// The missing value is stored first, so it stands when the text cannot be read; ofFields may also
// return it for years before 1904.
void FieldsBuiltin(double* out, const CountedString& text, double (*ofFields)(const DateFields&)) {
  *out = MissingValue;
  DateFields fields;
  if (DateFieldsFromText(text, &fields)) *out = ofFields(fields);
}

int32_t StoreText(const std::string& text, CountedString* destination) {
  CountedFromBytes(BytesOf(text), destination);
  // The length is read back from destination, so it tells what was stored rather than what was
  // offered.
  return CountedLength(*destination);
}

}  // namespace

void YearOfText(double* out, const CountedString& text) { FieldsBuiltin(out, text, YearOfFields); }
void QuartersOfText(double* out, const CountedString& text) {
  FieldsBuiltin(out, text, QuartersOfFields);
}
void MonthsOfText(double* out, const CountedString& text) {
  FieldsBuiltin(out, text, MonthsOfFields);
}
void DayOfWeekOfText(double* out, const CountedString& text) {
  FieldsBuiltin(out, text, DayOfWeekOfFields);
}
void SecondsOfText(double* out, const CountedString& text) {
  FieldsBuiltin(out, text, SecondsOfFields);
}

void DaysOfText(double* out, const CountedString& text) {
  *out = MissingValue;
  double date = 0.0;
  // Takes off the same offset that DateValueTextIn adds, so a value from here can be written back
  // as the same date.
  if (ParseDateText(text, &date)) *out = date - kDateValueOffset;
}

int32_t DateValueText(CountedString* destination, const DateValue* value) {
  return StoreText(DateValueTextIn(UserDateTextContext(), value), destination);
}

int32_t TimeValueText(CountedString* destination, const double* seconds) {
  return StoreText(TimeValueTextIn(UserDateTextContext(), seconds), destination);
}

void FormatSeconds1904(uint32_t seconds, CountedString* destination) {
  std::string text;
  // When the seconds cannot be formatted, destination keeps its old content.
  if (FormatSeconds1904Text(seconds, &text)) StoreText(text, destination);
}

void FormatSeconds1904Alias(uint32_t seconds, CountedString* destination) {
  FormatSeconds1904(seconds, destination);
}

}  // namespace korvel
