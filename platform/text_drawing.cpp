/*
 * Measures, fits, wraps and draws text in the built-in font. Measuring goes through CharWidth, and
 * PaintGlyphRun moves its pen by the same amounts, so measured and drawn text agree as long as the
 * shared bold flag does not change in between. Sums stay wide inside and are pinned to 16 bits
 * only when answered. DrawWrappedText wraps into a temporary handle and then paints each line from
 * the starts stored there.
 */
#include "platform/text_drawing.h"

#include <algorithm>

#include "foundation/glyph_store.h"
#include "platform/raster_drawing.h"

namespace korvel {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kHyphen = '-';

TextDrawingState state;

// A text of at most 2^31 characters of at most 32768 pixels each fits 64 bits.
int64_t SumOfWidths(std::span<const uint8_t> characters) {
  int64_t width = 0;
  for (uint8_t character : characters) width += CharWidth(character);
  return width;
}

// A plain cast would turn 44000 pixels into a negative width; pinned, it is 32767.
int16_t PinnedWidth(int64_t width) {
  return static_cast<int16_t>(std::min<int64_t>(width, INT16_MAX));
}

}  // namespace

const TextDrawingState& GetTextDrawingState() { return state; }
void ResetTextDrawingState() { state = TextDrawingState{}; }

void GetFontAscentDescent(int16_t* ascent, int16_t* descent) {
  *ascent = kFontAscent;
  *descent = kFontDescent;
}

void GetFontMetrics(int16_t* ascent, int16_t* descent, int16_t* leading) {
  GetFontAscentDescent(ascent, descent);
  *leading = kFontLeading;
}

int16_t GetTextLineHeight() { return kTextLineHeight; }

void GetLabelLineMetrics(int16_t* lineHeight, int16_t* baselineOffset) {
  *lineHeight = kTextLineHeight;
  *baselineOffset = kBaselineBelowLineTop;
}

int32_t CharWidth(uint8_t character) {
  const int32_t advance = CharAdvance(character);
  if (advance <= 0) return 0;
  return state.bold ? advance + 1 : advance;
}

int16_t MeasureChars(std::span<const uint8_t> characters) {
  return PinnedWidth(SumOfWidths(characters));
}

int16_t MeasurePascalText(const CountedString& text) { return MeasureChars(CountedText(text)); }

void CharPositions(std::span<const uint8_t> characters, std::span<int16_t> positions) {
  int64_t pen = 0;
  // One round more than there are characters, for the total: plain "ab" gives 0, 6, 12.
  for (size_t i = 0; i <= characters.size() && i < positions.size(); ++i) {
    positions[i] = PinnedWidth(pen);
    if (i < characters.size()) pen += CharWidth(characters[i]);
  }
}

int16_t WidthOfDigit() {
  const uint8_t zero = '0';
  return MeasureChars(std::span(&zero, 1));
}

int16_t WidthOfWideChar() {
  const uint8_t wide = 'W';
  return MeasureChars(std::span(&wide, 1));
}

// Each round drops one character and puts the ellipsis over the new last one. With 35 pixels
// allowed, "Histogram" goes from 56 to 46, 41 and then 35 wide, as "Histo" and the ellipsis. Byte
// 0 is the length, so character n sits at bytes[n].
int16_t FitTextToWidth(CountedString* text, int32_t maximumWidth) {
  int32_t n = CountedLength(*text);
  int64_t width = SumOfWidths(CountedText(*text));
  while (width > maximumWidth) {
    --n;
    if (n < 1) {
      text->bytes[0] = 0;
      return 0;
    }
    text->bytes[static_cast<size_t>(n)] = kMacRomanEllipsis;
    // The length byte still holds the old count during the loop, so the span is cut by n instead.
    width = SumOfWidths(std::span(text->bytes).subspan(1, static_cast<size_t>(n)));
  }
  text->bytes[0] = static_cast<uint8_t>(n);
  return PinnedWidth(width);
}

