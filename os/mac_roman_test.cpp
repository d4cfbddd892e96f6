#include "os/mac_roman.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel::os {
namespace {

TEST(MacRoman, EveryByteSurvivesTheTripThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string utf8 = MacRomanToUtf8(all);
  EXPECT_EQ(Utf8ToMacRoman(utf8), all);
  for (int b = 0x80; b < 256; ++b) {
    EXPECT_EQ(UnicodeToMacRoman(MacRomanToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
}

TEST(MacRoman, CharactersMapAsTheStandardTableSays) {
  struct Case {
    uint8_t byte;
    char32_t code;
  };
  // From the standard Mac OS Roman mapping; 219 is the currency sign (not the euro).
  const Case cases[] = {{0x41, U'A'},      {0x80, U'\u00C4'}, {0xA5, U'\u2022'},
                        {0xB0, U'\u221E'}, {0xC9, U'\u2026'}, {0xCA, U'\u00A0'},
                        {0xD2, U'\u201C'}, {0xD5, U'\u2019'}, {0xDB, U'\u00A4'},
                        {0xF0, U'\uF8FF'}, {0xFF, U'\u02C7'}};
  for (const Case& c : cases) {
    EXPECT_EQ(MacRomanToUnicode(c.byte), c.code) << int{c.byte};
    EXPECT_EQ(UnicodeToMacRoman(c.code), c.byte) << int{c.byte};
  }
  EXPECT_EQ(MacRomanToUtf8("\xa5"), "\xe2\x80\xa2");
}

TEST(MacRoman, WhatMacRomanLacksBecomesAQuestionMark) {
  EXPECT_EQ(UnicodeToMacRoman(U'\u20AC'), '?');  // the euro sign
  EXPECT_EQ(Utf8ToMacRoman("a\xe2\x80\xaf" "b"), "a?b");  // narrow no-break space
  EXPECT_EQ(Utf8ToMacRoman("\xf0\x9f\x98\x80"), "?");    // outside the BMP
  // Malformed sequences: a lone continuation byte, an overlong '/', a cut-off sequence,
  // an encoded surrogate.
  EXPECT_EQ(Utf8ToMacRoman("\x80"), "?");
  EXPECT_EQ(Utf8ToMacRoman("\xc0\xaf"), "??");
  EXPECT_EQ(Utf8ToMacRoman("x\xe2\x80"), "x??");
  EXPECT_EQ(Utf8ToMacRoman("\xed\xa0\x80"), "???");
}

}  // namespace
}  // namespace korvel::os
