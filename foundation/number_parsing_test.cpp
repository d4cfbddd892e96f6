/*
 * Checks number reading through a helper that views a std::string as bytes. Tables of accepted and
 * rejected texts cover the grammar; further tests cover the length limit, changes of process
 * locale and fields packed into one text. Missing results are compared by bit pattern, because a
 * NaN is unequal even to itself.
 */
#include "foundation/number_parsing.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/special_values.h"

namespace korvel {
namespace {

double Parse(const std::string& text, char decimal = '.') {
  return ParseNumberText(
      std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      static_cast<uint8_t>(decimal));
}

// Stricter than std::isnan: a NaN with other bits fails.
bool IsMissingBits(double x) { return std::bit_cast<uint64_t>(x) == kMissingValueBits; }

TEST(NumberParsing, FieldsThatReadAsNumbers) {
  struct Case {
    const char* text;
    char decimal;
    double value;
  };
  const Case cases[] = {
      {"3.5", '.', 3.5},
      {" 3.5 ", '.', 3.5},           // blanks before and after
      {"\t\r\n 4", '.', 4.0},        // C white space before
      {"+7", '.', 7.0},
      {"-2.25e2", '.', -225.0},
      {"1E-2", '.', 0.01},
      {"5.", '.', 5.0},
      {".5", '.', 0.5},
      {"2,5", ',', 2.5},
      {"-0,125", ',', -0.125},
      {"1e400", '.', HUGE_VAL},      // past the largest double
      {"-1e400", '.', -HUGE_VAL},
      {"1.7976931348623159e308", '.', HUGE_VAL},  // rounds past the largest double
      {"1e-400", '.', 0.0},          // below the smallest
      {"2.4703282292062327e-324", '.', 0.0},
      {"4.9406564584124654e-324", '.', 4.9406564584124654e-324},
      {"inf", '.', HUGE_VAL},
      {"-Infinity", '.', -HUGE_VAL},
      {"INF ", '.', HUGE_VAL},
      {"0001e0003", '.', 1000.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text, c.decimal), c.value) << c.text;
  }
  // Needs its own check, since -0.0 == 0.0 would let a lost sign pass.
  EXPECT_TRUE(std::signbit(Parse("-0")));
}

TEST(NumberParsing, FieldsThatAreMissing) {
  struct Case {
    const char* text;
    char decimal;
  };
  // "4\t" fails because only blanks may follow the number, although a tab may precede it. "\xb0"
  // is the byte the formatter writes for an infinity, so that text does not read back.
  const Case cases[] = {
      {"", '.'},      {"   ", '.'},    {"12abc", '.'},  {"4\t", '.'},   {".", '.'},
      {"-", '.'},     {"1e", '.'},     {"1e+", '.'},    {"0x10", '.'},  {"nan", '.'},
      {"infinit", '.'}, {"2.5", ','},  {"1,5", '.'},    {"1..2", '.'},  {"- 1", '.'},
      {"1 2", '.'},   {"\xb0", '.'},   {"1,2,3", ','},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(IsMissingBits(Parse(c.text, c.decimal))) << c.text;
  }
}

TEST(NumberParsing, AFieldOf255BytesIsMissing) {
  std::string field = "1" + std::string(253, '0');  // 254 bytes: 1e253
  EXPECT_EQ(Parse(field), 1e253);
  // Blanks count toward the limit too: 253 of them and one digit make 254 bytes, and one more
  // blank makes the field missing.
  EXPECT_EQ(Parse(std::string(253, ' ') + "7"), 7.0);
  EXPECT_TRUE(IsMissingBits(Parse(field + "0")));
  EXPECT_TRUE(IsMissingBits(Parse(std::string(254, ' ') + "7")));
}

TEST(NumberParsing, TheProcessLocaleChangesNothing) {
  // Copied into a string because later setlocale calls may overwrite the returned buffer.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"C", "C.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    // A null result means the system lacks this locale, so it is skipped.
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    EXPECT_EQ(Parse("2,5", ','), 2.5) << name;
    EXPECT_TRUE(IsMissingBits(Parse("2.5", ','))) << name;
    EXPECT_EQ(Parse("2.5", '.'), 2.5) << name;
    EXPECT_TRUE(IsMissingBits(Parse("2,5", '.'))) << name;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberParsing, FieldsStoredBackToBack) {
  // The 13 bytes split into "1", "x", "", "3.5 ", "12abc" and "-4"; the seventh field claims bytes
  // 13 to 40.
  const std::string text = "1x3.5 12abc-4";
  const std::vector<uint32_t> ends = {1, 2, 2, 6, 11, 13, 40};
  // The 99.0 filling would expose a slot that was never written.
  std::vector<double> out(7, 99.0);
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ParseNumberFields(bytes, ends, '.', out, 0, 7);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_TRUE(IsMissingBits(out[1]));  // "x"
  EXPECT_TRUE(IsMissingBits(out[2]));  // empty
  EXPECT_EQ(out[3], 3.5);              // "3.5 "
  EXPECT_TRUE(IsMissingBits(out[4]));  // "12abc"
  EXPECT_EQ(out[5], -4.0);
  EXPECT_TRUE(IsMissingBits(out[6]));  // ends past the text

  std::vector<double> part(2, 99.0);
  // Field 3 lands in part[0], yet its start still comes from ends[2], outside the requested range.
  ParseNumberFields(bytes, ends, '.', part, 3, 5);
  EXPECT_EQ(part[0], 3.5);
  EXPECT_TRUE(IsMissingBits(part[1]));
}

}  // namespace
}  // namespace korvel
