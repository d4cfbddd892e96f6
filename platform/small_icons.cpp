/*
 * Draws small glyphs, lines, bevels and tiled patterns by choosing a fill colour and handing the
 * shape to the glyph or rectangle drawing beneath. The coloured icon calls come down to
 * DrawSmallIconInColour and the coloured rectangles to FillRectInColour; both change the fill
 * colour under a SavedFillColour guard. Where colour is missing, the choice falls back to black,
 * white, the foreground or the background. Port rect, fill colour and the pressed and dimmed flags
 * are shared state, so they must be set before the call that depends on them. Dithers and the
 * cell-fill test read ink straight from the glyph bytes.
 */
#include "platform/small_icons.h"

#include <array>
#include <cstddef>

#include "foundation/glyph_store.h"
#include "platform/colours.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"

namespace korvel {

namespace {

constexpr ColourIndex kNoSymbolColour = 63;
constexpr ColourIndex kPressedButtonGlyph = 72;
constexpr ColourIndex kButtonGlyph = 79;
constexpr ColourIndex kDimmedButtonGlyph = 82;
constexpr ColourIndex kBevelShadow = 72;
constexpr ColourIndex kBevelLight = 79;
constexpr int32_t kLargestTileLog2 = 5;

constexpr int32_t kDitherSide = 32;
constexpr std::array<uint32_t, 2> kSparseDither = {0x88888888, 0x22222222};
// The exact complement of the sparse pattern: it keeps three pixels in four where the sparse one
// keeps one.
constexpr std::array<uint32_t, 2> kDenseDither = {0x77777777, 0xDDDDDDDD};

bool Pressed() { return GetGraphicsState().iconsPressed; }

// Whether the glyph has ink at (h, v) from its origin.
bool GlyphInkAt(const uint8_t* glyph, int32_t h, int32_t v) {
  const GlyphHeader header = ReadGlyphHeader(glyph);
  const int32_t width = header.right - header.left;
  if (width <= 0 || width > kMaxGlyphWidth) return false;
  const int32_t column = h - header.left;
  const int32_t row = v - header.top;
  if (column < 0 || column >= width || row < 0 || row >= header.bottom - header.top) return false;
  // Rows follow the four header bytes, with the leftmost pixel in the top bit: column 10 is bit
  // 0x20 of its row's second byte.
  const uint8_t byte = glyph[4 + static_cast<ptrdiff_t>(row) * GlyphRowBytes(width) + column / 8];
  return (byte & (0x80 >> (column % 8))) != 0;
}

// The dither of a glyph: its ink at origin offsets 0-31 masked with the two-row pattern, as
// a 32 x 32 glyph of its own.
std::array<uint8_t, 4 + kDitherSide * 4> DitherOf(int32_t glyph,
                                                  const std::array<uint32_t, 2>& pattern) {
  // The four header bytes describe a box from 0 to 32 both ways, and the remaining bytes start at
  // zero. A glyph without an address therefore yields a dither with no ink.
  std::array<uint8_t, 4 + kDitherSide * 4> dither{0, 0, kDitherSide, kDitherSide};
  const uint8_t* source = GlyphAddress(glyph);
  if (source == nullptr) return dither;
  for (int32_t row = 0; row < kDitherSide; ++row) {
    uint32_t bits = 0;
    for (int32_t column = 0; column < kDitherSide; ++column) {
      if (GlyphInkAt(source, column, row)) bits |= uint32_t{1} << (31 - column);
    }
    // Column 0 sits in bit 31, so the sparse pattern keeps columns 0, 4, 8 and on in even rows,
    // and 2, 6, 10 and on in odd rows.
    bits &= pattern[static_cast<size_t>(row % 2)];
    for (int32_t byte = 0; byte < 4; ++byte) {
      // Shifted out high byte first, so the row layout does not depend on the machine's byte
      // order.
      dither[static_cast<size_t>(4 + row * 4 + byte)] = static_cast<uint8_t>(bits >> (24 - 8 * byte));
    }
  }
  return dither;
}

// The first grid line at or before low: origin plus a multiple of the step.
int64_t FirstCellAtOrBefore(int64_t low, int64_t origin, int64_t step) {
  const int64_t distance = low - origin;
  int64_t cells = distance / step;
  // Division truncates towards zero, so a negative remainder needs one more cell back. With low 5,
  // origin 8 and step 8 the distance is -3 and the quotient 0; corrected to -1, it gives 0 rather
  // than 8.
  if (distance % step != 0 && distance < 0) --cells;
  return origin + cells * step;
}

}  // namespace

ColourIndex IconColour(ColourIndex colour) {
  return IsColourAvailable() ? colour : ForegroundColour();
}

void UseForegroundColour() { SetFillColour(ForegroundColour()); }
void UseBackgroundColour() { SetFillColour(BackgroundColour()); }

void ColourOfSymbolCode(int32_t code) {
  // Bits above the low six are dropped, so codes 5, 69 and 0x0305 choose the same colour.
  const auto colour = static_cast<ColourIndex>(code & 63);
  SetFillColour(colour == kNoSymbolColour ? ForegroundColour() : colour);
}

ColourIndex ButtonColourLight(ColourIndex colour) {
  if (IsColourAvailable()) return colour;
  // ButtonColourDark gives the opposite answer in either state, so light and dark parts of an icon
  // stay distinct when the face inverts.
  return Pressed() ? kBlack : kWhite;
}

ColourIndex ButtonColourDark(ColourIndex colour) {
  if (IsColourAvailable()) return colour;
  return Pressed() ? kWhite : kBlack;
}

void FillRectInColour(const PixelRect& rect, ColourIndex colour) {
  // Must come before the colour change, since it is the caller's colour that has to be kept.
  const SavedFillColour saved;
  SetFillColour(colour);
  FillRectWithFillColour(rect);
}

void FillRectIconColour(const PixelRect& rect, ColourIndex colour) {
  FillRectInColour(rect, IconColour(colour));
}

void FillRectColourOrBackground(const PixelRect& rect, ColourIndex colour) {
  FillRectInColour(rect, IsColourAvailable() ? colour : BackgroundColour());
}

void EraseRectToBackground(const PixelRect& rect) { FillRectInColour(rect, BackgroundColour()); }

void DrawHorizontalLine(int32_t left, int32_t right, int32_t v) {
  if (right < left) return;
  if (GetPortGeometry().printingFlag) {
    DrawLineSegment(PinToShort(left), PinToShort(v), PinToShort(right), PinToShort(v));
    return;
  }
  // A rectangle leaves out its bottom and right edges, hence the added ones: a line from 1 to 5
  // becomes left 1, right 6.
  FillRectWithFillColour(
      PixelRect{PinToShort(v), PinToShort(left), PinToShort(v + 1), PinToShort(right + 1)});
}

void DrawVerticalLine(int32_t top, int32_t bottom, int32_t h) {
  if (bottom < top) return;
  if (GetPortGeometry().printingFlag) {
    DrawLineSegment(PinToShort(h), PinToShort(top), PinToShort(h), PinToShort(bottom));
    return;
  }
  FillRectWithFillColour(
      PixelRect{PinToShort(top), PinToShort(h), PinToShort(bottom + 1), PinToShort(h + 1)});
}

void DrawSmallIcon(int32_t glyph, int32_t h, int32_t v) { DrawGlyph(GlyphAddress(glyph), h, v); }

void DrawSmallIconInColour(int32_t glyph, int32_t h, int32_t v, ColourIndex colour) {
  const SavedFillColour saved;
  SetFillColour(colour);
  DrawSmallIcon(glyph, h, v);
}

void DrawIconAtPen(int32_t glyph) {
  const PixelRect& port = GetPortGeometry().portRect;
  DrawSmallIcon(glyph, port.left, port.top);
}

void DrawIconAtPoint(int32_t glyph, PixelPoint point) { DrawSmallIcon(glyph, point.h, point.v); }

void DrawIconAtPenInColour(int32_t glyph, ColourIndex colour) {
  const PixelRect& port = GetPortGeometry().portRect;
  DrawSmallIconInColour(glyph, port.left, port.top, colour);
}

void DrawIconIfColour(int32_t glyph, ColourIndex colour) {
  if (IsColourAvailable()) DrawIconAtPenInColour(glyph, colour);
}

void DrawIconWithFallback(int32_t glyph, ColourIndex colour) {
  DrawIconAtPenInColour(glyph, IconColour(colour));
}

void DrawIconLightOnButton(int32_t glyph, ColourIndex colour) {
  DrawIconAtPenInColour(glyph, ButtonColourLight(colour));
}

void DrawIconDarkOnButton(int32_t glyph, ColourIndex colour) {
  DrawIconAtPenInColour(glyph, ButtonColourDark(colour));
}

void DrawWhiteIconOnButton(int32_t glyph) { DrawIconLightOnButton(glyph, kWhite); }
void DrawBlackIconOnButton(int32_t glyph) { DrawIconDarkOnButton(glyph, kBlack); }

void DrawBlackIconAt(int32_t glyph, int32_t h, int32_t v) {
  // Goes through ButtonColourDark, so without colour it turns white on a pressed face.
  DrawSmallIconInColour(glyph, h, v, ButtonColourDark(kBlack));
}

// Stays in force until set again; ButtonColourLight, ButtonColourDark and DrawIconDimmable consult
// it.
void SetIconsInverted(bool pressed) { MutableGraphicsState().iconsPressed = pressed; }
void SetIconsDimmed(bool dimmed) { MutableGraphicsState().iconsDimmed = dimmed; }

void DrawIconDimmable(int32_t glyph) {
  if (!GetGraphicsState().iconsDimmed) {
    // With colour this gives 72 pressed and 79 unpressed; without it, ButtonColourLight turns them
    // into black and white.
    DrawIconLightOnButton(glyph, Pressed() ? kPressedButtonGlyph : kButtonGlyph);
    return;
  }
  const std::array<uint32_t, 2>* dither = &kSparseDither;
  if (!Pressed()) {
    DrawIconLightOnButton(glyph, kDimmedButtonGlyph);
  } else if (IsColourAvailable()) {
    DrawIconAtPenInColour(glyph, kPressedButtonGlyph);
  } else {
    // White is passed directly because ButtonColourLight would answer black on a pressed face.
    DrawIconAtPenInColour(glyph, kWhite);
    dither = &kDenseDither;
  }
  const PixelRect& port = GetPortGeometry().portRect;
  // Drawn last, over the glyph, in the caller's fill colour, which the coloured draw above has put
  // back. Ink outside offsets 0 to 31 gets no dither. The temporary array lives until the call
  // returns.
  DrawGlyph(DitherOf(glyph, *dither).data(), port.left, port.top);
}

void DrawGlyphDither(int32_t glyph, int32_t h, int32_t v, bool dense) {
  DrawGlyph(DitherOf(glyph, dense ? kDenseDither : kSparseDither).data(), h, v);
}

// Steps are taken in 64 bits, so no tile position wraps before the clip's edge.
void TileGlyph(const PixelRect& rect, int32_t glyph, int32_t originH, int32_t originV,
               int32_t log2Width, int32_t log2Height) {
  if (log2Width < 0 || log2Width > kLargestTileLog2 || log2Height < 0 ||
      log2Height > kLargestTileLog2) {
    return;
  }
  PortGeometry& port = MutablePortGeometry();
  PixelRect clip;
  // The early returns all come before the port rect is changed, so none of them has anything to
  // restore.
  if (!IntersectRects(rect, port.portRect, &clip)) return;
  const uint8_t* address = GlyphAddress(glyph);
  if (address == nullptr) return;
  const int64_t width = int64_t{1} << log2Width;
  const int64_t height = int64_t{1} << log2Height;
  const PixelRect saved = port.portRect;
  // Narrowing the port rect is what clips the tiles. It has to be put back afterwards, or later
  // drawing would stay confined to this rect.
  port.portRect = clip;
  // Starting at or before the clip's edge draws the cells it cuts through: with clip left 5,
  // origin 3 and width 8, the first column of tiles starts at 3.
  for (int64_t v = FirstCellAtOrBefore(clip.top, originV, height); v < clip.bottom; v += height) {
    for (int64_t h = FirstCellAtOrBefore(clip.left, originH, width); h < clip.right; h += width) {
      // Positions lie less than one tile before the clip and never past its end, so the narrowing
      // loses nothing.
      DrawGlyph(address, static_cast<int32_t>(h), static_cast<int32_t>(v));
    }
  }
  MutablePortGeometry().portRect = saved;
}

bool GlyphFillsCell(int32_t glyph, int32_t log2Width, int32_t log2Height) {
  if (log2Width < 0 || log2Width > kLargestTileLog2 || log2Height < 0 ||
      log2Height > kLargestTileLog2) {
    return false;
  }
  const uint8_t* address = GlyphAddress(glyph);
  if (address == nullptr) return false;
  for (int32_t v = 0; v < (1 << log2Height); ++v) {
    for (int32_t h = 0; h < (1 << log2Width); ++h) {
      // One gap settles the answer. A solid 8 x 8 glyph fills an 8 x 8 cell but fails a 16-wide
      // one at column 8; ink outside the cell does not count.
      if (!GlyphInkAt(address, h, v)) return false;
    }
  }
  return true;
}

void DrawGridLines(const PixelRect& rect, int32_t cellWidth, int32_t cellHeight) {
  if (cellWidth < 0 || cellHeight < 0) return;
  const SavedFillColour saved;
  UseForegroundColour();
  // Each step is a cell plus its one-pixel line: width 3 from left 0 puts lines at 3, 7 and 11.
  // Width 0 makes every column a line. The 64-bit sums cannot overflow on a huge cell size.
  for (int64_t h = int64_t{rect.left} + cellWidth; h < rect.right; h += int64_t{cellWidth} + 1) {
    // h is below rect.right, so h + 1 still fits in 16 bits.
    FillRectWithFillColour(PixelRect{rect.top, static_cast<int16_t>(h), rect.bottom,
                                     static_cast<int16_t>(h + 1)});
  }
  for (int64_t v = int64_t{rect.top} + cellHeight; v < rect.bottom; v += int64_t{cellHeight} + 1) {
    FillRectWithFillColour(PixelRect{static_cast<int16_t>(v), rect.left,
                                     static_cast<int16_t>(v + 1), rect.right});
  }
}

void DrawSunkenBevel() {
  const PixelRect port = GetPortGeometry().portRect;
  if (!IsColourAvailable()) {
    // Without colour the face is one solid block in whatever fill colour the caller has set.
    FillRectWithFillColour(port);
    return;
  }
  const SavedFillColour saved;
  const int32_t top = port.top;
  const int32_t left = port.left;
  const int32_t bottom = port.bottom;
  const int32_t right = port.right;
  SetFillColour(kBevelShadow);
  DrawHorizontalLine(left, right - 1, top);
  // Starts one pixel down because the shadow's top line already covers the corner.
  DrawVerticalLine(top + 1, bottom - 1, left);
  SetFillColour(kBevelLight);
  DrawHorizontalLine(left + 1, right - 1, top + 1);
  DrawHorizontalLine(left + 1, right - 1, bottom - 1);
  // The horizontal light lines hold the corners, so this runs between them; on a port three pixels
  // high its ends are reversed and it draws nothing.
  DrawVerticalLine(top + 2, bottom - 2, left + 1);
  DrawVerticalLine(top + 2, bottom - 2, right - 1);
  // What remains inside the edges: a port 8 wide and 6 high at (0, 0) erases columns 2 to 6 of
  // rows 2 to 4.
  EraseRectToBackground(PixelRect{PinToShort(top + 2), PinToShort(left + 2),
                                  PinToShort(bottom - 1), PinToShort(right - 1)});
}

}  // namespace korvel
