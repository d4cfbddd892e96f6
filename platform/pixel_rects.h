#pragma once
// Arithmetic on pixel rectangles and points. Sums are taken in 32 bits and pinned into the
// 16-bit range, so a far-off rect stays far off instead of wrapping onto the screen.
// Several operations take a point packed into 32 bits: v in the low half, h in the high.

#include <algorithm>
#include <array>
#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

using PackedPoint = uint32_t;

constexpr PackedPoint PackPoint(int16_t h, int16_t v) {
  return static_cast<PackedPoint>(static_cast<uint16_t>(h)) << 16 | static_cast<uint16_t>(v);
}
constexpr PackedPoint PackPoint(const PixelPoint& point) { return PackPoint(point.h, point.v); }
constexpr PixelPoint UnpackPoint(PackedPoint packed) {
  return PixelPoint{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

// A 32-bit value pinned into the signed 16-bit range.
constexpr int16_t PinToShort(int32_t value) {
  if (value < INT16_MIN) return INT16_MIN;
  if (value > INT16_MAX) return INT16_MAX;
  return static_cast<int16_t>(value);
}

PixelRect& AssignRect(PixelRect* out, int16_t left, int16_t top, int16_t right, int16_t bottom);
PixelRect& RectFromPoints(PackedPoint a, PackedPoint b, PixelRect* out);
bool RectsAreEqual(const PixelRect& a, const PixelRect& b);
bool PointsAreEqual(PackedPoint a, PackedPoint b);
void AssignPoint(PixelPoint* out, int16_t h, int16_t v);
PackedPoint OffsetPoint(PackedPoint point, int32_t dh, int32_t dv);
PixelRect& ShiftRect(PixelRect* rect, int32_t dh, int32_t dv);
// Negative amounts grow the rect.
void ShrinkRect(PixelRect* rect, int32_t dh, int32_t dv);
// The rect moved by (dh, dv), as a new value. Inline, as the intersection and the empty
// test: every render and fill of a frame's parts asks them.
inline PixelRect ShiftedRect(const PixelRect& rect, int32_t dh, int32_t dv) {
  return PixelRect{PinToShort(rect.top + dv), PinToShort(rect.left + dh),
                   PinToShort(rect.bottom + dv), PinToShort(rect.right + dh)};
}
bool RectContainsPoint(PackedPoint point, const PixelRect& rect);
// Writes the intersection also when it is empty; out may be a or b.
inline bool IntersectRects(const PixelRect& a, const PixelRect& b, PixelRect* out) {
  *out = PixelRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                   std::min(a.right, b.right)};
  return out->right > out->left && out->bottom > out->top;
}
// Inline: the region walks ask it of every record in the list.
inline bool RectsOverlap(const PixelRect& a, const PixelRect& b) {
  return std::min(a.right, b.right) > std::max(a.left, b.left) &&
         std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}
// Empty rects take part like any other.
void UnionRects(const PixelRect& a, const PixelRect& b, PixelRect* out);
// vertical 0 takes the strip from the left (or right), otherwise from the top (or bottom).
void TakeLeadingStrip(int32_t vertical, int32_t amount, PixelRect* rect, PixelRect* strip);
void TakeTrailingStrip(int32_t vertical, int32_t amount, PixelRect* rect, PixelRect* strip);
int32_t RectExtent(int32_t vertical, const PixelRect& rect);
inline bool RectIsEmpty(const PixelRect& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}
// The four one-pixel edges of a frame: the top row, the left and right columns between
// the top and bottom rows, and the bottom row.
std::array<PixelRect, 4> FrameEdges(const PixelRect& rect);
// The angle in whole degrees from the direction of b to that of a, seen from the centre;
// positive turns clockwise on the screen.
int32_t AngleBetweenPoints(PackedPoint centre, PackedPoint a, PackedPoint b);

}  // namespace korvel
