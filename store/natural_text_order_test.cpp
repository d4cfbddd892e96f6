/*
 * Checks the natural order and the tie test against a table of short pairs, each compared in both
 * directions, and then the limits of case folding.
 */
#include "store/natural_text_order.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

// The span points into the string, so a temporary passed here lasts just until the end of the
// calling expression.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Each pair in both directions: first comes before second, or (tied) neither comes first.
TEST(NaturalTextOrder, ThePairsOfTheExamplesAndTheirReverses) {
  const struct {
    std::string first;
    std::string second;
    bool tied;
  } cases[] = {
      {"a2", "a10", false},   {"x9", "x10.5", false}, {"-3", "2", false},
      {"-10", "-9", false},   {"7", "007", false},    {"1", "1.0", false},
      {"1.5", "1.50", false}, {"5", "a", false},      {"", "a", false},
      {"b", "B", true},       {"abc", "ABD", false},  {"a", "ab", false},
      {"1.10", "1.2", false}, {"2", "10", false},     {"-1.5", "-1.2", false},
      {"x", "x", true},       {"", "", true},         {"A1b2", "a1B2", true},
      {"z", "\xC0", false},   {"-", "0", false},      {"-007", "-7", false},
      {"a1", "a1b", false},   {"1a", "1b", false},    {"1.0x", "9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NaturalTextLess(Bytes(c.first), Bytes(c.second)), !c.tied)
        << c.first << " before " << c.second;
    // Holds for tied rows as well: a tie means false both ways, as a strict weak ordering needs.
    EXPECT_FALSE(NaturalTextLess(Bytes(c.second), Bytes(c.first)))
        << c.second << " before " << c.first;
    EXPECT_EQ(TextItemsTied(Bytes(c.first), Bytes(c.second)), c.tied) << c.first;
  }
}

TEST(NaturalTextOrder, OnlyLettersAToZFoldTheirCase) {
  EXPECT_TRUE(TextItemsTied(Bytes("Zz"), Bytes("zZ")));
  EXPECT_FALSE(TextItemsTied(Bytes("\x8A"), Bytes("\x80")));  // accented letters keep case
  // A trailing space changes the length, which already rules out a tie.
  EXPECT_FALSE(TextItemsTied(Bytes("a"), Bytes("a ")));
}

}  // namespace
}  // namespace korvel
