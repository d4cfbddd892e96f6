#include "platform/text_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/handles.h"
#include "platform/colours.h"
#include "platform/port_geometry.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

// The font's advance widths as the font's table gives them, by character code: the codes
// with a glyph and the exceptions to 6 pixels.
int32_t TableAdvance(int32_t code) {
  const bool hasGlyph = (code >= 0 && code <= 5) || code == 9 || code == 13 ||
                        (code >= 32 && code <= 217) || code == 231 || code == 255;
  if (!hasGlyph) return 0;
  const auto in = [code](std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) {
      if (c == code) return true;
    }
    return false;
  };
  if ((code >= 0 && code <= 5) || in({13, 127})) return 0;
  if (in({'!', '\'', ',', '.', ':', ';', 'i', 'l', 146})) return 4;
  if (in({'[', ']', 'f', 'j', 'k', 'r', 't'})) return 5;
  if (in({'E', 'F', 'I', 'J', 'L', 131, 206, 255})) return 7;
  if (in({'A', 'B', 'C', 'D', 'G', 'H', 'K', 'P', 'R', 'S', 'U', 128, 129, 130, 134, 203, 204,
          231})) {
    return 8;
  }
  if (in({'M', 'N', 'O', 'Q', 'T', 'V', 'X', 'Y', 'Z', 132, 133, 205})) return 9;
  if (in({'@', 'm', 'w', 168, 169, 176})) return 10;
  if (code == 'W') return 11;
  return 6;
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

using fixtures::Counted;
using fixtures::TextOf;

TEST(TextDrawing, TheFontHasItsFixedMetrics) {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t leading = 0;
  GetFontMetrics(&ascent, &descent, &leading);
  EXPECT_EQ(ascent, 9);
  EXPECT_EQ(descent, 2);
  EXPECT_EQ(leading, 2);
  EXPECT_EQ(GetTextLineHeight(), 13);
  int16_t height = 0;
  int16_t baseline = 0;
  GetLabelLineMetrics(&height, &baseline);
  EXPECT_EQ(height, 13);
  EXPECT_EQ(baseline, 10);
  EXPECT_EQ(WidthOfDigit(), 6);
  EXPECT_EQ(WidthOfWideChar(), 11);
}

TEST(TextDrawing, EveryCharacterMeasuresItsTableAdvanceAndOneMoreInBold) {
  for (bool bold : {false, true}) {
    SetBold(bold);
    std::vector<uint8_t> all;
    for (int32_t code = 0; code < 256; ++code) {
      const auto c = static_cast<uint8_t>(code);
      const int32_t advance = TableAdvance(code);
      const int32_t expected = advance > 0 && bold ? advance + 1 : advance;
      EXPECT_EQ(MeasureChars(std::span(&c, 1)), expected) << "code " << code;
      all.push_back(c);
    }
    std::vector<int16_t> positions(257, -1);
    CharPositions(all, positions);
    int32_t pen = 0;
    for (int32_t code = 0; code < 256; ++code) {
      EXPECT_EQ(positions[static_cast<size_t>(code)], pen) << "before code " << code;
      const int32_t advance = TableAdvance(code);
      pen += advance > 0 && bold ? advance + 1 : advance;
    }
    EXPECT_EQ(positions[256], pen);
    EXPECT_EQ(MeasureChars(all), pen);
  }
}

TEST(TextDrawing, BoldWidensEveryCharacterThatAdvancesBlanksIncluded) {
  const std::vector<uint8_t> two = Text("ab");
  const int16_t plain = MeasureChars(two);
  SetBold(true);
  EXPECT_EQ(MeasureChars(two), plain + 2);
  EXPECT_EQ(MeasurePascalText(Counted(" \x01")), 7);  // the blank widens, code 1 does not
  SetBold(false);
  std::vector<int16_t> positions = {9};
  CharPositions({}, positions);
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(MeasureChars({}), 0);
}

// Long texts are summed in 32 bits and pinned, instead of wrapping into small widths.
TEST(TextDrawing, WidthsOfLongTextsPinAt32767) {
  const std::vector<uint8_t> walls(4000, 'W');  // 44000 pixels
  EXPECT_EQ(MeasureChars(walls), 32767);
  std::vector<int16_t> positions(4001);
  CharPositions(walls, positions);
  EXPECT_EQ(positions[2978], 32758);
  EXPECT_EQ(positions[2979], 32767);
  EXPECT_EQ(positions[4000], 32767);
}

