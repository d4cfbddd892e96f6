/*
 * Implements the rectangle and point operations that are not inline in the header. Packed points
 * are unpacked first, and moved edges are computed in 32 bits and pinned on the way back to 16.
 * Results are not checked for being empty or inverted, so callers that care must test them. Rects
 * are filled in the order top, left, bottom, right, and points v before h, whatever order the
 * parameters come in.
 */
#include "platform/pixel_rects.h"

#include <algorithm>
#include <cmath>

#include "foundation/clamps.h"

namespace korvel {

namespace {

// Slightly below 180 / pi: angles truncate toward zero after the product.
constexpr double kDegreesPerRadian = 57.2957795130823;

// Because v grows downwards, positive degrees run clockwise on the screen. Straight down gives 89,
// not 90, and a point equal to the centre gives 0.
int32_t DirectionDegrees(PixelPoint centre, PixelPoint point) {
  const double dv = int32_t{point.v} - int32_t{centre.v};
  const double dh = int32_t{point.h} - int32_t{centre.h};
  return SaturatingToInt32(std::atan2(dv, dh) * kDegreesPerRadian);
}

}  // namespace

PixelRect& AssignRect(PixelRect* out, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  *out = PixelRect{top, left, bottom, right};
  return *out;
}

PixelRect& RectFromPoints(PackedPoint a, PackedPoint b, PixelRect* out) {
  const PixelPoint pa = UnpackPoint(a);
  const PixelPoint pb = UnpackPoint(b);
  *out = PixelRect{std::min(pa.v, pb.v), std::min(pa.h, pb.h), std::max(pa.v, pb.v),
                   std::max(pa.h, pb.h)};
  return *out;
}

bool RectsAreEqual(const PixelRect& a, const PixelRect& b) { return a == b; }

bool PointsAreEqual(PackedPoint a, PackedPoint b) { return a == b; }

void AssignPoint(PixelPoint* out, int16_t h, int16_t v) { *out = PixelPoint{v, h}; }

PackedPoint OffsetPoint(PackedPoint point, int32_t dh, int32_t dv) {
  const PixelPoint p = UnpackPoint(point);
  return PackPoint(PinToShort(p.h + dh), PinToShort(p.v + dv));
}

PixelRect& ShiftRect(PixelRect* rect, int32_t dh, int32_t dv) {
  *rect = ShiftedRect(*rect, dh, dv);
  return *rect;
}

// Each side moves separately, so a rect 4 wide shrunk by 3 ends with left 3 and right 1, which
// counts as empty.
void ShrinkRect(PixelRect* rect, int32_t dh, int32_t dv) {
  *rect = PixelRect{PinToShort(rect->top + dv), PinToShort(rect->left + dh),
                    PinToShort(rect->bottom - dv), PinToShort(rect->right - dh)};
}

bool RectContainsPoint(PackedPoint point, const PixelRect& rect) {
  const PixelPoint p = UnpackPoint(point);
  return rect.left <= p.h && p.h < rect.right && rect.top <= p.v && p.v < rect.bottom;
}


void UnionRects(const PixelRect& a, const PixelRect& b, PixelRect* out) {
  *out = PixelRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                   std::max(a.right, b.right)};
}

// The strip starts as a copy of the rect and then takes the rect's new, pinned edge, so the two
// always meet. An amount larger than the rect is not limited and leaves the rect inverted.
void TakeLeadingStrip(int32_t vertical, int32_t amount, PixelRect* rect, PixelRect* strip) {
  *strip = *rect;
  if (vertical == 0) {
    rect->left = PinToShort(rect->left + amount);
    strip->right = rect->left;
  } else {
    rect->top = PinToShort(rect->top + amount);
    strip->bottom = rect->top;
  }
}

void TakeTrailingStrip(int32_t vertical, int32_t amount, PixelRect* rect, PixelRect* strip) {
  *strip = *rect;
  if (vertical == 0) {
    rect->right = PinToShort(rect->right - amount);
    strip->left = rect->right;
  } else {
    rect->bottom = PinToShort(rect->bottom - amount);
    strip->top = rect->bottom;
  }
}

int32_t RectExtent(int32_t vertical, const PixelRect& rect) {
  return vertical != 0 ? rect.bottom - rect.top : rect.right - rect.left;
}


// The columns stop short of both rows, so no corner is covered twice in a frame at least 2 high.
// At height 1 the top and bottom rows are the same and the columns are inverted, hence empty.
std::array<PixelRect, 4> FrameEdges(const PixelRect& rect) {
  const int16_t innerTop = PinToShort(rect.top + 1);
  const int16_t innerBottom = PinToShort(rect.bottom - 1);
  return {PixelRect{rect.top, rect.left, innerTop, rect.right},
          PixelRect{innerTop, rect.left, innerBottom, PinToShort(rect.left + 1)},
          PixelRect{innerTop, PinToShort(rect.right - 1), innerBottom, rect.right},
          PixelRect{innerBottom, rect.left, rect.bottom, rect.right}};
}

int32_t AngleBetweenPoints(PackedPoint centre, PackedPoint a, PackedPoint b) {
  const PixelPoint c = UnpackPoint(centre);
  const int32_t d = DirectionDegrees(c, UnpackPoint(a)) - DirectionDegrees(c, UnpackPoint(b));
  // Folds the difference into -180 to 180: directions of 170 and -170 differ by 340, which becomes
  // -20.
  if (d >= 180) return d - 360;
  if (d <= -180) return d + 360;
  return d;
}

}  // namespace korvel
