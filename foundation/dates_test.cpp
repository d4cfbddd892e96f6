/*
 * Checks the clock, the calendar and the reading and writing of date text against tables of inputs
 * and expected results. Text is read to an OLE date and split into fields, which are compared one
 * by one; numbers are written as text, which is compared or read back to the same number. Most
 * reading goes through a DateTextContext that points at a format built here and carries a set
 * current year, so the results do not depend on the machine. The tests in the user's locale use
 * ISO text or read back what they have just written. The clock and the time zone outlive a single
 * test, so a test that reads them sets them first.
 */
#include "foundation/dates.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "numeric/special_values.h"
#include "os/headless/headless.h"

namespace korvel {
namespace {

// The rows of the included table fill this struct by position, so a change in the order or type of
// the members has to be made in the table too. A nonzero madeFromWholeSeconds marks the dates that
// can be rebuilt to the very same double from fields that stop at seconds.
struct CalendarRow {
  double oleDate;
  int32_t year, month, day, hours, minutes, seconds, weekday, dayOfYear;
  double yearOf, quartersOf, monthsOf, dayOfWeekOf, secondsOf, dateValue;
  int madeFromWholeSeconds;
};

constexpr double M = MissingValue;

CountedString Counted(std::string_view text) {
  CountedString counted;
  CountedFromBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &counted);
  return counted;
}

// The span points into the counted string, so the bytes are copied out and the result does not
// depend on how long the argument lives.
std::string TextOf(const CountedString& counted) {
  std::span<const uint8_t> bytes = CountedText(counted);
  return {bytes.begin(), bytes.end()};
}
constexpr CalendarRow kCalendar[] = {
#include "testdata/dates/calendar_table.inc"
};

// Finite values have to be equal to the last bit, with no tolerance. A non-finite expected value
// accepts any non-finite result, as equality cannot be used there: a NaN is not even equal to
// itself. BuiltinsOfText checks the exact bits of the missing value.
void ExpectSameValue(double actual, double expected, const char* what, double ole) {
  if (IsNonFinite(expected)) {
    EXPECT_TRUE(IsNonFinite(actual)) << what << " of " << ole;
  } else {
    EXPECT_EQ(actual, expected) << what << " of " << ole;
  }
}

// Every value here comes from Python's datetime (testdata/dates/make_calendar_table.py).
TEST(Dates, CalendarAgreesWithPythonDatetime) {
  for (const CalendarRow& row : kCalendar) {
    DateFields f;
    // A refused row ends the test here, since the fields below would then be compared with values
    // that do not belong to the row.
    ASSERT_TRUE(SplitDateValue(row.oleDate, &f)) << row.oleDate;
    EXPECT_EQ(f.year, row.year) << row.oleDate;
    EXPECT_EQ(f.month, row.month) << row.oleDate;
    EXPECT_EQ(f.day, row.day) << row.oleDate;
    EXPECT_EQ(f.hours, row.hours) << row.oleDate;
    EXPECT_EQ(f.minutes, row.minutes) << row.oleDate;
    EXPECT_EQ(f.seconds, row.seconds) << row.oleDate;
    EXPECT_EQ(f.weekday, row.weekday) << row.oleDate;
    EXPECT_EQ(f.dayOfYear, row.dayOfYear) << row.oleDate;
    ExpectSameValue(YearOfFields(f), row.yearOf, "Year", row.oleDate);
    ExpectSameValue(QuartersOfFields(f), row.quartersOf, "Qtrs", row.oleDate);
    ExpectSameValue(MonthsOfFields(f), row.monthsOf, "Months", row.oleDate);
    ExpectSameValue(DayOfWeekOfFields(f), row.dayOfWeekOf, "DayOfWeek", row.oleDate);
    ExpectSameValue(SecondsOfFields(f), row.secondsOf, "Seconds", row.oleDate);
    // Splitting rounds to the nearest second, so only a date that was made from whole seconds can
    // come back as the same double; the other rows are checked in one direction.
    if (row.madeFromWholeSeconds != 0) {
      EXPECT_EQ(
          OleDateFromCalendar(row.year, row.month, row.day, row.hours, row.minutes, row.seconds),
          row.oleDate);
    }
  }
}

TEST(Dates, SplitDateValueRefusesDatesOutsideYears100To9999) {
  DateFields f;
  EXPECT_TRUE(SplitDateValue(kEarliestOleDate, &f));
  EXPECT_EQ(f.year, 100);
  EXPECT_TRUE(SplitDateValue(kLatestOleDate, &f));
  EXPECT_EQ(f.year, 9999);
  // Both limits are dates themselves, and 0.001 of a day, about 86 seconds, beyond either one is
  // refused. Hence midnight of 31 December 9999 is the last date accepted, and a later time on
  // that day is not. NaN is listed because it compares false with both limits, so a check that
  // only asks for below or above would let it through.
  for (double outside :
       {kEarliestOleDate - 0.001, kLatestOleDate + 0.001, std::numeric_limits<double>::quiet_NaN(),
        PlusInfinity, MinusInfinity, MissingValue}) {
    EXPECT_FALSE(SplitDateValue(outside, &f)) << outside;
  }
}

// 0.999999 of a day is 86399.91 seconds, which rounds to 86400. That has to carry into the day and
// give 31 December at 0:00:00, never 23:59:60 or 24:00:00 on 30 December.
TEST(Dates, SplitDateValueRoundsToTheNearestSecond) {
  DateFields f;
  ASSERT_TRUE(SplitDateValue(0.999999, &f));
  EXPECT_EQ(f.year, 1899);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 31);
  EXPECT_EQ(f.hours, 0);
  EXPECT_EQ(f.minutes, 0);
  EXPECT_EQ(f.seconds, 0);
}

