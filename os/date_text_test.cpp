/*
 * Writes one date and time through patterns that string many conversions together and compares the
 * whole text.
 */
#include "os/date_text.h"

#include <gtest/gtest.h>

namespace korvel::os {
namespace {

TEST(DateText, WritesEveryConversion) {
  DateTextFormat format = CDateTextFormat();
  // %q is no conversion and comes out as written; the E and O modifiers change nothing here.
  format.datePattern = "%a %A %b %B %h|%d %e %m %y %Y|%-d %_m %0e|%D %F|%Ey %Od|%q %|%%|%n%t";
  format.timePattern = "%H %I %k %l %M %S %p %P|%R|%T|%r";
  // The last field is the weekday, where 1 reads as Sunday.
  CalendarFields fields{2007, 5, 6, 21, 4, 9, 1};
  EXPECT_EQ(WriteLocaleDateText(fields, DateTextParts::DateAndTime, format),
            "Sun Sunday May May May|06  6 05 07 2007|6  5 06|05/06/07 2007-05-06|07 06|%q %|%|\n\t"
            " 21 09 21  9 04 09 PM pm|21:04|21:04:09|09:04:09 PM");
}

}  // namespace
}  // namespace korvel::os
