#pragma once
// Date and time text in the user's locale, both ways: the program's stand-in for the system's
// date conversions. The locale gives the patterns and the names (through the os layer, in
// UTF-8); the reading and writing are our own. Text here is Mac Roman, as inside the
// program: the locale's names are converted when the format is made.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "os/locale_text.h"

namespace korvel {

enum class DateFieldOrder : uint8_t { MonthDayYear, DayMonthYear, YearMonthDay };

struct DateTextFormat {
  // strftime patterns (the conversions WriteLocaleDateText knows are listed there).
  std::string datePattern = "%m/%d/%Y";
  std::string timePattern = "%H:%M:%S";
  std::string am = "AM";
  std::string pm = "PM";
  std::array<std::string, 12> months;
  std::array<std::string, 12> abbreviatedMonths;
  std::array<std::string, 7> weekdays;  // from Sunday
  std::array<std::string, 7> abbreviatedWeekdays;
  // How three numbers of a date are read, taken from datePattern.
  DateFieldOrder order = DateFieldOrder::MonthDayYear;
  // A year written with one or two digits is the one of the hundred years up to this one.
  int32_t twoDigitYearMax = 2029;
  friend bool operator==(const DateTextFormat&, const DateTextFormat&) = default;
};

// The C locale's format, with its two-digit year widened to four.
DateTextFormat CDateTextFormat();

// The format of a locale's data: names turned into Mac Roman (text that is not valid UTF-8
// is read as Windows-1252), the order taken from the date pattern, and a two-digit year
// widened to four, so that dates written back keep their century.
DateTextFormat MakeDateTextFormat(const os::LocaleTimeData& data);
// The user's format, read once; the C locale's when the user's is not installed.
const DateTextFormat& UserDateTextFormat();

struct CalendarFields {
  int32_t year = 0;
  int32_t month = 0;  // 1-12
  int32_t day = 0;    // 1-31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t weekday = 0;  // 1-7, 1 Sunday; used only in writing
};

struct ReadDateResult {
  CalendarFields fields;
  bool hasDate = false;  // false: a time alone, of the day 30 December 1899
  bool hasTime = false;
  // Where the year's digits stand in the text; yearDigits is 0 when no year was written.
  size_t yearOffset = 0;
  size_t yearDigits = 0;
};

// Reads a date, a time, or a date and a time. A date without a year takes currentYear.
// False when the text is no date or names a day that does not exist, or a year outside
// 100-9999.
bool ReadLocaleDateText(std::string_view text, const DateTextFormat& format, int32_t currentYear,
                        ReadDateResult* out);

enum class DateTextParts : uint8_t { Date, Time, DateAndTime };

// Writes the fields with the format's patterns. Conversions: %a %A %b %B %h %d %e %m %y %Y
// %H %I %k %l %M %S %p %P %r %R %T %D %F %n %t %%, each optionally with one of the flags
// - _ 0 and the modifiers E and O (ignored); anything else is copied as it stands.
std::string WriteLocaleDateText(const CalendarFields& fields, DateTextParts parts,
                                const DateTextFormat& format);

}  // namespace korvel