TEST(Dates, ClockCountsSecondsSince1904) {
  // C time 0 is the start of 1970, so the count has to be exactly kSecondsFrom1904To1970.
  os::Headless().SetCalendarClock(0);
  uint32_t seconds = 0;
  CurrentSeconds1904(&seconds);
  EXPECT_EQ(seconds, 2082844800u);
  // The 32-bit count wraps on 6 February 2040 06:28:16 UTC.
  EXPECT_EQ(Seconds1904FromCTime(2212122496), 0u);
  // 2212122495 + 2082844800 is 4294967295, the largest 32-bit count; one second more wraps to 0.
  EXPECT_EQ(Seconds1904FromCTime(2212122495), 0xFFFFFFFFu);
}

TEST(Dates, SeedFromClockMixesTheSecondsAndTheTick) {
  // Expected values worked out with Python's integers, masked to 32 bits.
  EXPECT_EQ(SeedFromClockReading(0x8EF5C50Bu, 12345), 859663410u);
  // Both inputs of the mix are set, so the seed is repeatable: calendar time 1000 gives 2082845800
  // seconds since 1904, and the clock gives the tick.
  os::Headless().SetCalendarClock(1000);
  os::Headless().SetClockStep(0);
  os::Headless().SetClock(992);  // tick 62
  uint32_t seed = 0;
  SeedFromClock(&seed);
  EXPECT_EQ(seed, 2359926614u);
}

TEST(Dates, TimeStampTextIsTheRuntimesLocalText) {
  // The text is in local time, so the zone is set before it is made. The order matters: tzset
  // takes the zone from TZ, and without the call a runtime may go on using a zone it read earlier.
  // The setting stays for the rest of the process.
  setenv("TZ", "UTC0", 1);
  tzset();
  std::string text = "unchanged";
  // 2 January 1980 02:03:55 UTC is C time 315626635 (Python's calendar.timegm).
  ASSERT_TRUE(FormatSeconds1904Text(315626635u + 2082844800u, &text));
  EXPECT_EQ(text, "Wed Jan 02 02:03:55 1980");
  // The text is put back to a known word first; otherwise the result of the successful call could
  // not be told from one written by the failing call.
  text = "unchanged";
  EXPECT_FALSE(FormatSeconds1904Text(2082844799u, &text));  // before 1970: no text
  EXPECT_EQ(text, "unchanged");
  CountedString counted = Counted("unchanged");
  FormatSeconds1904(2082844799u, &counted);
  EXPECT_EQ(TextOf(counted), "unchanged");
  FormatSeconds1904Alias(315626635u + 2082844800u, &counted);
  EXPECT_EQ(TextOf(counted), "Wed Jan 02 02:03:55 1980");
}

