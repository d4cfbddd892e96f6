/*
 * Works out text positions from measured widths in 32-bit arithmetic and passes them to the text
 * drawer.
 */
#include "platform/frame_labels.h"

#include <algorithm>

#include "platform/text_drawing.h"

namespace korvel {

void DrawCenteredLabel(const CountedString& text, const PixelRect& rect) {
  const int32_t width = int32_t{rect.right} - rect.left;
  // Text wider than the rect overhangs both sides: width 100 and text 120 start it 10 pixels left
  // of the rect.
  const int32_t h = rect.left + (width - MeasurePascalText(text)) / 2;
  DrawPascalText(text, h, int32_t{rect.bottom} - kFontDescent - 4);
}

void DrawVerticalLabel(const CountedString& text, const PixelRect& rect) {
  const int32_t line = kFontAscent + kFontDescent;
  const int32_t count = CountedLength(text);
  const int32_t height = int32_t{rect.bottom} - rect.top;
  const int32_t width = int32_t{rect.right} - rect.left;
  // When the lines are taller than the rect the centring term turns negative; the maximum then
  // lets the excess run out at the bottom only.
  int32_t baseline = std::max(rect.top + (height - count * line) / 2 + kFontAscent,
                              rect.top + int32_t{kFontAscent});
  for (uint8_t character : CountedText(text)) {
    DrawCharAt(character, rect.left + (width - CharWidth(character)) / 2, baseline);
    baseline += line;
  }
}

}  // namespace korvel
