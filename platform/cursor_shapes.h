#pragma once
// The shapes of the program's cursors: for each cursor id, the symbol glyphs that the cursor
// painter draws around the hot spot, in order, each with its pen and its offset. The
// painter clears the canvas to pen 0 first; a cursor without layers is drawn as a 4 by 4
// square {-2, -2, 2, 2} with the inverting pen.

#include <cstdint>
#include <span>

#include "platform/cursors.h"

namespace korvel {

// The pens of the cursor canvas, which the cursor maker turns into cursor pixels.
enum class CursorPen : int8_t {
  Transparent = 0,
  Invert = 1,
  White = 2,
  Black = 3,
};

struct CursorShapeLayer {
  int16_t glyph;
  CursorPen pen;
  int8_t dh;  // the glyph's origin, from the hot spot
  int8_t dv;
};

// Empty for a cursor id the painter does not know.
std::span<const CursorShapeLayer> CursorShapeLayers(CursorId cursor);

// Every cursor id that has its own shape, in increasing order.
std::span<const CursorId> ShapedCursorIds();

// The cursor painter: the shape drawn around port point (0, 0), the hot spot, with the
// pens as fill colours, on a canvas first cleared to pen 0 over {-16, -16, 16, 16}. The
// fill colour comes back as it was.
void PaintCursorShape(CursorId cursor);

}  // namespace korvel
