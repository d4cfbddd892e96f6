/*
 * Pins the exact text that the formatters produce and the bookkeeping of packed series. TextOf,
 * Styled and FormatValue turn counted strings into std::string so that table rows compare
 * directly, while Bytes and Longs build the raw value bytes that the typed formatters read. The
 * tests go from single doubles and integers through the descriptor table to series and resumable
 * blocks, and end with the localized forms and reading back.
 */
#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/preferences_store.h"
#include "numeric/special_values.h"

namespace korvel {
namespace {

std::string TextOf(const CountedString& s) {
  auto text = CountedText(s);
  return std::string(text.begin(), text.end());
}

// Takes x by value so that a table entry or literal has an address to pass on.
std::string Styled(double x, int16_t digits, FormatStyle style, bool trim) {
  CountedString s;
  FormatDoubleStyled(&x, digits, &s, style, trim);
  return TextOf(s);
}

// The same codes as kBulletByte (165) and kInfinityByte (176), as one-byte strings.
const std::string kBullet = "\xa5";
const std::string kInfinity = "\xb0";

TEST(NumberText, TheRealFormatterInEachStyle) {
  struct Case {
    double value;
    int16_t digits;
    FormatStyle style;
    bool trim;
    std::string text;
  };
  using S = FormatStyle;
  // Two rows worth tracing: 123456789 at 8 digits rounds to 12345679 with 9 integer digits, one
  // too many for positional text, so it turns into "123.45679e6". 123456 at 2 digits keeps only
  // 12, and the engineering exponent 3 needs a third digit before the point, so a zero is added:
  // "120e3".
  const Case cases[] = {
      // General, 8 digits, trimmed: positional while the exponent is in -2 .. digits.
      {1234.5, 8, S::General, true, "1234.5"},
      {123456789.0, 8, S::General, true, "123.45679e6"},
      {12345678.0, 8, S::General, true, "12345678"},
      {0.00123, 8, S::General, true, "0.00123"},
      {0.000123, 8, S::General, true, "123e-6"},
      {0.0001, 8, S::General, true, "100e-6"},
      {-0.5, 8, S::General, true, "-0.5"},
      {2.0, 8, S::General, false, "2.0000000"},
      // Fixed, untrimmed.
      {3.14159, 2, S::Fixed, false, "3.14"},
      {0.006, 2, S::Fixed, false, "0.01"},
      {0.004, 2, S::Fixed, false, "0"},
      {-0.004, 2, S::Fixed, false, "-0"},
      {0.125, 2, S::Fixed, false, "0.13"},  // an exact half rounds up
      {2.5, 0, S::Fixed, false, "3"},
      {100.0, 2, S::Fixed, true, "100"},
      {1e199, 2, S::Fixed, false, kBullet},  // 199 integer digits and 2 decimals
      {-1e199, 2, S::Fixed, false, "-" + kBullet},
      // Scientific and engineering.
      {1234.5, 4, S::Scientific, false, "1.235e3"},
      {0.5, 4, S::Scientific, false, "5.000e-1"},
      {1e100, 3, S::Scientific, true, "1e100"},
      {1500.0, 4, S::Engineering, true, "1.5e3"},
      {0.0123, 4, S::Engineering, false, "12.30e-3"},
      {123456.0, 2, S::Engineering, false, "120e3"},
      {-0.00001, 3, S::Engineering, true, "-10e-6"},
      // Negative digits: one significant digit, or no decimal places.
      {1234.5, -5, S::General, true, "1e3"},
      {2.5, -3, S::Fixed, false, "3"},
      // Zero and the special values.
      {0.0, 8, S::General, true, "0"},
      {-0.0, 3, S::Fixed, false, "0"},
      {MissingValue, 8, S::General, true, kBullet},
      {std::nan(""), 8, S::Fixed, true, kBullet},
      {HUGE_VAL, 8, S::General, true, kInfinity},
      {-HUGE_VAL, 8, S::Scientific, true, "-" + kInfinity},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Styled(c.value, c.digits, c.style, c.trim), c.text)
        << c.value << " digits " << c.digits << " style " << static_cast<int>(c.style);
  }
  // 198 integer digits and 2 decimals are still written out (2e197 is not exact).
  std::string longest = Styled(2e197, 2, S::Fixed, false);
  // 198 integer digits, the point and 2 decimals.
  EXPECT_EQ(longest.size(), 201u);
  // The nearest double lies just below 2e197, and the exact expansion shows it as a row of nines.
  EXPECT_EQ(longest.substr(0, 17), "19999999999999999");
  EXPECT_EQ(longest.substr(198), ".00");
}

TEST(NumberText, HugeDigitCountsStillFitACountedString) {
  // Covers both ends of the exponent range, all negative so that the sign takes its byte as well.
  const double values[] = {-5e-324, -1.7976931348623157e308, -1e-300, -0.1, -123.456};
  for (double x : values) {
    for (FormatStyle style : {FormatStyle::General, FormatStyle::Fixed,
                              FormatStyle::Scientific, FormatStyle::Engineering}) {
      // 247 and 248 are used as given; 249 and 32767 are clamped to 248.
      for (int16_t digits : {int16_t{247}, int16_t{248}, int16_t{249}, int16_t{32767}}) {
        CountedString s;
        FormatDoubleStyled(&x, digits, &s, style, false);
        // Asks only for some text in every combination; exact lengths are checked after the loops.
        EXPECT_GT(CountedLength(s), 0);
      }
    }
  }
  // The longest: 248 significant digits of the smallest denormal, negative.
  EXPECT_EQ(Styled(-5e-324, 32767, FormatStyle::Scientific, false).size(), 255u);
  // The exponent fills the last five bytes, so nothing was cut off at the limit.
  EXPECT_EQ(Styled(-5e-324, 32767, FormatStyle::Scientific, false).substr(250), "e-324");
  // '-', "0." and 248 decimals.
  EXPECT_EQ(Styled(-0.1, 32767, FormatStyle::Fixed, false).size(), 251u);
}

TEST(NumberText, IntegersAsDecimalText) {
  CountedString s;
  // Written as a subtraction because 2147483648 does not fit an int, so the minimum has no plain
  // literal.
  FormatInteger(-2147483647 - 1, &s);
  EXPECT_EQ(TextOf(s), "-2147483648");
  FormatInteger(0, &s);
  EXPECT_EQ(TextOf(s), "0");
  AppendInteger(&s, 42);
  EXPECT_EQ(TextOf(s), "042");
  // Declares 250 bytes of text without filling them; only the length matters to the append, which
  // has room for 5 of the 7 digits.
  s.bytes[0] = 250;
  AppendInteger(&s, 1234567);  // cut at 255
  EXPECT_EQ(CountedLength(s), 255);
  EXPECT_EQ(s.bytes[255], '5');
}

TEST(NumberText, DefaultDigitsComeFromWordPreferenceOne) {
  double x = 3.14159265;
  CountedString s;
  FormatDoubleDefaultDigits(&x, kPreferenceDigits, &s);
  EXPECT_EQ(TextOf(s), "3.1415927");  // the default 8
  SetWordPreference(1, 3);
  FormatDoubleDefaultDigits(&x, kPreferenceDigits, &s);
  EXPECT_EQ(TextOf(s), "3.14");
  // An explicit count wins even though the preference is now 3.
  FormatDoubleDefaultDigits(&x, 5, &s);
  EXPECT_EQ(TextOf(s), "3.1416");
}

std::string FormatValue(const NumberFormat& format, int16_t sizeCode,
                        std::vector<uint8_t> bytes) {
  CountedString s;
  ChooseValueFormatter(format, sizeCode)(format, bytes, &s);
  return TextOf(s);
}

// Gives the value's bytes in the machine's own order, which is how the formatters copy them back.
template <typename T>
std::vector<uint8_t> Bytes(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

TEST(NumberText, TheFormatterTable) {
  struct Case {
    NumberFormat format;
    int16_t sizeCode;
    std::vector<uint8_t> bytes;
    std::string text;
  };
  // Descriptor fields run kind, subkind, digits, style, trim. Signed byte 200 reads as 200 - 256 =
  // -56, and subkind 7 counts as signed because it is not 0. The style 8 in the scientific and
  // engineering rows is ignored, while subkind 5 obeys both style and trim: style 2 untrimmed
  // gives "1.200e3".
  const Case cases[] = {
      {{2, 0, 0, 0, 0}, 3, {200}, "200"},
      {{2, 1, 0, 0, 0}, 3, {200}, "-56"},
      {{2, 0, 0, 0, 0}, 4, Bytes<uint16_t>(65535), "65535"},
      {{2, 7, 0, 0, 0}, 4, Bytes<uint16_t>(65535), "-1"},
      {{2, 0, 0, 0, 0}, 5, Bytes<int32_t>(-5), "-5"},
      {{2, 1, 0, 0, 0}, 5, Bytes<int32_t>(-5), "-5"},
      {{2, 0, 0, 0, 0}, 6, Bytes(1.5), kBullet},  // no integer formatter for doubles
      {{4, 0, kPreferenceDigits, 0, 0}, 6, Bytes(1.0 / 3), "0.33333333"},
      {{4, 1, 3, 0, 0}, 6, Bytes(2.0 / 3), "0.667"},
      {{4, 2, 3, 0, 0}, 6, Bytes(2.5), "2.500"},
      {{4, 3, 4, 8, 0}, 6, Bytes(1234.5), "1.235e3"},
      {{4, 3, 4, 8, 0}, 6, Bytes(1200.0), "1.2e3"},
      {{4, 4, 4, 8, 0}, 6, Bytes(12345.0), "12.35e3"},
      {{4, 5, 4, 2, 0}, 6, Bytes(1200.0), "1.200e3"},
      {{4, 5, 2, 1, 1}, 6, Bytes(2.5), "2.5"},
      {{4, 6, 2, 0, 0}, 6, Bytes(2.5), kBullet},
      {{7, 0, 2, 0, 0}, 5, Bytes<int32_t>(3), kBullet},
      // Real subkinds read a double whatever the size code; one cut short is the bullet.
      {{4, 1, 8, 0, 0}, 3, Bytes(0.25), "0.25"},
      {{4, 1, 8, 0, 0}, 3, {1, 2, 3}, kBullet},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatValue(c.format, c.sizeCode, c.bytes), c.text)
        << "kind " << c.format.kind << " subkind " << c.format.subkind << " size "
        << c.sizeCode;
  }
}

// The buffers of one series call; lengths has one entry for each value.
struct Series {
  std::vector<uint8_t> values;
  std::vector<uint32_t> lengths;
  std::vector<uint8_t> text;
};

// textBytes is the real size of the text buffer, independent of the budget or capacity a test
// passes.
Series Longs(std::vector<int32_t> numbers, size_t textBytes) {
  Series s;
  for (int32_t n : numbers) {
    auto b = Bytes(n);
    s.values.insert(s.values.end(), b.begin(), b.end());
  }
  // Starting at zero lets a test see that a value which was not stored left its length alone.
  s.lengths.assign(numbers.size(), 0);
  s.text.assign(textBytes, 0);
  return s;
}

TEST(NumberText, ASeriesStopsBeforeTheValueThatDoesNotFit) {
  const NumberFormat integers{2, 1, 0, 0, 0};
  // 16 bytes of text are plenty, so the budget of 4 is the limit that stops the run: 1 and 22 use
  // 3, and 333 needs 3 more.
  Series s = Longs({1, 22, 333}, 16);
  int32_t count = 3;
  int32_t budget = 4;
  FormatValueSeries(s.values, integers, kLongSizeCode, s.lengths, s.text, &count, &budget);
  EXPECT_EQ(count, 1);   // 333 not stored
  EXPECT_EQ(budget, 1);  // what was left before it
  EXPECT_EQ(std::string(s.text.begin(), s.text.begin() + 3), "122");
  EXPECT_EQ(s.lengths[0], 1u);
  EXPECT_EQ(s.lengths[1], 2u);

  // A budget smaller than the first text stores nothing and changes nothing.
  Series t = Longs({12345}, 16);
  count = 1;
  budget = 4;
  FormatValueSeries(t.values, integers, kLongSizeCode, t.lengths, t.text, &count, &budget);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(budget, 4);
  EXPECT_EQ(t.lengths[0], 0u);

  // The same buffers with enough budget: 12345 takes 5 of the 10.
  count = 1;
  budget = 10;
  FormatValueSeries(t.values, integers, kLongSizeCode, t.lengths, t.text, &count, &budget);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(budget, 5);
}

TEST(NumberText, ABlockFormatsOverSeveralCallsAsTheBufferGrows) {
  const NumberFormat integers{2, 1, 0, 0, 0};
  Series s = Longs({1, 22, 333, -4}, 9);
  // Both are carried from call to call and never reset in between.
  int32_t index = 0;
  int32_t position = 0;
  FormatValueBlock(integers, kLongSizeCode, 4, 4, s.values, s.lengths, s.text, &index,
                   &position);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(position, 3);
  // The larger capacity resumes at 333: 3 bytes are used already, and "333" and "-4" bring the
  // position to 8.
  FormatValueBlock(integers, kLongSizeCode, 4, 9, s.values, s.lengths, s.text, &index,
                   &position);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(position, 8);
  EXPECT_EQ(std::string(s.text.begin(), s.text.begin() + 8), "122333-4");
  EXPECT_EQ(s.lengths[3], 2u);
}

TEST(NumberText, LocalizedTextUsesTheDecimalSeparator) {
  double x = 2.5;
  CountedString s;
  FormatFixedLocalized(1, &x, &s);
  EXPECT_EQ(TextOf(s), "2.5");
  SetLocaleSeparatorBytes(',', '.');
  FormatFixedLocalized(1, &x, &s);
  EXPECT_EQ(TextOf(s), "2,5");
  // The extra style field makes no difference to the text.
  FormatFixedLocalizedStyled(1, &x, &s);
  EXPECT_EQ(TextOf(s), "2,5");
  FormatGeneralLocalized(kPreferenceDigits, &x, &s);
  EXPECT_EQ(TextOf(s), "2,5");
  // The separator is replaced ahead of an exponent too.
  FormatValueLocalized(NumberFormat{4, 3, 3, 0, 0}, &x, &s);
  EXPECT_EQ(TextOf(s), "2,5e0");

  // 46 bytes: the length byte is the code of '.', and stays.
  double y = 1.5;
  // "1", the point and 44 decimals make the 46 bytes; the point is the second character, hence
  // bytes[2].
  FormatFixedLocalized(44, &y, &s);
  EXPECT_EQ(CountedLength(s), 46);
  EXPECT_EQ(s.bytes[2], ',');
}

// The length has to fit one byte, so the text may hold at most 255 characters.
CountedString Counted(const std::string& text) {
  CountedString s;
  s.bytes[0] = static_cast<uint8_t>(text.size());
  std::memcpy(s.bytes.data() + 1, text.data(), text.size());
  return s;
}

TEST(NumberText, ParseDoubleReadsWithTheDecimalSeparator) {
  double x = 0.0;
  // An empty text has no digit, so it gives the missing value rather than zero.
  ParseDouble(Counted(""), &x);
  EXPECT_EQ(std::bit_cast<uint64_t>(x), kMissingValueBits);
  ParseDouble(Counted("2.5"), &x);
  EXPECT_EQ(x, 2.5);
  SetLocaleSeparatorBytes(',', '.');
  ParseDouble(Counted("2,5"), &x);
  EXPECT_EQ(x, 2.5);
  ParseDoubleAlias(Counted("2.5"), &x);  // 2, then trailing text
  EXPECT_EQ(std::bit_cast<uint64_t>(x), kMissingValueBits);
}

TEST(NumberText, SeparatorsArePointAndCommaUntilTheLocaleIsRead) {
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_EQ(ThousandsSeparator(), ',');
  EXPECT_EQ(PassThroughWord(123456, -7), -7);
}

}  // namespace
}  // namespace korvel
