#pragma once
// The labels plot windows put beside their axes, in the fill colour: a line centred in a
// rect, and a word set one character under another.

#include "foundation/counted_strings.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

// Centred horizontally, the baseline 4 pixels above the rect's bottom less the descent.
void DrawCenteredLabel(const CountedString& text, const PixelRect& rect);
// Each character centred in the rect's width, lines ascent + descent apart, the lines
// centred vertically; the first baseline never above the rect's top plus the ascent.
void DrawVerticalLabel(const CountedString& text, const PixelRect& rect);

}  // namespace korvel
