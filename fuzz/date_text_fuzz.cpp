// Date and time text read in a locale's format. Byte 0 chooses the format (the C locale's
// or one of a few made from locale data as the system gives it), byte 1 the current year
// (1950 to 2049); the rest is the text, in Mac Roman.
//
// Times are read by their colons, so every format here writes them so.
//
// A date read names a day that exists, in a year of 100-9999, at a time of the day; a time
// alone is of 30 December 1899; the year's digits, when given, stand where the result says
// and spell its year (or its last two digits); and what is read, written in the same
// format, reads back as the same day and time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/date_text.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  constexpr std::array<int32_t, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// 1 Sunday to 7 Saturday, of the proleptic Gregorian calendar.
int32_t Weekday(int32_t year, int32_t month, int32_t day) {
  constexpr std::array<int32_t, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[static_cast<size_t>(month - 1)] +
          day) % 7 + 1;
}

os::LocaleTimeData Names(os::LocaleTimeData data, const std::array<const char*, 12>& months,
                         const std::array<const char*, 12>& shortMonths,
                         const std::array<const char*, 7>& days,
                         const std::array<const char*, 7>& shortDays) {
  for (size_t i = 0; i < 12; ++i) {
    data.months[i] = months[i];
    data.abbreviatedMonths[i] = shortMonths[i];
  }
  for (size_t i = 0; i < 7; ++i) {
    data.weekdays[i] = days[i];
    data.abbreviatedWeekdays[i] = shortDays[i];
  }
  return data;
}

std::vector<DateTextFormat> MakeFormats() {
  std::vector<DateTextFormat> formats = {CDateTextFormat()};
  // As the system's locale data gives them, in UTF-8.
  formats.push_back(MakeDateTextFormat(Names(
      {"%d.%m.%Y", "%H:%M:%S", "", "", {}, {}, {}, {}},
      {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni", "Juli", "August", "September",
       "Oktober", "November", "Dezember"},
      {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
      {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
      {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"})));
  // English names, as the C locale's.
  const DateTextFormat c = CDateTextFormat();
  auto english = [&c](os::LocaleTimeData data) {
    data.months = c.months;
    data.abbreviatedMonths = c.abbreviatedMonths;
    data.weekdays = c.weekdays;
    data.abbreviatedWeekdays = c.abbreviatedWeekdays;
    return MakeDateTextFormat(data);
  };
  formats.push_back(english({"%Y-%m-%d", "%T", "", "", {}, {}, {}, {}}));
  formats.push_back(english({"%m/%d/%y", "%r", "AM", "PM", {}, {}, {}, {}}));
  formats.push_back(MakeDateTextFormat(Names(
      {"%A %e %B %Y", "%H:%M:%S", "", "", {}, {}, {}, {}},
      {"janvier", "f\xC3\xA9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xC3\xBBt",
       "septembre", "octobre", "novembre", "d\xC3\xA9" "cembre"},
      {"janv.", "f\xC3\xA9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xC3\xBBt", "sept.",
       "oct.", "nov.", "d\xC3\xA9" "c."},
      {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
      {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."})));
  formats.push_back(MakeDateTextFormat(Names(
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "%H:%M:%S", "", "", {}, {}, {}, {}},
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
      {"S", "M", "T", "W", "R", "F", "A"}, {"S", "M", "T", "W", "R", "F", "A"})));
  return formats;
}

bool SameDayAndTime(const ReadDateResult& a, const ReadDateResult& b) {
  return a.hasDate == b.hasDate && a.hasTime == b.hasTime && a.fields.year == b.fields.year &&
         a.fields.month == b.fields.month && a.fields.day == b.fields.day &&
         a.fields.hour == b.fields.hour && a.fields.minute == b.fields.minute &&
         a.fields.second == b.fields.second;
}

void CheckInput(std::span<const uint8_t> input) {
  static const std::vector<DateTextFormat> formats = MakeFormats();
  const DateTextFormat& format = formats[input[0] % formats.size()];
  const int32_t currentYear = 1950 + input[1] % 100;
  const std::string_view text(reinterpret_cast<const char*>(input.data()) + 2, input.size() - 2);

  ReadDateResult read;
  if (!ReadLocaleDateText(text, format, currentYear, &read)) return;
  const CalendarFields& f = read.fields;
  Promise(f.year >= 100 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
              f.day <= DaysInMonth(f.year, f.month),
          "a date read names a day that exists, in a year of 100-9999");
  Promise(f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 &&
              f.second <= 59,
          "a time read is a time of the day");
  Promise(read.hasDate || read.hasTime, "what is read holds a date or a time");
  if (!read.hasDate) {
    Promise(f.year == 1899 && f.month == 12 && f.day == 30, "a time alone is of 30 December 1899");
  }
  if (read.yearDigits > 0) {
    Promise(read.yearOffset <= text.size() && read.yearDigits <= text.size() - read.yearOffset,
            "the year's digits stand inside the text");
    int32_t value = 0;
    for (char c : text.substr(read.yearOffset, read.yearDigits)) {
      Promise(c >= '0' && c <= '9', "the year's digits are digits");
      value = value * 10 + (c - '0');
    }
    Promise(read.yearDigits > 2 ? value == f.year : value == f.year % 100,
            "the year's digits spell its year, or its last two digits");
  }

  CalendarFields written = f;
  written.weekday = Weekday(f.year, f.month, f.day);
  const DateTextParts parts = !read.hasTime  ? DateTextParts::Date
                              : !read.hasDate ? DateTextParts::Time
                                              : DateTextParts::DateAndTime;
  const std::string again = WriteLocaleDateText(written, parts, format);
  ReadDateResult back;
  const bool readBack = ReadLocaleDateText(again, format, currentYear, &back);
  if (!readBack || !SameDayAndTime(read, back)) {
    std::fprintf(stderr, "read \"%.*s\" as %d-%d-%d %d:%d:%d, written \"%s\", read back %d: %d-%d-%d %d:%d:%d\n",
                 static_cast<int>(text.size()), text.data(), f.year, f.month, f.day, f.hour,
                 f.minute, f.second, again.c_str(), readBack, back.fields.year, back.fields.month,
                 back.fields.day, back.fields.hour, back.fields.minute, back.fields.second);
  }
  Promise(ReadLocaleDateText(again, format, currentYear, &back) && SameDayAndTime(read, back),
          "a date and time written in a format reads back in it as the same");
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, nullptr, 2)
