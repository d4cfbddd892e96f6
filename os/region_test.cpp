#include "os/region.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace korvel::os {
namespace {

// The model: a region is the set of its pixels, on a small grid that every rect of the
// random cases lies in.
using Pixel = std::pair<int32_t, int32_t>;  // {h, v}
using PixelSet = std::set<Pixel>;
constexpr int32_t kLow = -3;
constexpr int32_t kHigh = 13;

PixelSet PixelsOfRects(const std::vector<RegionRect>& rects) {
  PixelSet pixels;
  for (const RegionRect& rect : rects) {
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      for (int32_t h = rect.left; h < rect.right; ++h) pixels.insert({h, v});
    }
  }
  return pixels;
}

// The region's pixels, each counted once: its rects must not overlap.
PixelSet PixelsOfRegion(const Region& region) {
  PixelSet pixels;
  size_t count = 0;
  for (const RegionRect& rect : region.Rects()) {
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      for (int32_t h = rect.left; h < rect.right; ++h) {
        pixels.insert({h, v});
        ++count;
      }
    }
  }
  EXPECT_EQ(count, pixels.size()) << "the rects overlap";
  return pixels;
}

// The canonical banded form, checked rect by rect.
void ExpectCanonical(const Region& region) {
  const auto rects = region.Rects();
  for (size_t i = 0; i < rects.size(); ++i) {
    ASSERT_LT(rects[i].left, rects[i].right);
    ASSERT_LT(rects[i].top, rects[i].bottom);
    if (i == 0) continue;
    const RegionRect& before = rects[i - 1];
    if (rects[i].top == before.top) {
      EXPECT_EQ(rects[i].bottom, before.bottom) << "a band's rects share their bottom";
      EXPECT_GT(rects[i].left, before.right) << "a band's rects neither touch nor overlap";
    } else {
      EXPECT_GE(rects[i].top, before.bottom) << "bands follow each other downward";
    }
  }
  // Two bands that meet differ in their spans.
  std::vector<std::pair<RegionRect, std::vector<std::pair<int32_t, int32_t>>>> bands;
  for (const RegionRect& rect : rects) {
    if (bands.empty() || bands.back().first.top != rect.top) bands.push_back({rect, {}});
    bands.back().second.push_back({rect.left, rect.right});
  }
  for (size_t i = 1; i < bands.size(); ++i) {
    if (bands[i].first.top == bands[i - 1].first.bottom) {
      EXPECT_NE(bands[i].second, bands[i - 1].second) << "bands that meet would be one";
    }
  }
}

std::vector<RegionRect> RandomRects(std::mt19937& random, int count) {
  std::uniform_int_distribution<int32_t> coordinate(kLow, kHigh);
  std::vector<RegionRect> rects;
  for (int i = 0; i < count; ++i) {
    int32_t a = coordinate(random);
    int32_t b = coordinate(random);
    int32_t c = coordinate(random);
    int32_t d = coordinate(random);
    // Some rects come out empty on purpose.
    rects.push_back(RegionRect{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)});
  }
  return rects;
}

TEST(Region, OperationsAgreeWithThePixelSetsOnRandomRects) {
  std::mt19937 random(20240519);
  std::uniform_int_distribution<int> howMany(0, 5);
  for (int trial = 0; trial < 400; ++trial) {
    const std::vector<RegionRect> rectsA = RandomRects(random, howMany(random));
    const std::vector<RegionRect> rectsB = RandomRects(random, howMany(random));
    const Region a = Region::FromRects(rectsA);
    const Region b = Region::FromRects(rectsB);
    const PixelSet pa = PixelsOfRects(rectsA);
    const PixelSet pb = PixelsOfRects(rectsB);
    PixelSet unionSet = pa;
    unionSet.insert(pb.begin(), pb.end());
    PixelSet intersection;
    PixelSet difference;
    PixelSet exclusive;
    for (const Pixel& p : pa) (pb.count(p) ? intersection : difference).insert(p);
    for (const Pixel& p : unionSet) {
      if (pa.count(p) != pb.count(p)) exclusive.insert(p);
    }
    const std::vector<std::pair<Region, PixelSet>> cases = {
        {a, pa},
        {UnionRegions(a, b), unionSet},
        {IntersectRegions(a, b), intersection},
        {SubtractRegion(a, b), difference},
        {XorRegions(a, b), exclusive},
    };
    // Whether they meet, for a region of one rect against any and for two of many.
    EXPECT_EQ(RegionsMeet(a, b), !intersection.empty()) << "trial " << trial;
    EXPECT_EQ(RegionsMeet(b, a), !intersection.empty()) << "trial " << trial;
    for (const RegionRect& rect : rectsB) {
      const Region one = Region::FromRect(rect);
      bool shared = false;
      for (const Pixel& p : PixelsOfRects({rect})) shared = shared || pa.count(p) == 1;
      EXPECT_EQ(RegionsMeet(a, one), shared) << "trial " << trial;
      EXPECT_EQ(RegionsMeet(one, a), shared) << "trial " << trial;
    }
    for (const auto& [region, expected] : cases) {
      ExpectCanonical(region);
      EXPECT_EQ(PixelsOfRegion(region), expected) << "trial " << trial;
      EXPECT_EQ(region.IsEmpty(), expected.empty());
      for (int32_t v = kLow - 1; v <= kHigh; ++v) {
        for (int32_t h = kLow - 1; h <= kHigh; ++h) {
          ASSERT_EQ(region.Contains(h, v), expected.count({h, v}) == 1)
              << "trial " << trial << " at " << h << ", " << v;
        }
      }
    }
  }
}

