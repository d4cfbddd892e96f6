/*
 * Checks the built-in glyphs that CreateAreaArena leaves in the pool against three sources: bytes
 * and advances written out here, the glyph source lists, and the table that ReadGlyphTables gives.
 * The fixture tests build the arena first and then read through the address and advance functions
 * or straight from the memory areas. The source lists are also checked by themselves, without an
 * arena, so that a wrong row count is reported at its own entry. CodesWithGlyphs is the common
 * expectation of which character codes have a glyph.
 */
#include "foundation/glyph_builders.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/glyph_store.h"
#include "foundation/memory_areas.h"
#include "testing/glyph_ink.h"

namespace korvel {
namespace {

class BuiltinGlyphs : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can read the areas
  // without asking again whether they exist.
  void SetUp() override { ASSERT_TRUE(CreateAreaArena()); }
};

// A row is closed by its '\n', so "+-\n-+\n" gives two rows and no empty third one, while a '\n'
// with nothing before it gives an empty row.
std::vector<std::string> SplitRows(const char* rows) {
  std::vector<std::string> out;
  std::string row;
  for (const char* p = rows; *p != '\0'; ++p) {
    if (*p == '\n') {
      out.push_back(row);
      row.clear();
    } else {
      row.push_back(*p);
    }
  }
  // Text after the last '\n' still counts as a row.
  if (!row.empty()) out.push_back(row);
  return out;
}

// Copies the bytes so that EXPECT_EQ compares and prints contents instead of pointers. The caller
// makes sure that glyph is not null and that count bytes follow it.
std::vector<uint8_t> Bytes(const uint8_t* glyph, size_t count) {
  return std::vector<uint8_t>(glyph, glyph + count);
}

// The twelve glyphs printed with their rows, packed by hand: header bytes top, left,
// bottom, right, then one byte per row with the leftmost pixel in bit 7.
TEST_F(BuiltinGlyphs, ThePrintedGlyphsAreByteExact) {
  // The number is a symbol number or a character code, depending on the array it stands in. The
  // length of bytes decides how much of the pool is compared.
  struct Printed {
    int32_t number;
    std::vector<uint8_t> bytes;
  };
  // Header bytes are signed: symbol 6 has top 0, left 0xFE = -2, bottom 1 and right 3, so it is
  // one row of five pixels, and five pixels of ink are 0xF8.
  const Printed symbols[] = {
      {0, {0x00, 0x00, 0x01, 0x01, 0x80}},
      {1, {0xFE, 0xFE, 0x03, 0x03, 0x70, 0x88, 0x88, 0x88, 0x70}},
      {2, {0xFF, 0xFF, 0x02, 0x02, 0x40, 0xE0, 0x40}},
      {3, {0xFE, 0xFE, 0x03, 0x03, 0x88, 0x50, 0x20, 0x50, 0x88}},
      {4, {0xFE, 0x00, 0x03, 0x01, 0x80, 0x80, 0x80, 0x80, 0x80}},
      {5, {0xFE, 0xFE, 0x03, 0x03, 0x80, 0x40, 0x20, 0x10, 0x08}},
      {6, {0x00, 0xFE, 0x01, 0x03, 0xF8}},
      {7, {0xFE, 0xFE, 0x03, 0x03, 0x08, 0x10, 0x20, 0x40, 0x80}},
      {212, {0x00, 0x00, 0x05, 0x05, 0x08, 0x30, 0x40, 0x40, 0x80}},
      {216, {0x00, 0x00, 0x05, 0x05, 0x08, 0x38, 0x78, 0x78, 0xF8}},
  };
  for (const Printed& symbol : symbols) {
    // Has to be an ASSERT, since Bytes would read through the null pointer.
    ASSERT_NE(GlyphAddress(symbol.number), nullptr) << "symbol " << symbol.number;
    EXPECT_EQ(Bytes(GlyphAddress(symbol.number), symbol.bytes.size()), symbol.bytes)
        << "symbol " << symbol.number;
  }
  // 'A' has top 0xF9 = -7, left 1, bottom 0 and right 7, which makes seven rows of six pixels; its
  // first row 0x30 is --++--. 'g' runs from -5 to 2, so two of its rows lie below the baseline.
  const Printed characters[] = {
      {'A', {0xF9, 0x01, 0x00, 0x07, 0x30, 0x48, 0x84, 0x84, 0xFC, 0x84, 0x84}},
      {'g', {0xFB, 0x00, 0x02, 0x05, 0x78, 0x88, 0x88, 0x88, 0x78, 0x08, 0x70}},
  };
  for (const Printed& character : characters) {
    ASSERT_NE(CharGlyphAddress(character.number), nullptr);
    EXPECT_EQ(Bytes(CharGlyphAddress(character.number), character.bytes.size()),
              character.bytes);
  }
  EXPECT_EQ(CharAdvance('A'), 8);
  EXPECT_EQ(CharAdvance('g'), 6);
}

// The advance table, one line per width, as the font's table gives it.
std::array<int16_t, 256> ExpectedAdvances() {
  // Starts with zeros, so a code that no line below names, such as 218, expects advance 0.
  std::array<int16_t, 256> advance{};
  auto set = [&advance](std::initializer_list<int> codes, int16_t width) {
    for (int code : codes) advance[static_cast<size_t>(code)] = width;
  };
  // The common width goes in first and the lines below write over it, so their order counts: 'W'
  // is 6 here and ends as 11, 127 goes back to 0, and 255 is set to 6 and then to 7.
  for (int code = 32; code <= 217; ++code) advance[static_cast<size_t>(code)] = 6;
  set({9, 231, 255}, 6);
  set({0, 1, 2, 3, 4, 5, 13, 127}, 0);
  set({'!', '\'', ',', '.', ':', ';', 'i', 'l', 146}, 4);
  set({'[', ']', 'f', 'j', 'k', 'r', 't'}, 5);
  set({'E', 'F', 'I', 'J', 'L', 131, 206, 255}, 7);
  set({'A', 'B', 'C', 'D', 'G', 'H', 'K', 'P', 'R', 'S', 'U', 128, 129, 130, 134, 203, 204, 231},
      8);
  set({'M', 'N', 'O', 'Q', 'T', 'V', 'X', 'Y', 'Z', 132, 133, 205}, 9);
  set({'@', 'm', 'w', 168, 169, 176}, 10);
  set({'W'}, 11);
  return advance;
}

// Ten single codes and the 186 codes from 32 to 217 make 196.
std::set<int32_t> CodesWithGlyphs() {
  std::set<int32_t> codes = {0, 1, 2, 3, 4, 5, 9, 13, 231, 255};
  for (int32_t code = 32; code <= 217; ++code) codes.insert(code);
  return codes;
}

TEST_F(BuiltinGlyphs, TheTextFontHasItsCharactersAndTheirAdvances) {
  const std::set<int32_t> withGlyph = CodesWithGlyphs();
  ASSERT_EQ(withGlyph.size(), 196u);
  const std::array<int16_t, 256> advance = ExpectedAdvances();
  // Runs over the codes without a glyph too, which have to give a null address and advance 0.
  for (int32_t code = 0; code < 256; ++code) {
    const bool has = withGlyph.count(code) != 0;
    EXPECT_EQ(CharGlyphAddress(code) != nullptr, has) << "code " << code;
    EXPECT_EQ(CharAdvance(code), has ? advance[static_cast<size_t>(code)] : 0) << "code " << code;
  }
}

// Rows count downwards from the baseline, so top -9 is nine rows above it and bottom 2 leaves rows
// 0 and 1 below it.
TEST_F(BuiltinGlyphs, TextGlyphsKeepToTheFontsMetrics) {
  for (int32_t code : CodesWithGlyphs()) {
    const GlyphHeader header = ReadGlyphHeader(CharGlyphAddress(code));
    EXPECT_GE(header.top, -9) << "code " << code;
    EXPECT_LE(header.bottom, 2) << "code " << code;
    EXPECT_LE(header.right - header.left, kMaxGlyphWidth) << "code " << code;
    // A glyph without rows draws nothing, so its right edge does not matter. For the others right
    // and advance are both measured from the origin: 'A' ends at 7 and advances 8, which leaves a
    // column free.
    if (header.bottom > header.top) {
      EXPECT_LE(header.right, CharAdvance(code)) << "code " << code << " runs into the next";
    }
  }
  // Capitals and digits stand 7 pixels on the baseline.
  for (int32_t code : {'0', '5', '9', 'A', 'H', 'M', 'Z'}) {
    const GlyphHeader header = ReadGlyphHeader(CharGlyphAddress(code));
    EXPECT_EQ(header.top, -7) << "code " << code;
    EXPECT_EQ(header.bottom, 0) << "code " << code;
  }
  // Blanks and controls are empty glyphs.
  for (int32_t code : {0, 5, 9, 13, 32, 127, 202}) {
    // The four zero bytes are the whole glyph: bottom equals top, so no rows follow the header.
    EXPECT_EQ(Bytes(CharGlyphAddress(code), 4), (std::vector<uint8_t>{0, 0, 0, 0}))
        << "code " << code;
  }
}

// Every list of the source form: entries inside its range, each once, each with exactly
// bottom - top rows of exactly right - left '+' or '-', ended by the list end.
TEST(GlyphSources, EveryGlyphHasExactlyItsRows) {
  // Both sets live across the lists, so a code that stands in two different lists is caught as
  // well. Characters and symbols are kept apart because the same number, 0 for example, can name
  // one of each.
  std::set<int32_t> textCodes;
  std::set<int32_t> symbolNumbers;
  for (const GlyphSourceList& list : GlyphSourceLists()) {
    // Stops here on an empty list, where back() is undefined and size() - 1 would wrap around.
    ASSERT_FALSE(list.glyphs.empty()) << list.name;
    EXPECT_EQ(list.glyphs.back().code, -1) << list.name;
    // Leaves out the list end, whose code -1 would fail the range check.
    for (const GlyphSource& glyph : list.glyphs.first(list.glyphs.size() - 1)) {
      const std::string what = std::string(list.name) + " " + std::to_string(glyph.code);
      EXPECT_GE(glyph.code, list.first) << what;
      EXPECT_LE(glyph.code, list.last) << what;
      EXPECT_TRUE((list.text ? textCodes : symbolNumbers).insert(glyph.code).second)
          << what << " twice";
      EXPECT_LE(glyph.right - glyph.left, kMaxGlyphWidth) << what;
      if (!list.text) {
        EXPECT_EQ(glyph.advance, 0) << what;
      }
      const std::vector<std::string> rows = SplitRows(glyph.rows);
      // The store ignores surplus rows, so a row too many would leave no trace in the pool and has
      // to be found here.
      EXPECT_EQ(static_cast<int>(rows.size()), glyph.bottom - glyph.top) << what;
      for (const std::string& row : rows) {
        EXPECT_EQ(static_cast<int>(row.size()), glyph.right - glyph.left) << what;
        // The store takes whatever is not '+' as paper, so a mistyped character would otherwise
        // pass for a blank pixel.
        EXPECT_EQ(row.find_first_not_of("+-"), std::string::npos) << what;
      }
    }
  }
  EXPECT_EQ(textCodes, CodesWithGlyphs());
}

// The pool holds each source glyph at a multiple of 4, row for row, none dropped, one
// after the other in builder order.
TEST_F(BuiltinGlyphs, ThePoolHoldsEverySourceGlyphRowForRow) {
  // The end of the glyph before, worked out from the source lists alone and compared with the
  // store's own cursor at the end.
  int32_t cursor = 0;
  for (const GlyphSourceList& list : GlyphSourceLists()) {
    for (const GlyphSource& glyph : list.glyphs) {
      if (glyph.code < 0) break;
      const std::string what = std::string(list.name) + " " + std::to_string(glyph.code);
      const int16_t slot = static_cast<int16_t>(glyph.code);
      const int32_t offset = GetAreaLong(list.text ? kCharacterGlyphOffsetArea : kSymbolGlyphOffsetArea,
                                         slot);
      const int32_t width = glyph.right - glyph.left;
      // Written out here instead of calling GlyphRowBytes, so that a wrong row size in the store
      // cannot agree with itself.
      const int32_t rowBytes = width <= 8 ? 1 : width <= 16 ? 2 : 4;
      // A glyph with one row of one byte takes 5 bytes, so after one at offset 0 the next starts
      // at 8. A dropped glyph would shift the offsets that follow.
      EXPECT_EQ(offset, (cursor + 3) / 4 * 4) << what;
      EXPECT_EQ(offset % 4, 0) << what;
      const uint8_t* stored = AreaByteAddress(kGlyphPoolArea, offset);
      const GlyphHeader header = ReadGlyphHeader(stored);
      EXPECT_EQ(header.top, glyph.top) << what;
      EXPECT_EQ(header.left, glyph.left) << what;
      EXPECT_EQ(header.bottom, glyph.bottom) << what;
      EXPECT_EQ(header.right, glyph.right) << what;
      const std::vector<std::string> rows = SplitRows(glyph.rows);
      for (size_t row = 0; row < rows.size(); ++row) {
        // Goes on to the last bit of the row's bytes, so the padding is checked too; the width
        // test comes first because the row's text has no character there.
        for (int32_t column = 0; column < rowBytes * 8; ++column) {
          const bool ink = column < width && rows[row][static_cast<size_t>(column)] == '+';
          const uint8_t byte = stored[4 + row * static_cast<size_t>(rowBytes) +
                                      static_cast<size_t>(column / 8)];
          EXPECT_EQ((byte & (0x80 >> (column % 8))) != 0, ink)
              << what << " row " << row << " column " << column;
        }
      }
      cursor = offset + 4 + (glyph.bottom - glyph.top) * rowBytes;
    }
  }
  EXPECT_EQ(GetGlyphStoreState().poolCursor, cursor);
}

// The pool against the glyphs' reference table, whatever the source lists say: every glyph
// of the table at its code or number with its header and advance, and each of its rows bit
// for bit, the bits past the width clear; no glyph where the table has none.
TEST_F(BuiltinGlyphs, ThePoolHoldsTheReferenceTableRowByRow) {
  const std::vector<GlyphTableEntry> table = ReadGlyphTables();
  // 196 characters and the symbols 0 to 262. Without this check an empty table would pass the loop
  // below.
  ASSERT_EQ(table.size(), 196u + 263u);
  std::set<int32_t> textCodes;
  for (const GlyphTableEntry& entry : table) {
    const std::string what = (entry.text ? "character " : "symbol ") + std::to_string(entry.number);
    if (entry.text) textCodes.insert(entry.number);
    const uint8_t* glyph = entry.text ? CharGlyphAddress(entry.number) : GlyphAddress(entry.number);
    ASSERT_NE(glyph, nullptr) << what;
    if (entry.text) {
      EXPECT_EQ(CharAdvance(entry.number), entry.advance) << what;
    }
    const GlyphHeader header = ReadGlyphHeader(glyph);
    EXPECT_EQ(header.top, entry.top) << what;
    EXPECT_EQ(header.left, entry.left) << what;
    EXPECT_EQ(header.bottom, entry.bottom) << what;
    EXPECT_EQ(header.right, entry.right) << what;
    // The row count and, below, each row's length must agree with the header before they are used
    // to find bytes in the pool.
    ASSERT_EQ(static_cast<int32_t>(entry.rows.size()), entry.bottom - entry.top) << what;
    const int32_t width = entry.right - entry.left;
    const int32_t rowBytes = GlyphRowBytes(width);
    for (size_t row = 0; row < entry.rows.size(); ++row) {
      ASSERT_EQ(static_cast<int32_t>(entry.rows[row].size()), width) << what;
      std::string stored;
      for (int32_t column = 0; column < rowBytes * 8; ++column) {
        const uint8_t byte =
            glyph[4 + row * static_cast<size_t>(rowBytes) + static_cast<size_t>(column / 8)];
        stored.push_back((byte & (0x80 >> (column % 8))) != 0 ? '+' : '-');
      }
      // The expected text is padded with paper to whole bytes: a row "+++++" of width 5 has to
      // read back as "+++++---".
      EXPECT_EQ(stored, entry.rows[row] + std::string(static_cast<size_t>(rowBytes * 8 - width), '-'))
          << what << " row " << row;
    }
  }
  for (int32_t code = 0; code < kCharGlyphSlots; ++code) {
    EXPECT_EQ(CharGlyphAddress(code) != nullptr, textCodes.count(code) != 0) << "character " << code;
  }
}

TEST_F(BuiltinGlyphs, SymbolSlotsBeyond262StayEmpty) {
  // These slots hold kNoGlyph, which is negative, and GlyphAddress turns that into a null pointer.
  for (int32_t number = 263; number < kSymbolGlyphSlots; ++number) {
    EXPECT_EQ(GetAreaLong(kSymbolGlyphOffsetArea, number), kNoGlyph);
    EXPECT_EQ(GlyphAddress(number), nullptr);
  }
}

}  // namespace
}  // namespace korvel
