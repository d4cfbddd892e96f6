#include "os/locale_text.h"

#include <gtest/gtest.h>

namespace korvel::os {
namespace {

TEST(LocaleText, TheCLocaleHasItsPublishedPatternsAndNames) {
  LocaleTimeData data;
  ASSERT_TRUE(ReadLocaleTimeData("C", &data));
  EXPECT_EQ(data.datePattern, "%m/%d/%y");
  EXPECT_EQ(data.timePattern, "%H:%M:%S");
  EXPECT_EQ(data.months[8], "September");
  EXPECT_EQ(data.abbreviatedWeekdays[0], "Sun");
  EXPECT_FALSE(ReadLocaleTimeData("xx_NOWHERE.UTF-8", &data));
}

// The Latin-1 and Windows-1251 codes of a-umlaut and of the Cyrillic small a, and their
// UTF-8 forms, are from the Unicode mapping tables of those sets.
TEST(LocaleText, ComesOutAsUtf8WhateverTheLocalesSet) {
  struct Case {
    const char* text;
    const char* codeset;
    const char* utf8;
  };
  const Case cases[] = {
      {"M\xc3\xa4rz", "UTF-8", "M\xc3\xa4rz"},
      {"M\xe4rz", "ISO-8859-1", "M\xc3\xa4rz"},
      {"\xe0", "CP1251", "\xd0\xb0"},
      {"March", "ANSI_X3.4-1968", "March"},
      {"M\xe4rz", "ANSI_X3.4-1968", "M?rz"},     // beyond ASCII in an ASCII locale
      {"M\xe4rz", "NO-SUCH-SET", "M?rz"},
      {"M\xe4rz", nullptr, "M?rz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleTextToUtf8(c.text, c.codeset), c.utf8) << (c.codeset ? c.codeset : "none");
  }
}

}  // namespace
}  // namespace korvel::os