// H 8, i 4, s 6, t 5, o 6 and the ellipsis 6: the first five letters and the ellipsis
// are 35 wide, the whole word 56.
TEST(TextDrawing, FittingShortensWithTheEllipsis) {
  const struct {
    int32_t maximum;
    int16_t width;
    std::string fitted;
  } cases[] = {
      {56, 56, "Histogram"}, {35, 35, "Histo\xC9"}, {34, 29, "Hist\xC9"},
      {6, 6, "\xC9"},
      // Not even the ellipsis fits: the text empties and its width is 0.
      {5, 0, ""},
  };
  for (const auto& c : cases) {
    CountedString text = Counted("Histogram");
    EXPECT_EQ(FitTextToWidth(&text, c.maximum), c.width) << c.maximum;
    EXPECT_EQ(TextOf(text), c.fitted) << c.maximum;
  }
  CountedString empty = Counted("");
  EXPECT_EQ(FitTextToWidth(&empty, -1), 0);
}

// The line starts after the first, from a handle that started empty.
std::vector<uint16_t> Wrap(const std::string& text, int16_t right, int32_t* lines = nullptr) {
  MemHandle starts = kNoMemHandle;
  EXPECT_TRUE(AllocEmptyMemHandle(&starts));
  int32_t count = 0;
  WrapTextLines(Text(text), PixelRect{0, 0, 100, right}, starts, 0, &count);
  std::vector<uint16_t> words(static_cast<size_t>(count));
  if (count > 0) std::memcpy(words.data(), MemHandleDataAt(starts, 0), words.size() * 2);
  FreeMemHandle(starts);
  if (lines != nullptr) *lines = count;
  return words;
}

TEST(TextDrawing, WrappingBreaksAfterBlanksAndBeforeWhatDoesNotFit) {
  // Six letters of 6 pixels fit in 36.
  EXPECT_EQ(Wrap("abcd eghn", 36), (std::vector<uint16_t>{5, 9}));
  // A word wider than the rect breaks before its first character that does not fit.
  EXPECT_EQ(Wrap("abcdeghnopq", 36), (std::vector<uint16_t>{6, 11}));
  // A return always ends its line.
  EXPECT_EQ(Wrap("ab\rcd", 36), (std::vector<uint16_t>{3, 5}));
  // A hyphen lets the line break after it.
  EXPECT_EQ(Wrap("abc-dego", 36), (std::vector<uint16_t>{4, 8}));
  // Blanks never break themselves: trailing blanks run past the edge.
  EXPECT_EQ(Wrap("abcdeg      ", 36), (std::vector<uint16_t>{12}));
  // The first character of a line is wider than the rect: an empty line before it (after
  // the leading 0 of the first line, or two equal starts).
  EXPECT_EQ(Wrap("Wab", 10), (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(Wrap("a\rWb", 10), (std::vector<uint16_t>{2, 2, 3, 4}));
}

TEST(TextDrawing, WrappingLaysOutAtMost65535Characters) {
  std::string text(70000, 'a');
  int32_t lines = 0;
  const std::vector<uint16_t> starts = Wrap(text, 32767, &lines);
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts.back(), 65535);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_LT(starts[i - 1], starts[i]);
}

// An append that fails ends the layout; the lines made so far stay.
TEST(TextDrawing, AFailedAppendKeepsTheLinesMade) {
  MemHandle starts = kNoMemHandle;
  ASSERT_TRUE(AllocEmptyMemHandle(&starts));
  ASSERT_TRUE(AppendWordToMemHandle(0, starts));
  int32_t lines = 0;
  FailAllocationsAfter(2);  // two lines, then no more (the shrink to 2 bytes takes no memory)
  WrapTextLines(Text("ab cd ef gh ij"), PixelRect{0, 0, 100, 18}, starts, 2, &lines);
  ClearAllocationFailures();
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(MemHandleSize(starts), 6);
  FreeMemHandle(starts);
}

// Wrapped lines are 12 pixels apart, the first baseline 13 below the rect's top.
TEST(TextDrawing, WrappedTextIsDrawnLineByLine) {
  RasterCanvas canvas(8, PixelRect{0, 0, 60, 40});
  ASSERT_TRUE(canvas.ok());
  SetFillColour(1);
  DrawWrappedText(Text("l l l"), PixelRect{2, 3, 60, 9});  // one 'l' per line
  // 'l' is a column of ink ending on the baseline; find the bottom of each column.
  std::vector<int32_t> baselines;
  for (int32_t v = 0; v < 60; ++v) {
    bool inked = false;
    for (int32_t h = 0; h < 40; ++h) inked = inked || canvas.Pixel(h, v) != 0;
    const bool below = v + 1 < 60 && [&] {
      for (int32_t h = 0; h < 40; ++h) {
        if (canvas.Pixel(h, v + 1) != 0) return true;
      }
      return false;
    }();
    if (inked && !below) baselines.push_back(v + 1);
  }
  EXPECT_EQ(baselines, (std::vector<int32_t>{15, 27, 39}));
}

TEST(TextDrawing, BoldGlyphRunsDrawEveryGlyphTwiceAndAdvanceOneMore) {
  const PixelRect area{0, 0, 12, 30};
  RasterCanvas canvas(8, area);
  ASSERT_TRUE(canvas.ok());
  SetFillColour(1);
  PaintGlyphRun(Text("ll"), 1, 10);
  const std::vector<uint32_t> plain = canvas.Values(area);
  canvas.FillBlock(0);
  PaintGlyphRun(Text("l\x07l"), 1, 10);  // code 7 has no glyph and does not advance
  EXPECT_EQ(canvas.Values(area), plain);
  // Bold: each 'l' (advance 4) at its pen and one to the right, the pen moving by 5.
  canvas.FillBlock(0);
  for (int32_t h : {1, 2, 6, 7}) DrawCharAt('l', h, 10);
  const std::vector<uint32_t> twice = canvas.Values(area);
  canvas.FillBlock(0);
  SetBold(true);
  PaintGlyphRun(Text("ll"), 1, 10);
  EXPECT_EQ(canvas.Values(area), twice);
  EXPECT_NE(twice, plain);
  TextStatePair pair;
  SaveBoldState(&pair);
  EXPECT_EQ(pair.bold, 1);
  ClearBold();
  EXPECT_FALSE(IsBold());
  RestoreBoldState(pair);
  EXPECT_TRUE(IsBold());
}

// Style overrides of a window: a mask of the styles, then an entry per set bit.
class TextStyleOverride : public ObjectStoreTest {
 protected:
  BlockId OverrideBlock(uint16_t mask, const std::vector<TextStyleEntry>& entries,
                        int32_t cut = 0) {
    std::vector<uint8_t> bytes(2 + entries.size() * sizeof(TextStyleEntry));
    std::memcpy(bytes.data(), &mask, 2);
    if (!entries.empty()) std::memcpy(bytes.data() + 2, entries.data(), entries.size() * 12);
    bytes.resize(bytes.size() - static_cast<size_t>(cut));
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block));
    return block;
  }
};

