#pragma once
// Reading the built glyph pool back in tests: a symbol glyph's ink as points.

#include <cstdint>
#include <set>
#include <utility>

namespace korvel {

using GlyphPoint = std::pair<int32_t, int32_t>;  // {h, v} from the glyph's origin

// The ink pixels of a symbol glyph of the pool; empty when the number has no glyph.
std::set<GlyphPoint> SymbolGlyphInk(int32_t number);

// True when every ink pixel of the glyph, moved by (dh, dv), lies in {top, left, bottom,
// right}; false for a number without a glyph.
bool SymbolInkInside(int32_t number, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     int32_t dh = 0, int32_t dv = 0);

}  // namespace korvel