// A blank or a hyphen marks where the line may break; a character that runs past the
// right edge breaks the line there, or before itself when the line has no such mark. A
// return always breaks. The characters after the break carry their width to the new line.
void WrapTextLines(std::span<const uint8_t> characters, const PixelRect& rect,
                   MemHandle lineStarts, int32_t keepBytes, int32_t* lines) {
  *lines = 0;
  if (keepBytes < 0 || !ResizeMemHandle(lineStarts, keepBytes)) return;
  const size_t count = std::min<size_t>(characters.size(), kMaxWrappedCharacters);
  int32_t x = rect.left;
  int32_t xAtBreak = rect.left;
  size_t lineStart = 0;
  size_t breakPoint = 0;
  bool appended = true;
  // With "abcd eghn" and 36 pixels, the blank sets breakPoint 5 and xAtBreak 30. The g brings x to
  // 42, so 5 is appended and the new line goes on with x at 12, the width of "eg". Each character
  // is visited once at most, so a rect narrower than a glyph still ends the loop.
  for (size_t p = 0; p < count && appended; ++p) {
    const uint8_t c = characters[p];
    const size_t next = p + 1;
    const int32_t w = CharWidth(c);
    x += w;
    const bool over = x > rect.right;
    bool lineEnds = false;
    if (c == kSpace || c == kTab) {
      breakPoint = next;
      xAtBreak = x;
    } else if (c == kReturn) {
      breakPoint = next;
      xAtBreak = x;
      lineEnds = true;
    } else if (c == kHyphen) {
      if (over && breakPoint != next) {
        // A hyphen that does not fit moves to the next line, even when an earlier blank could have
        // taken the break.
        breakPoint = p;
        xAtBreak = x - w;
        lineEnds = true;
      } else {
        breakPoint = next;
        xAtBreak = x;
      }
    } else if (over) {
      // No mark since the line began: the break goes before this character, and x - w leaves
      // exactly its own width for the new line.
      if (breakPoint == lineStart) {
        breakPoint = p;
        xAtBreak = x - w;
      }
      lineEnds = true;
    }
    if (lineEnds) {
      appended = AppendWordToMemHandle(static_cast<uint16_t>(breakPoint), lineStarts);
      x = rect.left + (x - xAtBreak);
      lineStart = breakPoint;
    }
  }
  // The count closes the last line; after a failed append it is left out.
  if (appended) AppendWordToMemHandle(static_cast<uint16_t>(count), lineStarts);
  *lines = (MemHandleSize(lineStarts) - keepBytes) / 2;
}

void DrawWrappedText(std::span<const uint8_t> characters, const PixelRect& rect) {
  MemHandle starts = kNoMemHandle;
  if (!AllocEmptyMemHandle(&starts)) return;
  // WrapTextLines gives only the starts after the first, so the leading 0 is written here and kept
  // by keepBytes 2. Line i then runs from word i to word i + 1.
  if (AppendWordToMemHandle(0, starts)) {
    int32_t lines = 0;
    WrapTextLines(characters, rect, starts, 2, &lines);
    const uint8_t* words = MemHandleDataAt(starts, 0);
    for (int32_t line = 0; line < lines; ++line) {
      const size_t first = ReadUnalignedWord(words + 2 * line);
      const size_t end = ReadUnalignedWord(words + 2 * (line + 1));
      // An empty line paints nothing but still takes its 12 pixels.
      if (end <= first || end > characters.size()) continue;
      PaintGlyphRun(characters.subspan(first, end - first), rect.left,
                    rect.top + kTextLineHeight + kWrappedLineStep * line);
    }
  }
  FreeMemHandle(starts);
}

void PaintGlyphRun(std::span<const uint8_t> characters, int32_t h, int32_t v) {
  for (uint8_t character : characters) {
    int32_t advance = CharAdvance(character);
    if (advance <= 0) continue;
    const uint8_t* glyph = CharGlyphAddress(character);
    DrawGlyph(glyph, h, v);
    if (state.bold) {
      DrawGlyph(glyph, h + 1, v);
      ++advance;
    }
    h += advance;
  }
}

void DrawCharAt(uint8_t character, int32_t h, int32_t v) {
  PaintGlyphRun(std::span(&character, 1), h, v);
}

void DrawPascalText(const CountedString& text, int32_t h, int32_t v) {
  PaintGlyphRun(CountedText(text), h, v);
}

void SaveBoldState(TextStatePair* pair) { pair->bold = state.bold ? 1 : 0; }
void RestoreBoldState(const TextStatePair& pair) { state.bold = pair.bold != 0; }
void ClearBold() { state.bold = false; }
void SetBold(bool bold) { state.bold = bold; }
bool IsBold() { return state.bold; }
void SetBoldFromStyle(const TextStyleEntry& entry) { state.bold = entry.bold != 0; }

}  // namespace korvel