TEST_F(TextStyleOverride, AWindowsOverrideTakesThePlaceOfTheTable) {
  const CellId window = WindowObjectForTest(13, 48);
  TextStyleEntry bold;
  bold.bold = 1;
  bold.size = 14;
  TextStyleEntry plain;
  plain.size = 20;
  // Styles 1 and 4 are overridden: style 4's entry is the second.
  ASSERT_TRUE(SetProperty(window, kTextStyleOverrideKey, OverrideBlock(0x12, {bold, plain})));
  EnterWindowPort(window);
  TextStyleEntry entry;
  GetTextStyle(4, &entry);
  EXPECT_EQ(entry.size, 20);
  GetTextStyle(1, &entry);
  EXPECT_EQ(entry.size, 14);
  ApplyTextStyle(1);
  EXPECT_TRUE(IsBold());
  ApplyPlainTextStyle();  // the table's style 1
  EXPECT_FALSE(IsBold());
  GetTextStyle(0, &entry);  // not in the mask: the table's
  EXPECT_EQ(entry.size, 10);
  LeaveWindowPort();
  GetTextStyle(4, &entry);
  EXPECT_EQ(entry.size, 9);
}

// A block too short for the style's entry is no override (and reads nothing past it).
TEST_F(TextStyleOverride, AShortBlockIsNoOverride) {
  const CellId window = WindowObjectForTest(13, 48);
  TextStyleEntry big;
  big.size = 30;
  ASSERT_TRUE(SetProperty(window, kTextStyleOverrideKey, OverrideBlock(0x06, {big, big}, 1)));
  EnterWindowPort(window);
  TextStyleEntry entry;
  GetTextStyle(1, &entry);
  EXPECT_EQ(entry.size, 30);
  GetTextStyle(2, &entry);
  EXPECT_EQ(entry.size, 9);
  ASSERT_TRUE(SetProperty(window, kTextStyleOverrideKey, OverrideBlock(0x06, {}, 1)));
  GetTextStyle(1, &entry);
  EXPECT_EQ(entry.size, 9);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
