/*
 * Draws shades, patterns and rounded shapes by tiling glyphs, or by joining corner glyphs with
 * plain fills. The line calls turn their end points into a rect for ShadeRect, and the
 * current-pattern call feeds FillRectWithPattern. What reaches the screen depends on shared state:
 * the frame buffer mode, the port's flags and origin, and the current pattern.
 */
#include "platform/shaded_shapes.h"

#include "os/surface.h"
#include "platform/colours.h"
#include "platform/device_context.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/screen_regions.h"
#include "platform/small_icons.h"

namespace korvel {

namespace {

// Tile sides are given as powers of two: 1 << 4 makes 16 pixels for the shade, 1 << 3 makes 8 for
// a pattern.
constexpr int32_t kShadeTileLog2 = 4;
constexpr int32_t kPatternTileLog2 = 3;
// The fills below leave out a square of this side at each corner for the glyphs, so the glyphs and
// this number must change together.
constexpr int16_t kCorner = 5;

constexpr int32_t kFrameCornerTopLeft = 212;
constexpr int32_t kFrameCornerBottomLeft = 213;
constexpr int32_t kFrameCornerTopRight = 214;
constexpr int32_t kFrameCornerBottomRight = 215;
constexpr int32_t kFilledCornerTopLeft = 216;
constexpr int32_t kFilledCornerBottomLeft = 217;
constexpr int32_t kFilledCornerTopRight = 218;
constexpr int32_t kFilledCornerBottomRight = 219;

int16_t Add(int16_t a, int32_t b) { return PinToShort(a + b); }

}  // namespace

void ShadeRect(const PixelRect& rect) {
  if (!InFrameBufferMode()) return;
  EraseRectToBackground(rect);
  TileGlyph(rect, kShadeGlyph, 0, 0, kShadeTileLog2, kShadeTileLog2);
}

void ShadeHorizontalLine(int32_t left, int32_t right, int32_t v) {
  if (GetPortGeometry().printingFlag) return;
  // Right and bottom edges are exclusive, hence the added ones: (10, 20, 5) becomes top 5, left
  // 10, bottom 6, right 21.
  ShadeRect(PixelRect{PinToShort(v), PinToShort(left), PinToShort(v + 1), PinToShort(right + 1)});
}

void ShadeVerticalLine(int32_t top, int32_t bottom, int32_t h) {
  if (GetPortGeometry().printingFlag) return;
  ShadeRect(PixelRect{PinToShort(top), PinToShort(h), PinToShort(bottom + 1), PinToShort(h + 1)});
}

void FillRectWithPattern(const PixelRect& rect, int32_t pattern) {
  if (!InFrameBufferMode() || pattern < 0 || pattern >= kPatternCount) return;
  // Unlike ShadeRect this erases nothing first, so the gaps in the pattern keep their old pixels.
  TileGlyph(rect, kFirstPatternGlyph + pattern, 0, 0, kPatternTileLog2, kPatternTileLog2);
}

void FillRectWithCurrentPattern(const PixelRect& rect) {
  FillRectWithPattern(rect, GetGraphicsState().currentPattern);
}

void FillRectInPort(const PixelRect& rect) {
  const PortGeometry& port = GetPortGeometry();
  if (port.frameBufferFlag) {
    // The colour is passed directly, which leaves the current fill colour as it was.
    FillRectInColour(rect, kMiddleGrey);
    return;
  }
  if (port.printingFlag) return;
  os::FillRect(DeviceSurface(), DeviceClip(),
               RegionRectOf(ShiftedRect(rect, port.originH, port.originV)), os::kStockGrey);
}

void FillRoundedRect(const PixelRect& r) {
  if (!InFrameBufferMode()) {
    FrameRectWithFillColour(r);
    return;
  }
  DrawSmallIcon(kFilledCornerTopLeft, r.left, r.top);
  DrawSmallIcon(kFilledCornerBottomLeft, r.left, r.bottom);
  DrawSmallIcon(kFilledCornerTopRight, r.right, r.top);
  DrawSmallIcon(kFilledCornerBottomRight, r.right, r.bottom);
  // Three bands fill all but the corners without overlapping. A rect 12 high and 16 wide gets rows
  // 0-4 and 7-11 at columns 5-10, and rows 5-6 at full width.
  FillRectWithFillColour(PixelRect{r.top, Add(r.left, kCorner), Add(r.top, kCorner), Add(r.right, -kCorner)});
  FillRectWithFillColour(PixelRect{Add(r.top, kCorner), r.left, Add(r.bottom, -kCorner), r.right});
  FillRectWithFillColour(
      PixelRect{Add(r.bottom, -kCorner), Add(r.left, kCorner), r.bottom, Add(r.right, -kCorner)});
}

void FrameRoundCornerRect(const PixelRect& r) {
  if (!InFrameBufferMode()) {
    FrameRectWithFillColour(r);
    return;
  }
  DrawSmallIcon(kFrameCornerTopLeft, r.left, r.top);
  DrawSmallIcon(kFrameCornerBottomLeft, r.left, r.bottom);
  DrawSmallIcon(kFrameCornerTopRight, r.right, r.top);
  DrawSmallIcon(kFrameCornerBottomRight, r.right, r.bottom);
  FillRectWithFillColour(PixelRect{r.top, Add(r.left, kCorner), Add(r.top, 1), Add(r.right, -kCorner)});
  FillRectWithFillColour(
      PixelRect{Add(r.bottom, -1), Add(r.left, kCorner), r.bottom, Add(r.right, -kCorner)});
  FillRectWithFillColour(PixelRect{Add(r.top, kCorner), r.left, Add(r.bottom, -kCorner), Add(r.left, 1)});
  FillRectWithFillColour(
      PixelRect{Add(r.top, kCorner), Add(r.right, -1), Add(r.bottom, -kCorner), r.right});
}

}  // namespace korvel
