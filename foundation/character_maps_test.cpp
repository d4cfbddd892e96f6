/*
 * Checks the two character maps against each other, against published code tables and against a
 * fixed list of pairs. The conversions rewrite bytes in place through tables kept in shared memory
 * areas; no test here builds those tables, so they must be filled before the tests run. The
 * one-byte helpers give single codes, while the later tests send whole buffers through and try the
 * limits of the pairing and mapping calls.
 */
#include "foundation/character_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "foundation/memory_areas.h"
#include "testing/code_page_tables.h"

namespace korvel {
namespace {

using fixtures::kPublishedMacRoman;
using fixtures::kPublishedWindows1252;

uint8_t ToWindows(uint8_t code) {
  std::array<uint8_t, 1> byte = {code};
  MacRomanToWindows(byte);
  return byte[0];
}

uint8_t ToMacRoman(uint8_t code) {
  std::array<uint8_t, 1> byte = {code};
  WindowsToMacRoman(byte);
  return byte[0];
}

bool InMacRoman(char32_t character) {
  return std::find(kPublishedMacRoman.begin(), kPublishedMacRoman.end(), character) !=
         kPublishedMacRoman.end();
}

// The way back must return each code, and the sorted images must be exactly 128 to 255; two codes
// sharing an image would leave a gap in that list.
TEST(CharacterMaps, AreABijectionOfTheUpperHalf) {
  std::vector<int> images;
  for (int code = 128; code < 256; ++code) {
    const uint8_t windows = ToWindows(static_cast<uint8_t>(code));
    EXPECT_GE(windows, 128) << code;
    EXPECT_EQ(ToMacRoman(windows), code) << code;
    images.push_back(windows);
  }
  std::sort(images.begin(), images.end());
  std::vector<int> every(128);
  std::iota(every.begin(), every.end(), 128);
  EXPECT_EQ(images, every);
  // Neither area keeps the 255 it was created with where a pair should be.
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(AreaBytes(kMacRomanToWindowsArea)[i], ToWindows(static_cast<uint8_t>(128 + i)));
  }
}

// A character of both sets keeps its character; the others take Windows codes whose
// character Mac Roman lacks.
TEST(CharacterMaps, AgreeWithThePublishedTables) {
  int kept = 0;
  for (int code = 128; code < 256; ++code) {
    const char32_t character = kPublishedMacRoman[code - 128];
    const auto* found = std::find(kPublishedWindows1252.begin(), kPublishedWindows1252.end(),
                                  character);
    const uint8_t windows = ToWindows(static_cast<uint8_t>(code));
    if (found != kPublishedWindows1252.end()) {
      ++kept;
      // The index in the published table plus 128 is the Windows code, so a shared character must
      // land exactly there.
      EXPECT_EQ(windows, 128 + (found - kPublishedWindows1252.begin())) << code;
    } else {
      EXPECT_FALSE(InMacRoman(kPublishedWindows1252[windows - 128])) << code;
    }
  }
  EXPECT_EQ(kept, 103);
  EXPECT_EQ(ToWindows(219), 164);  // the currency sign in both
}

// Fixes each moved pair in both directions. The test against the published tables would still pass
// if two of these characters exchanged their Windows codes.
TEST(CharacterMaps, TheTwentyFiveMovedCharacters) {
  struct Pair {
    uint8_t macRoman;
    uint8_t windows;
  };
  const Pair pairs[] = {
      {173, 128}, {176, 129}, {178, 141}, {179, 142}, {182, 138}, {183, 143}, {184, 144},
      {185, 157}, {186, 166}, {189, 173}, {195, 158}, {197, 154}, {198, 178}, {215, 179},
      {218, 185}, {222, 188}, {223, 189}, {240, 190}, {245, 208}, {249, 215}, {250, 221},
      {251, 222}, {253, 240}, {254, 253}, {255, 254},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(ToWindows(p.macRoman), p.windows) << int{p.macRoman};
    EXPECT_EQ(ToMacRoman(p.windows), p.macRoman) << int{p.windows};
  }
}

TEST(CharacterMaps, TextSurvivesRoundTripsAndLowBytesStay) {
  std::vector<uint8_t> text(256);
  std::iota(text.begin(), text.end(), 0);
  const std::vector<uint8_t> original = text;
  MacRomanToWindows(text);
  for (int code = 0; code < 128; ++code) EXPECT_EQ(text[code], code);
  EXPECT_EQ(text[178], 141);  // less-or-equal
  WindowsToMacRoman(text);
  EXPECT_EQ(text, original);
  // The same trip the other way round, starting from bytes read as Windows text.
  WindowsToMacRoman(text);
  for (int code = 0; code < 128; ++code) EXPECT_EQ(text[code], code);
  MacRomanToWindows(text);
  EXPECT_EQ(text, original);
}

// 127 and 256 lie just outside the range on either side, and -56 is what the byte 200 becomes when
// read as signed. The tables are copied first because the areas themselves are compared
// afterwards.
TEST(CharacterMaps, PairsOutsideTheUpperHalfChangeNothing) {
  const std::vector<uint8_t> toWindows(AreaBytes(kMacRomanToWindowsArea).begin(),
                                       AreaBytes(kMacRomanToWindowsArea).end());
  const std::vector<uint8_t> toMacRoman(AreaBytes(kWindowsToMacRomanArea).begin(),
                                        AreaBytes(kWindowsToMacRomanArea).end());
  PairCharacterCodes(127, 200);
  PairCharacterCodes(200, 256);
  PairCharacterCodes(-56, 200);
  EXPECT_TRUE(std::equal(toWindows.begin(), toWindows.end(),
                         AreaBytes(kMacRomanToWindowsArea).begin()));
  EXPECT_TRUE(std::equal(toMacRoman.begin(), toMacRoman.end(),
                         AreaBytes(kWindowsToMacRomanArea).begin()));
  std::array<uint8_t, 2> bytes = {200, 'a'};
  // The byte 200 needs only entry 72, which the 127 entries include, so it is the size check that
  // leaves it unchanged.
  MapHighCharacters(bytes, std::span(toWindows).first(127));  // no full table: nothing
  EXPECT_EQ(bytes[0], 200);
}

// A high byte at each place of the eight bytes taken at a time, among ASCII, is mapped as
// the table says and the ASCII around it stays.
TEST(CharacterMaps, HighBytesAreMappedAtEveryPlaceInAWord) {
  const std::span<const uint8_t> table = AreaBytes(kWindowsToMacRomanArea);
  // Up to 17 leading bytes put the first high byte at each place of the first two words and into a
  // third. With 9 before it, the first eight bytes are passed over as one word and the other six
  // are taken singly.
  for (size_t before = 0; before < 18; ++before) {
    // 128 and 255 use the first and last table entries, 0 and 127; 0xF6 uses entry 118 between
    // them.
    for (const uint8_t high : {uint8_t{128}, uint8_t{0xF6}, uint8_t{255}}) {
      std::vector<uint8_t> text(before, 'x');
      text.push_back(high);
      text.insert(text.end(), {'y', 'z', high, 'w'});
      std::vector<uint8_t> expected = text;
      expected[before] = table[high - 128u];
      expected[before + 3] = table[high - 128u];
      WindowsToMacRoman(text);
      EXPECT_EQ(text, expected) << before << " " << int{high};
    }
  }
}

}  // namespace
}  // namespace korvel
