/*
 * Paints the edges and insides of interface parts from one-pixel lines, strips and fills in fixed
 * colour indices. The drawing functions take no rect: they read the port's draw rect, so they must
 * run as routines of a render that has set it, such as DrawClippedToRect. Each pattern first
 * handles a screen without colour and returns early; otherwise edges come first and the inside
 * last.
 */
#include "platform/frame_bevels.h"

#include "platform/colours.h"
#include "platform/graphics_state.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"

namespace korvel {

namespace {

constexpr ColourIndex kBevelDark = 73;
constexpr ColourIndex kBevelFace = 76;
// Edge lines in the raised bevel, but the inside fill of the thin bevel and the edge band.
constexpr ColourIndex kBevelLight = 79;
constexpr ColourIndex kBandTop = 82;
// The closing edge in DrawThinBevel and DrawEdgeBand; only DrawShadedBand uses it for the middle.
constexpr ColourIndex kBandMiddle = 90;
constexpr ColourIndex kBandBottom = 91;

PixelRect Target() { return GetPortGeometry().drawRect; }

PixelRect Inset(const PixelRect& rect, int32_t by) {
  PixelRect inside = rect;
  ShrinkRect(&inside, by, by);
  return inside;
}

void HorizontalIn(ColourIndex colour, int32_t left, int32_t right, int32_t v) {
  SetFillColour(colour);
  DrawHorizontalLine(left, right, v);
}

void VerticalIn(ColourIndex colour, int32_t top, int32_t bottom, int32_t h) {
  SetFillColour(colour);
  DrawVerticalLine(top, bottom, h);
}

}  // namespace

void DrawRaisedBevel() {
  const PixelRect r = Target();
  if (!IsColourAvailable()) {
    EraseRectToBackground(r);
    return;
  }
  // HorizontalIn and VerticalIn leave their colour set, so the caller's is saved before the first
  // line.
  const SavedFillColour saved;
  const int32_t t = r.top;
  const int32_t l = r.left;
  const int32_t b = r.bottom;
  const int32_t rt = r.right;
  HorizontalIn(kBevelLight, l, rt - 1, t);
  VerticalIn(kBevelLight, t + 1, b - 1, l);
  HorizontalIn(kBevelLight, l + 1, rt - 2, t + 1);
  VerticalIn(kBevelLight, t + 2, b - 2, l + 1);
  // Dark lines start one pixel in, leaving column l and row t light. For a rect 10 high and 20
  // wide at 0, 0, light takes rows and columns 0 and 1, dark rows 9 and 8 and columns 19 and 18.
  HorizontalIn(kBevelDark, l + 1, rt - 1, b - 1);
  VerticalIn(kBevelDark, t + 1, b - 1, rt - 1);
  HorizontalIn(kBevelDark, l + 2, rt - 2, b - 2);
  VerticalIn(kBevelDark, t + 2, b - 2, rt - 2);
  FillRectInColour(Inset(r, 2), kBevelFace);
}

void DrawThinBevel() {
  const PixelRect r = Target();
  if (!IsColourAvailable()) {
    EraseRectToBackground(r);
    return;
  }
  const SavedFillColour saved;
  HorizontalIn(kBandTop, r.left, r.right - 1, r.top);
  VerticalIn(kBandTop, r.top + 1, r.bottom - 1, r.left);
  HorizontalIn(kBandMiddle, r.left + 1, r.right - 1, r.bottom - 1);
  VerticalIn(kBandMiddle, r.top + 1, r.bottom - 1, r.right - 1);
  FillRectInColour(Inset(r, 1), kBevelLight);
}

void DrawEdgeBand(bool pressed) {
  const PixelRect r = Target();
  if (!IsColourAvailable()) {
    EraseRectToBackground(r);
    return;
  }
  PixelRect rest = r;
  PixelRect edge;
  if (pressed) {
    // Axis 0 cuts columns and axis 1 rows. Each call also shortens rest, so the last fill misses
    // both edges.
    TakeLeadingStrip(0, 1, &rest, &edge);
    FillRectInColour(edge, kBandTop);
    TakeTrailingStrip(0, 1, &rest, &edge);
    FillRectInColour(edge, kBandMiddle);
  } else {
    TakeLeadingStrip(1, 1, &rest, &edge);
    FillRectInColour(edge, kBandTop);
    TakeTrailingStrip(1, 1, &rest, &edge);
    FillRectInColour(edge, kBandMiddle);
  }
  FillRectInColour(rest, kBevelLight);
}

void DrawButtonFace() {
  // The flag is read while drawing, so it must be set before the render runs.
  if (GetGraphicsState().iconsPressed) {
    DrawSunkenBevel();
  } else {
    DrawRaisedBevel();
  }
}

void DrawShadedBand() {
  const PixelRect r = Target();
  if (!IsColourAvailable()) {
    EraseRectToBackground(r);
    // Uses the caller's fill colour, so nothing may change it before this call.
    FillRectWithFillColour(Inset(r, 1));
    return;
  }
  PixelRect middle = r;
  PixelRect edge;
  TakeLeadingStrip(1, 1, &middle, &edge);
  FillRectInColour(edge, kBandTop);
  TakeTrailingStrip(1, 1, &middle, &edge);
  FillRectInColour(edge, kBandBottom);
  FillRectInColour(middle, kBandMiddle);
}

}  // namespace korvel