// Members not set here, such as the month names, stay as CDateTextFormat gives them.
// twoDigitYearMax is the last year of the hundred that short years fall in: with 2029, 29 is 2029
// and 30 is 1930; with 1999, 07 is 1907.
DateTextFormat Format(DateFieldOrder order, const char* datePattern,
                          const char* timePattern = "%H:%M:%S", int32_t twoDigitYearMax = 2029) {
  DateTextFormat format = CDateTextFormat();
  format.order = order;
  format.datePattern = datePattern;
  format.timePattern = timePattern;
  format.twoDigitYearMax = twoDigitYearMax;
  return format;
}

// The formats are named objects because a DateTextContext or a ReadCase keeps only a pointer; the
// format has to live as long as they are used.
const DateTextFormat kMdy = Format(DateFieldOrder::MonthDayYear, "%m/%d/%Y");
const DateTextFormat kDmy = Format(DateFieldOrder::DayMonthYear, "%d.%m.%Y");
const DateTextFormat kYmd = Format(DateFieldOrder::YearMonthDay, "%Y-%m-%d");
// A pattern with marks after the numbers, as a locale whose marks Mac Roman lacks has.
const DateTextFormat kMarked = Format(DateFieldOrder::YearMonthDay, "%Y?%m?%d?");

// The names for December are split into two literals because a hexadecimal escape takes every hex
// digit that follows: in one literal, the c and e after \x8e would become part of the escape. The
// v of the February names and the t of the August ones are no hex digits, so those need no split.
DateTextFormat FrenchFormat() {
  DateTextFormat format = Format(DateFieldOrder::DayMonthYear, "%d/%m/%Y");
  // Mac Roman 142 is e acute, 131 E acute and 158 u circumflex.
  const char* months[] = {"janvier",
                          "f\x8evrier",
                          "mars",
                          "avril",
                          "mai",
                          "juin",
                          "juillet",
                          "ao\x9et",
                          "septembre",
                          "octobre",
                          "novembre",
                          "d\x8e"
                          "cembre"};
  // The short forms carry their dot, except for mars, mai, juin and the August name, which equal
  // the full names. Reading also takes a short form without its dot, as the case "1 janv 2007"
  // shows.
  const char* shortMonths[] = {"janv.",
                               "f\x8evr.",
                               "mars",
                               "avr.",
                               "mai",
                               "juin",
                               "juil.",
                               "ao\x9et",
                               "sept.",
                               "oct.",
                               "nov.",
                               "d\x8e"
                               "c."};
  for (size_t i = 0; i < 12; ++i) {
    format.months[i] = months[i];
    format.abbreviatedMonths[i] = shortMonths[i];
  }
  return format;
}

