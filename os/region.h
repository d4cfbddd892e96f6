#pragma once
// Regions: sets of pixels held as rectangles in canonical banded form. The rectangles run
// in bands from the top; the rectangles of a band share its top and bottom, lie left to
// right and neither overlap nor touch; no band is empty, and two bands that meet are never
// alike (they would be one). So two regions of the same pixels hold the same rectangles,
// and equality of regions is equality of pixel sets. Every operation keeps the form.

#include <cstdint>
#include <span>
#include <vector>

namespace korvel::os {

// Covers left <= h < right and top <= v < bottom; empty when right <= left or
// bottom <= top.
struct RegionRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  friend bool operator==(const RegionRect&, const RegionRect&) = default;
};

// A corner of a polygon.
struct RegionPoint {
  int32_t h = 0;
  int32_t v = 0;
  friend bool operator==(const RegionPoint&, const RegionPoint&) = default;
};

// Region coordinates stay within +-2^30, so that no sum of two of them overflows; offsets
// that would leave that range pin at its ends.
inline constexpr int32_t kRegionCoordinateLimit = 1 << 30;

class Region {
 public:
  Region() = default;
  // The rect's pixels; an empty rect gives the empty region.
  static Region FromRect(const RegionRect& rect);
  // The union of the rects, in any order, overlapping or not.
  static Region FromRects(std::span<const RegionRect> rects);

  bool IsEmpty() const { return rects_.empty(); }
  // True when the region is exactly one non-empty rectangle.
  bool IsOneRect() const { return rects_.size() == 1; }
  // The smallest rect holding every pixel; {0, 0, 0, 0} for the empty region.
  RegionRect BoundingBox() const;
  bool Contains(int32_t h, int32_t v) const;
  // The rectangles in banded order.
  std::span<const RegionRect> Rects() const { return rects_; }

  friend bool operator==(const Region&, const Region&) = default;

  friend Region UnionRegions(const Region& a, const Region& b);
  friend Region IntersectRegions(const Region& a, const Region& b);
  friend Region SubtractRegion(const Region& a, const Region& b);
  friend Region XorRegions(const Region& a, const Region& b);
  friend Region OffsetRegion(const Region& region, int32_t dh, int32_t dv);
  friend Region PolygonRegion(std::span<const RegionPoint> corners);

 private:
  explicit Region(std::vector<RegionRect> rects) : rects_(std::move(rects)) {}
  std::vector<RegionRect> rects_;
};

Region UnionRegions(const Region& a, const Region& b);
Region IntersectRegions(const Region& a, const Region& b);
// a minus b.
Region SubtractRegion(const Region& a, const Region& b);
Region XorRegions(const Region& a, const Region& b);
Region OffsetRegion(const Region& region, int32_t dh, int32_t dv);
// The union of many regions, merged in pairs so that no region is combined with a long run
// of the others one at a time.
Region UnionOfRegions(std::span<const Region* const> regions);

// The closed polygon through the corners, last back to first, filled even-odd: a pixel
// belongs when a ray from its centre crosses the outline an odd number of times; a centre
// on an edge belongs to the span that starts there. Corners pin at +-2^24. Fewer than three
// corners enclose nothing.
Region PolygonRegion(std::span<const RegionPoint> corners);

}  // namespace korvel::os
