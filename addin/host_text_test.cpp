/*
 * Checks the conversions against references of their own: a separate Mac Roman table, the C
 * library's "%g", and listed cases for reading numbers. The character tests walk through all 256
 * codes.
 */
#include "addin/host_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "addin/testing/windows_to_mac_roman.h"

namespace tolvex {
namespace {

TEST(HostText, WindowsCodesBecomeMacRomanThroughUnicode) {
  for (int code = 0; code < 256; ++code) {
    const uint8_t expected =
        code < 128 ? static_cast<uint8_t>(code) : test_host::kWindowsToMacRomanHigh[code - 128];
    EXPECT_EQ(WindowsToMacRoman(static_cast<uint8_t>(code)), expected) << code;
  }
  EXPECT_EQ(WindowsToMacRomanText("caf\xE9"), "caf\x8E");
  // The euro sign has no Mac Roman code in this table, where 219 is the currency sign.
  EXPECT_EQ(WindowsToMacRomanText("\x80"), "?");
  EXPECT_EQ(WindowsToMacRomanText("\xA4"), "\xDB");  // the currency sign
}

TEST(HostText, UnicodeNarrowsBackToEveryWindowsCode) {
  int undefined = 0;
  for (int code = 0; code < 256; ++code) {
    char32_t character = 0;
    if (!Windows1252ToUnicode(static_cast<uint8_t>(code), &character)) {
      // Undefined codes have no character to narrow back. Counting them exposes a hole gained or
      // lost in the table.
      ++undefined;
      continue;
    }
    EXPECT_EQ(UnicodeToWindows1252(character), code) << code;
  }
  EXPECT_EQ(undefined, 5);
  EXPECT_EQ(UnicodeToWindows1252(0x20AC), 0x80);
  EXPECT_EQ(UnicodeToWindows1252(0x0081), '?');
  // Mac Roman has this omega, Windows-1252 does not.
  EXPECT_EQ(UnicodeToWindows1252(0x03A9), '?');
}

// "%g" of the C library is the reference.
TEST(HostText, NumbersFormatAsPrintfDoes) {
  // Several values sit where "%g" changes notation: 123456 stays plain, while 999999.5 rounds up
  // to 1e+06; 1e-4 stays 0.0001, but 1e-5 becomes 1e-05.
  const double values[] = {0.0,     -0.0,   0.1,       1.5,     -2.0,    123456.0, 1234567.0,
                           1e-4,    1e-5,   1e20,      1e308,   -1e308,  5e-324,   1.0 / 3.0,
                           45292.0, 2.5e-7, 999999.5,  0.00001234};
  for (double value : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%g", value);
    EXPECT_EQ(FormatShortest(value), expected) << value;
  }
  EXPECT_EQ(FormatInteger(-32768), "-32768");
  EXPECT_EQ(FormatInteger(0), "0");
}

TEST(HostText, TextsReadAsTheirLeadingNumber) {
  const std::pair<const char*, double> cases[] = {
      {"12abc", 12.0},   {"  -3.5e2x", -350.0}, {"+7", 7.0},        {".5", 0.5},
      {"5.", 5.0},       {"1e", 1.0},           {"abc", 0.0},       {"", 0.0},
      {"-", 0.0},        {".", 0.0},            {"inf", 0.0},       {"nan", 0.0},
      {"\xA5" "5", 0.0}, {"0x10", 0.0},         {"1e-400", 0.0},    {"4.9e-324", 5e-324},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingNumber(text), value) << text;
  EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
  // -0.0 equals 0.0 in a comparison, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(LeadingNumber("-0")));
}

TEST(HostText, WholeNumberTexts) {
  double value = 0.0;
  EXPECT_TRUE(ParseNumberText(" 2.5 ", &value));
  EXPECT_EQ(value, 2.5);
  EXPECT_TRUE(ParseNumberText("-1e3", &value));
  EXPECT_EQ(value, -1000.0);
  // A value no text below contains, to show that failures write nothing. Blanks are trimmed at the
  // ends only, so "1 2" fails.
  value = 9.0;
  for (const char* text : {"", " ", "2.5x", "x2", "1 2", "inf"}) {
    EXPECT_FALSE(ParseNumberText(text, &value)) << text;
  }
  EXPECT_EQ(value, 9.0);
}

}  // namespace
}  // namespace tolvex