// The numbers default to 0, so a row for refused text stops after false; its fields are never
// compared.
struct ReadCase {
  const DateTextFormat* format;
  const char* text;
  bool ok;
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

TEST(Dates, ReadsDatesAndTimesInTheLocalesOrder) {
  static const DateTextFormat french = FrenchFormat();
  // A name has to match as a whole: "Sept" is neither "Sep" nor "September", and "Mayo" is not
  // "May", so both are refused. A lone number is no date, but AM or PM makes it an hour, so "5"
  // fails and "10 PM" is 22:00. The time may stand before or after the date, but only once.
  const ReadCase cases[] = {
      {&kMdy, "5/6/2007", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, " 05-06-2007 ", true, 2007, 5, 6, 0, 0, 0},
      {&kDmy, "6.5.2007", true, 2007, 5, 6, 0, 0, 0},
      {&kYmd, "2007-05-06", true, 2007, 5, 6, 0, 0, 0},
      {&kYmd, "07-05-06", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "2007-05-06", true, 2007, 5, 6, 0, 0, 0},  // a leading year reads as ISO
      {&kDmy, "2007-05-06T10:30:00", true, 2007, 5, 6, 10, 30, 0},
      {&kMarked, "2007?5?6?", true, 2007, 5, 6, 0, 0, 0},
      {&kMarked, "2007?05?06? 10:30", true, 2007, 5, 6, 10, 30, 0},
      {&kMdy, "2007?05?06", false},                      // not a mark of this pattern
      {&kMdy, "13/5/2007", true, 2007, 5, 13, 0, 0, 0},  // no month 13: day and month swap
      {&kDmy, "5/13/2007", true, 2007, 5, 13, 0, 0, 0},
      {&kMdy, "5/6", true, 2001, 5, 6, 0, 0, 0},  // the current year
      {&kDmy, "6/5", true, 2001, 5, 6, 0, 0, 0},
      {&kMdy, "5/2007", true, 2007, 5, 1, 0, 0, 0},
      // The two-digit window of the format: 1930-2029.
      {&kMdy, "5/6/07", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "5/6/7", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "5/6/00", true, 2000, 5, 6, 0, 0, 0},
      {&kMdy, "5/6/29", true, 2029, 5, 6, 0, 0, 0},
      {&kMdy, "5/6/30", true, 1930, 5, 6, 0, 0, 0},
      {&kMdy, "5/6/99", true, 1999, 5, 6, 0, 0, 0},
      {&kMdy, "1/1/100", true, 100, 1, 1, 0, 0, 0},  // three digits stand as written
      {&kMdy, "12/31/9999", true, 9999, 12, 31, 0, 0, 0},
      {&kMdy, "2/29/2000", true, 2000, 2, 29, 0, 0, 0},
      {&kMdy, "2/29/2100", false},
      {&kMdy, "2/29/1900", false},
      {&kMdy, "2/30/2007", false},
      {&kMdy, "1/1/99", true, 1999, 1, 1, 0, 0, 0},
      {&kMdy, "1/1/10000", false},
      {&kMdy, "1/1/0099", false},  // the year 99 written with four digits
      // Month and weekday names, in English and in the locale's, any case.
      {&kMdy, "May 6, 2007", true, 2007, 5, 6, 0, 0, 0},
      {&kDmy, "May 6, 2007", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "6 May 2007", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "Sunday, May 6, 2007", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "2007 may 6", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "6-MAY-07", true, 2007, 5, 6, 0, 0, 0},
      {&kMdy, "Sept 2007", false},
      {&kMdy, "September 2007", true, 2007, 9, 1, 0, 0, 0},
      {&kMdy, "Dec. 25", true, 2001, 12, 25, 0, 0, 0},
      {&french, "6 f\x8evr. 2007", true, 2007, 2, 6, 0, 0, 0},
      {&french, "6 F\x83VRIER 2007", true, 2007, 2, 6, 0, 0, 0},
      {&french, "1 janv 2007", true, 2007, 1, 1, 0, 0, 0},
      {&french,
       "25 d\x8e"
       "cembre 1999 18:05",
       true, 1999, 12, 25, 18, 5, 0},
      // Times, alone (the day 30 December 1899) or after a date.
      {&kMdy, "10:20:30", true, 1899, 12, 30, 10, 20, 30},
      {&kMdy, "0:00", true, 1899, 12, 30, 0, 0, 0},
      {&kMdy, "10 PM", true, 1899, 12, 30, 22, 0, 0},
      {&kMdy, "12 AM", true, 1899, 12, 30, 0, 0, 0},
      {&kMdy, "12:15 pm", true, 1899, 12, 30, 12, 15, 0},
      {&kMdy, "5/6/1907 10:30", true, 1907, 5, 6, 10, 30, 0},
      {&kMdy, "5/6/07 10:30:15 PM", true, 2007, 5, 6, 22, 30, 15},
      {&kMdy, "10:30 5/6/2007", true, 2007, 5, 6, 10, 30, 0},
      {&kMdy, "23:59:59", true, 1899, 12, 30, 23, 59, 59},
      // No date.
      {&kMdy, "", false},
      {&kMdy, "   ", false},
      {&kMdy, "5", false},
      {&kMdy, "May", false},
      {&kMdy, "Mayo 6 2007", false},
      {&kMdy, "5/6/2007/8", false},
      {&kMdy, "5/6/2007 x", false},
      {&kMdy, "24:00", false},
      {&kMdy, "10:60", false},
      {&kMdy, "10:30:60", false},
      {&kMdy, "13:00 PM", false},
      {&kMdy, "10:", false},
      {&kMdy, "PM", false},
      {&kMdy, "10:30 11:30", false},
      {&kMdy, "1/1/1234567890", false},
      {&kMdy, "May June 2007", false},
      {&kMdy, "5+6+2007", false},
  };
  for (const ReadCase& c : cases) {
    // The year 2001 is what a date written without one gets, so "5/6" is 6 May 2001 whatever the
    // real year is.
    DateTextContext context{c.format, 2001};
    double ole = 0.0;
    // The position of the year is optional; null is passed where it is not wanted.
    bool ok = DateFromTextIn(context, c.text, &ole, nullptr);
    ASSERT_EQ(ok, c.ok) << '"' << c.text << '"';
    if (!ok) continue;
    DateFields f;
    // The number is checked through its fields, so the reader and SplitDateValue have to agree. A
    // time alone has day 0: "10:20:30" is 37230 / 86400, which splits to 30 December 1899.
    ASSERT_TRUE(SplitDateValue(ole, &f)) << c.text;
    EXPECT_EQ(f.year, c.year) << c.text;
    EXPECT_EQ(f.month, c.month) << c.text;
    EXPECT_EQ(f.day, c.day) << c.text;
    EXPECT_EQ(f.hours, c.hour) << c.text;
    EXPECT_EQ(f.minutes, c.minute) << c.text;
    EXPECT_EQ(f.seconds, c.second) << c.text;
  }
}

TEST(Dates, ReadingReportsWhereTheYearStands) {
  DateTextContext context{&kMdy, 2001};
  double ole = 0.0;
  DateTextYear year;
  ASSERT_TRUE(DateFromTextIn(context, "5/6/07 10:30", &ole, &year));
  // In "5/6/07 10:30" the characters 5, /, 6 and / take offsets 0 to 3, so the year starts at 4.
  // Its two digits are reported, not those of the minutes, which are the last number of the text.
  EXPECT_EQ(year.offset, 4u);
  EXPECT_EQ(year.digits, 2u);
  // The same object is passed again and still holds 2 digits from the call before, so the reader
  // has to reset the count when no year is written.
  ASSERT_TRUE(DateFromTextIn(context, "May 6", &ole, &year));
  EXPECT_EQ(year.digits, 0u);
  ASSERT_TRUE(DateFromTextIn(context, "10:30", &ole, &year));
  EXPECT_EQ(year.digits, 0u);
}

TEST(Dates, LastNumberIsShortAndWidenTwoDigitYear) {
  struct Case {
    const char* text;
    bool shortNumber;
    const char* widened;
  };
  // The two functions differ on "07": with no character before the digits it does not count as a
  // short last number, yet widening still gives "2007". Three or more digits stay as they are, and
  // text after a widened number is dropped, so " pm" disappears.
  const Case cases[] = {
      {"5/6/07", true, "5/6/2007"},    {"5/6/7", true, "5/6/2007"},
      {"5/6/1907", false, "5/6/1907"}, {"5/6/07 pm", true, "5/6/2007"},
      {"07", false, "2007"},           {"no digits", false, "no digits"},
      {"5/6/123", false, "5/6/123"},   {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastNumberIsShort(Counted(c.text)), c.shortNumber) << c.text;
    CountedString text = Counted(c.text);
    WidenTwoDigitYear(&text);
    EXPECT_EQ(TextOf(text), c.widened) << c.text;
  }
  // 254 bytes are over the limit of 253, so the text is emptied although it has no digits to
  // widen.
  CountedString longText = Counted(std::string(254, 'x'));
  WidenTwoDigitYear(&longText);
  EXPECT_EQ(TextOf(longText), "");
  std::string longest(253, 'x');
  // The two digits take the last places of the longest accepted text: 251 bytes of x and "2007"
  // make 255, the length checked below.
  longest.replace(251, 2, "07");
  CountedString widened = Counted(longest);
  WidenTwoDigitYear(&widened);
  EXPECT_EQ(CountedLength(widened), 255);
  // The tail after the digits is dropped, so only the result's length counts.
  CountedString spaced = Counted("5/6/7" + std::string(248, ' '));
  WidenTwoDigitYear(&spaced);
  EXPECT_EQ(TextOf(spaced), "5/6/2007");
  CountedString spacedTwo = Counted("5/6/07" + std::string(247, ' '));
  WidenTwoDigitYear(&spacedTwo);
  EXPECT_EQ(TextOf(spacedTwo), "5/6/2007");
}

// A format whose short years are 1900-1999, so that the program's own rule for short years
// has work to do: those that fall in 1900-1910 are read as 2000-2010.
TEST(Dates, ShortYearsFallingIn1900To1910AreReadAs2000To2010) {
  static const DateTextFormat centuryFormat =
      Format(DateFieldOrder::MonthDayYear, "%m/%d/%Y", "%H:%M:%S", 1999);
  struct Case {
    const char* text;
    bool ok;
    int32_t year, month, day, hour, minute;
  };
  // The year cannot be taken to be the last number of the text. "5/6/07 10:30" ends in 30, yet it
  // is the 07 that becomes 2007 and the time is kept. "5/6/1907 10:30" also ends in two digits,
  // but its year is written in full and stands. "10:30" falls on 30 December 1899, inside the
  // range of the rule, and stays because no year is written.
  const Case cases[] = {
      {"5/6/07", true, 2007, 5, 6, 0, 0},
      {"5/6/7", true, 2007, 5, 6, 0, 0},
      {"1/1/00", true, 2000, 1, 1, 0, 0},
      {"12/31/10", true, 2010, 12, 31, 0, 0},
      {"1/1/11", true, 1911, 1, 1, 0, 0},  // after 1910: stands
      {"5/6/1907", true, 1907, 5, 6, 0, 0},
      {"5/6/1907 10:30", true, 1907, 5, 6, 10, 30},  // date-times keep their time
      {"5/6/07 10:30", true, 2007, 5, 6, 10, 30},
      {"May 6, 07 10:30", true, 2007, 5, 6, 10, 30},
      {"10:30", true, 1899, 12, 30, 10, 30},
      {"12/29/99", true, 1999, 12, 29, 0, 0},
  };
  for (const Case& c : cases) {
    DateTextContext context{&centuryFormat, 2001};
    DateFields f;
    ASSERT_EQ(DateFieldsFromTextIn(context, c.text, &f), c.ok) << c.text;
    EXPECT_EQ(f.year, c.year) << c.text;
    EXPECT_EQ(f.month, c.month) << c.text;
    EXPECT_EQ(f.day, c.day) << c.text;
    EXPECT_EQ(f.hours, c.hour) << c.text;
    EXPECT_EQ(f.minutes, c.minute) << c.text;
  }
  // A widened text must still fit a counted string.
  std::string longText(250, ' ');
  longText += "5/6/7";
  double ole = 0.0;
  // The text is 255 bytes long. DateFromTextIn does not apply the short-year rule and reads 1907
  // from it. ParseDateTextIn has to widen the 7 to 2007, which would make 258 bytes, so it reports
  // no date instead of returning 1907.
  EXPECT_TRUE(DateFromTextIn({&centuryFormat, 2001}, longText, &ole, nullptr));
  EXPECT_FALSE(ParseDateTextIn({&centuryFormat, 2001}, longText, &ole));
}

// The built-ins read ISO dates, which every locale reads alike.
TEST(Dates, BuiltinsOfText) {
  struct Case {
    void (*builtin)(double*, const CountedString&);
    const char* text;
    double expected;
  };
  // Months and quarters count from 1 at January 1904: May 2007 is 103 * 12 + 5 = 1241. They and
  // the day of the week are missing before 1904, while days run on to 0 and seconds take the time
  // of day of any year. The year's fraction is the days already past over the length of the year:
  // 1 July 2001 is day 182, hence 181 / 365. For that length each year divisible by 4 has 366
  // days, 1900 included.
  const Case cases[] = {
      {DaysOfText, "1904-01-01", 1.0},
      {DaysOfText, "1903-12-31", 0.0},
      {DaysOfText, "1904-01-02 12:00", 2.5},
      {MonthsOfText, "1904-01-01", 1.0},
      {MonthsOfText, "1904-01-31 23:59:59", 1.0},
      {MonthsOfText, "2007-05-06", 1241.0},
      {MonthsOfText, "1903-12-31", M},
      {QuartersOfText, "1904-03-31", 1.0},
      {QuartersOfText, "1904-04-01", 2.0},
      {QuartersOfText, "1903-12-31", M},
      {YearOfText, "2001-07-01", 2001.0 + 181.0 / 365.0},
      {YearOfText, "1900-07-01", 1900.0 + 181.0 / 366.0},  // 1900 is divisible by 4
      {DayOfWeekOfText, "2007-05-06", 1.0},                // a Sunday
      {DayOfWeekOfText, "1903-12-31", M},
      {SecondsOfText, "10:20:30", 10 * 3600 + 20 * 60 + 30},
      {SecondsOfText, "1850-01-01 01:00:01", 3601.0},
      {DaysOfText, "no date", M},
      {YearOfText, "no date", M},
      {SecondsOfText, "", M},
  };
  for (const Case& c : cases) {
    // The start value is neither a result nor the missing value, so a built-in that leaves its
    // result unset is noticed.
    double out = 12345.0;
    c.builtin(&out, Counted(c.text));
    if (IsNonFinite(c.expected)) {
      // The bits are compared because the result has to be the missing value itself, and another
      // non-finite number will not do.
      EXPECT_EQ(std::bit_cast<uint64_t>(out), kMissingValueBits) << c.text;
    } else {
      EXPECT_EQ(out, c.expected) << c.text;
    }
  }
}

// Before 30 December 1899 the time of day counts forward from the start of the day, so a
// date within half a second of its day's end rounds to the next day's midnight.
TEST(Dates, NegativeDatesRoundTheirLastHalfSecondToTheNextMidnight) {
  struct Case {
    double ole;
    int32_t year, month, day, hours, minutes, seconds, weekday;
  };
  // Weekdays from Python's datetime: 30 December 1899 was a Saturday.
  const Case cases[] = {
      {-1.99999537, 1899, 12, 30, 0, 0, 0, 7},  // 29 December 23:59:59.6
      {-0.99999537, 1899, 12, 31, 0, 0, 0, 1},  // 30 December 23:59:59.6
      {-2.99999537, 1899, 12, 29, 0, 0, 0, 6},
      {-1.99998843, 1899, 12, 29, 23, 59, 59, 6},  // 23:59:59.0 stays on its day
      {-1.25, 1899, 12, 29, 6, 0, 0, 6},
      {-0.0, 1899, 12, 30, 0, 0, 0, 7},
  };
  for (const Case& c : cases) {
    DateFields f;
    // The whole part is the day and the fraction counts forward from it, so -1.25 is day -1 at
    // 06:00; rounding down to -2 would give 28 December at 18:00. In -1.99999537 the fraction is
    // 86399.6 seconds, which rounds to a full day and moves day -1 to day 0. The weekday has to
    // follow that move, from 6 to 7.
    ASSERT_TRUE(SplitDateValue(c.ole, &f)) << c.ole;
    EXPECT_EQ(f.year, c.year) << c.ole;
    EXPECT_EQ(f.month, c.month) << c.ole;
    EXPECT_EQ(f.day, c.day) << c.ole;
    EXPECT_EQ(f.hours, c.hours) << c.ole;
    EXPECT_EQ(f.minutes, c.minutes) << c.ole;
    EXPECT_EQ(f.seconds, c.seconds) << c.ole;
    EXPECT_EQ(f.weekday, c.weekday) << c.ole;
  }
  // The day it rounds to decides the text too: 30 December 1899 shows as a time alone.
  static const DateTextFormat us =
      Format(DateFieldOrder::MonthDayYear, "%m/%d/%Y", "%I:%M:%S %p");
  DateTextContext context{&us, 2001};
  const DateValue nearMidnight = -1.99999537 - kDateValueOffset;
  EXPECT_EQ(DateValueTextIn(context, &nearMidnight), "12:00:00 AM");
  // This one rounds to midnight of 31 December 1899, which is no longer the day shown as a time
  // alone, so the date appears and the time is left out.
  const DateValue nearNextDay = -0.99999537 - kDateValueOffset;
  EXPECT_EQ(DateValueTextIn(context, &nearNextDay), "12/31/1899");
}

TEST(Dates, DateAndTimeTextOfNumbers) {
  static const DateTextFormat us =
      Format(DateFieldOrder::MonthDayYear, "%m/%d/%Y", "%I:%M:%S %p");
  DateTextContext context{&us, 2001};
  struct Case {
    double value;
    const char* text;
  };
  // Adding 1461 gives the OLE date: -1462.25 becomes -1.25, 29 December at 06:00, and -659000
  // becomes -657539, below the earliest date -657434. A fraction of 0.4375 is 10.5 hours, hence
  // 10:30.
  const Case cases[] = {
      // 6 May 2007 is automation date 39208, DateValue 37747 (Python's datetime).
      {37747.0, "05/06/2007"},  // midnight: the date alone
      {37747.4375, "05/06/2007 10:30:00 AM"},
      {37747.9375, "05/06/2007 10:30:00 PM"},
      {-1461.0, "12:00:00 AM"},  // 30 December 1899: the time alone
      {-1461.0 + 0.4375, "10:30:00 AM"},
      {-1462.25, "12/29/1899 06:00:00 AM"},  // negative: the time of the absolute fraction
      {-659000.0, ""},                       // before year 100
  };
  for (const Case& c : cases) EXPECT_EQ(DateValueTextIn(context, &c.value), c.text) << c.value;
  // Whole days drop out, so 90000 seconds show as one o'clock. 43199.6 rounds up to noon. -3600
  // also shows as 01:00 and not 23:00, because the time of a negative number is taken from its
  // absolute fraction.
  const Case times[] = {
      {37230.0, "10:20:30 AM"}, {0.0, "12:00:00 AM"},     {86400.0 + 3600.0, "01:00:00 AM"},
      {43199.6, "12:00:00 PM"}, {-3600.0, "01:00:00 AM"},
  };
  for (const Case& c : times) EXPECT_EQ(TimeValueTextIn(context, &c.value), c.text) << c.value;
}

// In the user's locale, whatever it is: the C locale's where none is installed.
TEST(Dates, DateValueTextGoesIntoACountedString) {
  CountedString text = Counted("old");
  DateValue value = 37747.0;
  EXPECT_GT(DateValueText(&text, &value), 0);
  double ole = 0.0;
  // The wording depends on the locale, so the text is checked by reading it back: 37747 + 1461 is
  // the OLE date 39208.
  ASSERT_TRUE(ParseDateText(text, &ole));
  EXPECT_EQ(ole, 39208.0);
  value = -1e9;
  // A number that is no date empties the destination, so the earlier text does not remain.
  // FormatSeconds1904 does the opposite and leaves its destination alone.
  EXPECT_EQ(DateValueText(&text, &value), 0);
  EXPECT_EQ(CountedLength(text), 0);
  double seconds = 37230.0;
  EXPECT_GT(TimeValueText(&text, &seconds), 0);
  SecondsOfText(&ole, text);
  EXPECT_EQ(ole, 37230.0);
}

TEST(Dates, DateTextRoundTripsInSeveralFormats) {
  // %e and %l pad a single digit with a space, so this format also checks that the reader accepts
  // doubled spaces, besides a weekday and a month name.
  static const DateTextFormat named =
      Format(DateFieldOrder::MonthDayYear, "%A, %B %e, %Y", "%l:%M:%S %p");
  static const DateTextFormat german =
      Format(DateFieldOrder::DayMonthYear, "%d.%m.%Y", "%H:%M:%S");
  static const DateTextFormat iso = Format(DateFieldOrder::YearMonthDay, "%F", "%T");
  static const DateTextFormat french = FrenchFormat();
  static const DateTextFormat frenchNamed = [] {
    DateTextFormat format = FrenchFormat();
    format.datePattern = "%-d %b %Y";
    format.timePattern = "%Hh%M";  // a time this reader does not know: written, not read
    return format;
  }();
  for (const DateTextFormat* format : {&kMdy, &named, &german, &iso, &french, &kMarked}) {
    DateTextContext context{format, 2001};
    for (const CalendarRow& row : kCalendar) {
      // The text stops at seconds, so a date with a part of a second could not come back as the
      // same double.
      if (row.madeFromWholeSeconds == 0) continue;
      // The short forms lose nothing: a date alone is read as midnight, and a time alone as 30
      // December 1899, the very day for which the date is left out.
      std::string text = DateValueTextIn(context, &row.dateValue);
      double ole = 0.0;
      // This reader also applies the rule for short years, which has to leave the years written
      // out by these formats as they are.
      ASSERT_TRUE(ParseDateTextIn(context, text, &ole)) << text;
      EXPECT_EQ(ole, row.oleDate) << text;
    }
  }
  // The value is a midnight, so the date stands alone and the time pattern is not used. %b takes
  // the short month name of the format, with its accent as a Mac Roman byte and its dot.
  DateTextContext context{&frenchNamed, 2001};
  DateValue value = 37658.0;  // 6 February 2007
  EXPECT_EQ(DateValueTextIn(context, &value), "6 f\x8evr. 2007");
}

}  // namespace
}  // namespace korvel
