/*
 * Checks the conversions of automation arguments to text and to integers, with most weight on
 * edges: rounding ties, range ends, surrogates and the first and last dates. Small builders make a
 * Variant of one kind each, and the tests compare what comes out with fixed expectations. Failures
 * are checked by their code, and for integers also by the output staying as it was.
 */
#include "addin/variants.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvex {
namespace {

// The builders set the tag and the member belonging to it together, because the conversions choose
// which member to read by the tag alone.
Variant Short(int16_t value) {
  Variant v{VariantType::kShort, {}};
  v.value.shortInteger = value;
  return v;
}
Variant Long(int32_t value) {
  Variant v{VariantType::kLong, {}};
  v.value.longInteger = value;
  return v;
}
Variant Single(float value) {
  Variant v{VariantType::kSingle, {}};
  v.value.single = value;
  return v;
}
Variant Double(double value) {
  Variant v{VariantType::kDouble, {}};
  v.value.real = value;
  return v;
}
Variant Date(double value) {
  Variant v{VariantType::kDate, {}};
  v.value.date = value;
  return v;
}
Variant Boolean(bool value) {
  Variant v{VariantType::kBoolean, {}};
  v.value.boolean = value ? kVariantTrue : kVariantFalse;
  return v;
}
// The variant points at the text, which must outlive it.
Variant String(std::u16string_view text) {
  Variant v{VariantType::kString, {}};
  v.value.string = VariantString{text.data(), static_cast<uint32_t>(text.size())};
  return v;
}
// Leaves the value empty-initialized, which gives the by-reference kinds a null pointer until a
// test sets one.
Variant Of(VariantType type) { return Variant{type, {}}; }

// The text starts as "unset", so a conversion that succeeds without writing shows up, above all
// for kEmpty, which must clear it.
std::string Text(const Variant& variant) {
  std::string text = "unset";
  EXPECT_EQ(VariantToText(variant, &text), kNoFailure);
  return text;
}

TEST(VariantToText, NumbersAndBooleans) {
  const double real = 0.25;
  const float single = 2.5f;
  // The reference variants hold the addresses of the locals above, which have to stay alive while
  // the variants are read.
  Variant realReference = Of(VariantType::kDoubleByReference);
  realReference.value.realReference = &real;
  Variant singleReference = Of(VariantType::kSingleByReference);
  singleReference.value.singleReference = &single;
  EXPECT_EQ(Text(Short(-5)), "-5");
  EXPECT_EQ(Text(Long(70000)), "70000");
  EXPECT_EQ(Text(Single(0.1f)), "0.1");
  EXPECT_EQ(Text(Double(1e-5)), "1e-05");
  // Numbers keep six significant digits, so 1234567 loses its last one and takes an exponent.
  EXPECT_EQ(Text(Double(1234567.0)), "1.23457e+06");
  EXPECT_EQ(Text(realReference), "0.25");
  EXPECT_EQ(Text(singleReference), "2.5");
  EXPECT_EQ(Text(Boolean(true)), "1");
  EXPECT_EQ(Text(Boolean(false)), "0");
  EXPECT_EQ(Text(Of(VariantType::kEmpty)), "");
}

TEST(VariantToText, StringsNarrowToWindows1252) {
  EXPECT_EQ(Text(String(u"$A$1:$B$4")), "$A$1:$B$4");
  EXPECT_EQ(Text(String(u"caf\u00E9 \u20AC \u0160")), "caf\xE9 \x80 \x8A");
  EXPECT_EQ(Text(String(u"\u03A9\u0081")), "??");        // none in Windows-1252
  EXPECT_EQ(Text(String(u"a\U0001F600b")), "a?b");       // one character, one '?'
  // The escape ends at z because that is no hexadecimal digit; a letter from a to f there would be
  // read as part of the number.
  EXPECT_EQ(Text(String(u"\xD800z")), "?z");             // a lone surrogate
  EXPECT_EQ(Text(String(std::u16string(258, u'x'))), std::string(258, 'x'));
  // One unit past the limit empties the text; it is not cut to the first 258.
  EXPECT_EQ(Text(String(std::u16string(259, u'x'))), "");  // longer than the buffer
}

// The calendar dates come from Python's datetime.
TEST(VariantToText, DatesReadYearMonthDayAndTheTime) {
  // Day 60 is 28 February and day 61 is 1 March, as 1900 had no leap day. In 45292.75 the fraction
  // is 64800 seconds, or 18:00:00.
  const std::pair<double, const char*> cases[] = {
      {0.0, "1899-12-30"},
      {2.0, "1900-01-01"},
      {60.0, "1900-02-28"},
      {61.0, "1900-03-01"},
      {45000.5, "2023-03-15 12:00:00"},
      {45292.75, "2024-01-01 18:00:00"},
      {-1.25, "1899-12-29 06:00:00"},  // the time of day is the fraction's size
      {-657434.0, "0100-01-01"},
      {2958465.999988426, "9999-12-31 23:59:59"},
      {36526.999999, "2000-01-02"},  // rounds to the next midnight
  };
  for (const auto& [date, text] : cases) EXPECT_EQ(Text(Date(date)), text) << date;
  std::string text;
  // The nearest whole days outside the range: one before the first date and one after the last.
  EXPECT_EQ(VariantToText(Date(-657435.0), &text), kArgumentNotString);
  EXPECT_EQ(VariantToText(Date(2958466.0), &text), kArgumentNotString);
}

TEST(VariantToText, KindsWithoutTextFail) {
  std::string text;
  for (VariantType type : {VariantType::kNull, VariantType::kError, VariantType::kDispatch,
                           VariantType::kVariantArray}) {
    EXPECT_EQ(VariantToText(Of(type), &text), kArgumentNotString);
  }
  // This kind does have a text, but its pointer is null here.
  EXPECT_EQ(VariantToText(Of(VariantType::kDoubleByReference), &text), kArgumentNotString);
}

TEST(VariantToInteger, IntegersRealsAndBooleans) {
  // Long passes 100000 because integers held by value are not limited to 16 bits. The ties show
  // half to even: "2.5" gives 2, "3.5" gives 4 and the date 1.5 gives 2. "-32768.4" lies below the
  // range but rounds into it.
  const std::pair<Variant, int32_t> cases[] = {
      {Short(-7), -7},         {Long(100000), 100000},  {Double(2.9), 2},
      {Double(-2.9), -2},      {Single(-0.5f), 0},      {Double(1e300), INT32_MAX},
      {Boolean(true), 1},      {Boolean(false), 0},     {Of(VariantType::kEmpty), 0},
      {String(u"2.5"), 2},     {String(u"3.5"), 4},     {String(u" -2.5 "), -2},
      {String(u"32767"), 32767}, {String(u"-32768.4"), -32768}, {Date(1.5), 2},
  };
  for (const auto& [variant, expected] : cases) {
    int32_t value = 99;
    EXPECT_EQ(VariantToInteger(variant, &value), kNoFailure) << expected;
    EXPECT_EQ(value, expected);
  }
}

TEST(VariantToInteger, WhatIsNoSixteenBitNumberFails) {
  // As a double held by value this would pass; by reference it has to fit 16 bits.
  const double big = 40000.0;
  Variant reference = Of(VariantType::kDoubleByReference);
  reference.value.realReference = &big;
  for (const Variant& variant : {String(u"40000"), String(u"abc"), String(u"12abc"),
                                 String(u""), String(u"1e999"), Date(-40000.0), reference,
                                 Of(VariantType::kNull), Of(VariantType::kError)}) {
    int32_t value = 99;
    EXPECT_EQ(VariantToInteger(variant, &value), kArgumentNotNumber);
    // A failed conversion must not write, so the starting value is still there.
    EXPECT_EQ(value, 99);
  }
}

}  // namespace
}  // namespace tolvex
