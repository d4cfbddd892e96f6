/*
 * Pins down how dates are written and how a format is made from locale data. One test writes fixed
 * fields through hand-made patterns, while the others fill an os::LocaleTimeData, pass it to
 * MakeDateTextFormat and compare the result. Apart from the C locale read by name, the inputs are
 * literals, so the user's own locale has no part in the results.
 */
#include "foundation/date_text.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(DateText, WritesEveryConversion) {
  DateTextFormat format = CDateTextFormat();
  format.datePattern = "%a %A %b %B %h|%d %e %m %y %Y|%-d %_m %0e|%D %F|%Ey %Od|%q %|%%|%n%t";
  format.timePattern = "%H %I %k %l %M %S %p %P|%R|%T|%r";
  CalendarFields fields{2007, 5, 6, 21, 4, 9, 1};
  // The date and time patterns are joined by one space, which opens the second line of the
  // expected text. Conversions that are not known, %q and %|, come out unchanged.
  EXPECT_EQ(WriteLocaleDateText(fields, DateTextParts::DateAndTime, format),
            "Sun Sunday May May May|06  6 05 07 2007|6  5 06|05/06/07 2007-05-06|07 06|%q %|%|\n\t"
            " 21 09 21  9 04 09 PM pm|21:04|21:04:09|09:04:09 PM");
}

TEST(DateText, TheCLocaleGivesTheCFormat) {
  os::LocaleTimeData data;
  ASSERT_TRUE(os::ReadLocaleTimeData("C", &data));
  EXPECT_EQ(MakeDateTextFormat(data), CDateTextFormat());
}

TEST(DateText, TheOrderComesFromTheDatePatternAndShortYearsAreWidened) {
  struct Case {
    const char* pattern;
    DateFieldOrder order;
    const char* widened;
  };
  // The %D row must be spelled out before its year can be widened, while %Ey stays as it is. In
  // the %%d row the d is plain text after a percent sign, so the month still comes first.
  const Case cases[] = {
      {"%m/%d/%y", DateFieldOrder::MonthDayYear, "%m/%d/%Y"},
      {"%d/%m/%y", DateFieldOrder::DayMonthYear, "%d/%m/%Y"},
      {"%d.%m.%Y", DateFieldOrder::DayMonthYear, "%d.%m.%Y"},
      {"%Y-%m-%d", DateFieldOrder::YearMonthDay, "%Y-%m-%d"},
      {"%F", DateFieldOrder::YearMonthDay, "%F"},
      {"%D", DateFieldOrder::MonthDayYear, "%m/%d/%Y"},
      {"%e %b %Ey", DateFieldOrder::DayMonthYear, "%e %b %Ey"},
      {"%Od. %B %Y", DateFieldOrder::DayMonthYear, "%Od. %B %Y"},
      {"%%d %m/%d/%y", DateFieldOrder::MonthDayYear, "%%d %m/%d/%Y"},
      {"", DateFieldOrder::MonthDayYear, "%m/%d/%Y"},
  };
  for (const Case& c : cases) {
    os::LocaleTimeData data;
    data.datePattern = c.pattern;
    DateTextFormat format = MakeDateTextFormat(data);
    EXPECT_EQ(format.order, c.order) << c.pattern;
    EXPECT_EQ(format.datePattern, c.widened) << c.pattern;
  }
}

TEST(DateText, LocaleNamesBecomeMacRoman) {
  os::LocaleTimeData data;
  data.datePattern = "%d. %B %Y";
  data.months[2] = "M\xc3\xa4rz";  // UTF-8 a umlaut
  data.abbreviatedMonths[1] = "f\xc3\xa9vr.";
  data.am = "\xe5\x8d\x88\xe5\x89\x8d";  // a text Mac Roman cannot show
  DateTextFormat format = MakeDateTextFormat(data);
  EXPECT_EQ(format.months[2], "M\x8arz");  // Mac Roman 138
  EXPECT_EQ(format.abbreviatedMonths[1], "f\x8evr.");
  // Six UTF-8 bytes make two characters, and each character gives one question mark.
  EXPECT_EQ(format.am, "??");

  data.datePattern = "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5";  // year, month, day marks
  format = MakeDateTextFormat(data);
  EXPECT_EQ(format.datePattern, "%Y?%m?%d?");
  EXPECT_EQ(format.order, DateFieldOrder::YearMonthDay);
}

}  // namespace
}  // namespace korvel