// A region less one rect, and one rect less a region: the window manager's commonest
// subtractions. Each answer holds the pixels of the difference and is the very region the
// difference's single pixels make.
TEST(Region, SubtractingOneRectOrFromOneRectAgreesWithThePixelSets) {
  std::mt19937 random(53);
  std::uniform_int_distribution<int> howMany(1, 7);
  const auto fromPixels = [](const PixelSet& pixels) {
    std::vector<RegionRect> single;
    for (const auto& [h, v] : pixels) single.push_back(RegionRect{v, h, v + 1, h + 1});
    return Region::FromRects(single);
  };
  for (int trial = 0; trial < 600; ++trial) {
    const std::vector<RegionRect> rects = RandomRects(random, howMany(random));
    std::vector<RegionRect> one = RandomRects(random, 1);
    const Region many = Region::FromRects(rects);
    const Region rect = Region::FromRect(one.front());
    const PixelSet pixelsOfMany = PixelsOfRects(rects);
    const PixelSet pixelsOfRect = PixelsOfRects(one);
    PixelSet manyLessRect;
    PixelSet rectLessMany;
    for (const Pixel& p : pixelsOfMany) {
      if (pixelsOfRect.count(p) == 0) manyLessRect.insert(p);
    }
    for (const Pixel& p : pixelsOfRect) {
      if (pixelsOfMany.count(p) == 0) rectLessMany.insert(p);
    }
    const std::pair<Region, PixelSet> cases[] = {
        {SubtractRegion(many, rect), manyLessRect},
        {SubtractRegion(rect, many), rectLessMany},
    };
    for (const auto& [region, expected] : cases) {
      ExpectCanonical(region);
      EXPECT_EQ(PixelsOfRegion(region), expected) << "trial " << trial;
      EXPECT_EQ(region, fromPixels(expected)) << "trial " << trial;
    }
  }
}

// The same pixels reached by other rects: single pixels, or rows, in shuffled order.
TEST(Region, EqualPixelSetsGiveEqualRegions) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> howMany(1, 6);
  for (int trial = 0; trial < 200; ++trial) {
    const std::vector<RegionRect> rects = RandomRects(random, howMany(random));
    const PixelSet pixels = PixelsOfRects(rects);
    std::vector<RegionRect> single;
    for (const auto& [h, v] : pixels) single.push_back(RegionRect{v, h, v + 1, h + 1});
    std::shuffle(single.begin(), single.end(), random);
    EXPECT_EQ(Region::FromRects(rects), Region::FromRects(single)) << "trial " << trial;
    // Built by taking away what is not there from a box around it.
    Region carved = Region::FromRect(RegionRect{kLow, kLow, kHigh, kHigh});
    for (int32_t v = kLow; v < kHigh; ++v) {
      for (int32_t h = kLow; h < kHigh; ++h) {
        if (pixels.count({h, v}) == 0) {
          carved = SubtractRegion(carved, Region::FromRect(RegionRect{v, h, v + 1, h + 1}));
        }
      }
    }
    EXPECT_EQ(carved, Region::FromRects(rects)) << "trial " << trial;
  }
}

TEST(Region, BoundingBoxAndOneRectTest) {
  EXPECT_EQ(Region().BoundingBox(), (RegionRect{0, 0, 0, 0}));
  EXPECT_FALSE(Region().IsOneRect());
  EXPECT_TRUE(Region::FromRect(RegionRect{10, 20, 0, 30}).IsEmpty());  // bottom above top
  const Region one = Region::FromRect(RegionRect{1, 2, 5, 9});
  EXPECT_TRUE(one.IsOneRect());
  EXPECT_EQ(one.BoundingBox(), (RegionRect{1, 2, 5, 9}));
  // Two rects whose union is their bounding box's outline only in part: an L.
  const RegionRect parts[] = {{0, 0, 2, 10}, {2, 0, 10, 2}};
  const Region ell = Region::FromRects(parts);
  EXPECT_FALSE(ell.IsOneRect());
  EXPECT_EQ(ell.BoundingBox(), (RegionRect{0, 0, 10, 10}));
  // Two halves side by side are one rect.
  const RegionRect halves[] = {{0, 0, 4, 3}, {0, 3, 4, 8}};
  EXPECT_TRUE(Region::FromRects(halves).IsOneRect());
}

