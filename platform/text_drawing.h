#pragma once
// Text in the built-in bitmap font: its metrics, measuring, fitting a text into a width
// with an ellipsis, breaking text into lines, and drawing glyph runs in the fill colour.
// Bold draws every glyph a second time one pixel to the right and widens every character
// with a positive advance by one pixel. Widths are summed in 32 bits and answered pinned
// at 32767.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "platform/text_styles.h"

namespace korvel {

inline constexpr int16_t kFontAscent = 9;
inline constexpr int16_t kFontDescent = 2;
inline constexpr int16_t kFontLeading = 2;
inline constexpr int16_t kTextLineHeight = 13;
inline constexpr int16_t kBaselineBelowLineTop = 10;
inline constexpr int16_t kWrappedLineStep = 12;
// Line starts are 16-bit: wrapping lays out at most this many characters.
inline constexpr int32_t kMaxWrappedCharacters = 65535;

struct TextDrawingState {
  bool bold = false;
};

// The pair a window keeps for its port: the size word (9, not used for drawing) and the
// bold word.
struct TextStatePair {
  int16_t textSize = 9;
  int16_t bold = 0;
};

const TextDrawingState& GetTextDrawingState();
void ResetTextDrawingState();

void GetFontAscentDescent(int16_t* ascent, int16_t* descent);
void GetFontMetrics(int16_t* ascent, int16_t* descent, int16_t* leading);
int16_t GetTextLineHeight();
void GetLabelLineMetrics(int16_t* lineHeight, int16_t* baselineOffset);

// The width of one character as drawn now: its advance when positive, plus 1 in bold; 0
// for a character that does not advance the pen.
int32_t CharWidth(uint8_t character);
int16_t MeasureChars(std::span<const uint8_t> characters);
int16_t MeasurePascalText(const CountedString& text);
// positions[i] := the pen offset before character i, positions[count] := the total; an
// empty text writes positions[0] := 0. Only as many positions as the span holds are
// written.
void CharPositions(std::span<const uint8_t> characters, std::span<int16_t> positions);
int16_t WidthOfDigit();
int16_t WidthOfWideChar();

// Shortens the text until it fits, its last character replaced by the ellipsis; the
// width of the result, 0 when even one ellipsis does not fit and the text is emptied.
int16_t FitTextToWidth(CountedString* text, int32_t maximumWidth);
// Breaks the characters into lines that fit between rect.left and rect.right: the handle
// keeps its first keepBytes bytes, then gets the 16-bit start of every line after the
// first and, last, the count. Blanks never break a line themselves. At most 65535
// characters are laid out; when an append fails the lines made so far stay. lines :=
// the starts appended.
void WrapTextLines(std::span<const uint8_t> characters, const PixelRect& rect,
                   MemHandle lineStarts, int32_t keepBytes, int32_t* lines);
// The wrapped lines drawn from the rect's top left, 12 pixels apart.
void DrawWrappedText(std::span<const uint8_t> characters, const PixelRect& rect);

// The characters with the baseline at v, the pen starting at h.
void PaintGlyphRun(std::span<const uint8_t> characters, int32_t h, int32_t v);
void DrawCharAt(uint8_t character, int32_t h, int32_t v);
void DrawPascalText(const CountedString& text, int32_t h, int32_t v);

void SaveBoldState(TextStatePair* pair);
void RestoreBoldState(const TextStatePair& pair);
void ClearBold();
void SetBold(bool bold);
bool IsBold();
void SetBoldFromStyle(const TextStyleEntry& entry);

}  // namespace korvel