TEST(Region, OffsetMovesEveryPixelAndPinsAtTheLimit) {
  const RegionRect parts[] = {{0, 0, 2, 10}, {2, 0, 10, 2}};
  const Region ell = Region::FromRects(parts);
  const RegionRect moved[] = {{-5, 3, -3, 13}, {-3, 3, 5, 5}};
  EXPECT_EQ(OffsetRegion(ell, 3, -5), Region::FromRects(moved));
  const Region far = OffsetRegion(ell, kRegionCoordinateLimit, 0);
  ExpectCanonical(far);
  EXPECT_TRUE(far.IsEmpty()) << "pinned at the limit, the rects have no width left";
  const Region wide = Region::FromRect(RegionRect{0, -10, 1, 10});
  EXPECT_EQ(OffsetRegion(wide, kRegionCoordinateLimit - 5, 0).BoundingBox(),
            (RegionRect{0, kRegionCoordinateLimit - 15, 1, kRegionCoordinateLimit}));
}

}  // namespace
}  // namespace korvel::os

namespace korvel::os {
namespace {

// The polygon rule pixel by pixel: the crossings of the outline with the centre line of
// the pixel's row at or left of its centre, counted in doubled coordinates, exactly.
bool InsidePolygon(const std::vector<RegionPoint>& corners, int32_t h, int32_t v) {
  bool inside = false;
  const int64_t centreH = 2 * int64_t{h} + 1;
  const int64_t centreV = 2 * int64_t{v} + 1;
  for (size_t i = 0; i < corners.size(); ++i) {
    RegionPoint a = corners[i];
    RegionPoint b = corners[(i + 1) % corners.size()];
    if (a.v > b.v) std::swap(a, b);
    if (!(2 * int64_t{a.v} < centreV && centreV < 2 * int64_t{b.v})) continue;
    const int64_t d = b.v - a.v;
    const int64_t crossingTimesD = 2 * int64_t{a.h} * d + (centreV - 2 * int64_t{a.v}) * (b.h - a.h);
    if (crossingTimesD <= centreH * d) inside = !inside;
  }
  return inside;
}

PixelSet PolygonPixels(const std::vector<RegionPoint>& corners, int32_t low, int32_t high) {
  PixelSet pixels;
  for (int32_t v = low; v < high; ++v) {
    for (int32_t h = low; h < high; ++h) {
      if (InsidePolygon(corners, h, v)) pixels.insert({h, v});
    }
  }
  return pixels;
}

TEST(PolygonRegion, PixelsWhoseCentresLieInsideByTheEvenOddRule) {
  // A right triangle of legs 10: the centres with h + v + 1 < 10, the 45 pixels of
  // h + v <= 8; those on the long side start no span and stay out.
  const std::vector<RegionPoint> triangle = {{0, 0}, {10, 0}, {0, 10}};
  const Region filled = PolygonRegion(triangle);
  ExpectCanonical(filled);
  EXPECT_EQ(PixelsOfRegion(filled).size(), 45u);
  EXPECT_TRUE(filled.Contains(0, 8));
  EXPECT_FALSE(filled.Contains(0, 9));
  // A five-pointed star drawn in one stroke: even-odd leaves its pentagon empty.
  const std::vector<RegionPoint> star = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
  const Region stars = PolygonRegion(star);
  ExpectCanonical(stars);
  EXPECT_FALSE(stars.Contains(20, 20));
  EXPECT_TRUE(stars.Contains(20, 5));
  EXPECT_EQ(PixelsOfRegion(stars), PolygonPixels(star, -2, 42));
}

TEST(PolygonRegion, RandomPolygonsMatchThePixelRule) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int32_t> coordinate(-4, 20);
  std::uniform_int_distribution<int32_t> corners(3, 9);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<RegionPoint> polygon(static_cast<size_t>(corners(random)));
    for (RegionPoint& corner : polygon) corner = RegionPoint{coordinate(random), coordinate(random)};
    const Region region = PolygonRegion(polygon);
    ExpectCanonical(region);
    EXPECT_EQ(PixelsOfRegion(region), PolygonPixels(polygon, -6, 22)) << "trial " << trial;
  }
}

TEST(PolygonRegion, FewerThanThreeCornersOrNoAreaEncloseNothing) {
  EXPECT_TRUE(PolygonRegion({}).IsEmpty());
  const std::vector<RegionPoint> two = {{0, 0}, {10, 10}};
  EXPECT_TRUE(PolygonRegion(two).IsEmpty());
  const std::vector<RegionPoint> line = {{0, 0}, {5, 5}, {10, 10}};
  EXPECT_TRUE(PolygonRegion(line).IsEmpty());
  const std::vector<RegionPoint> flat = {{0, 3}, {5, 3}, {9, 3}};
  EXPECT_TRUE(PolygonRegion(flat).IsEmpty());
}

}  // namespace
}  // namespace korvel::os
