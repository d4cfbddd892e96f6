/*
 * Pins down the conventions of the rect and point helpers with small worked values: the packing
 * order, half-open edges, pinning at the 16-bit limits and truncated angles. Expected rects read
 * top, left, bottom, right and expected points v before h, while Point takes h first.
 */
#include "platform/pixel_rects.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

PackedPoint Point(int16_t h, int16_t v) { return PackPoint(h, v); }

TEST(PixelRects, PackedPointsHoldVInTheLowHalf) {
  // The negative v fills only the low half as 0xFFFF; its sign must not spread into h above it.
  EXPECT_EQ(PackPoint(2, -1), 0x0002FFFFu);
  EXPECT_EQ(UnpackPoint(0x8000'0005u), (PixelPoint{5, -32768}));
  PixelPoint assigned;
  AssignPoint(&assigned, 3, 4);
  EXPECT_EQ(assigned, (PixelPoint{4, 3}));
  EXPECT_TRUE(PointsAreEqual(PackPoint(assigned), Point(3, 4)));
}

TEST(PixelRects, RectsAreMadeFromSidesAndFromPoints) {
  PixelRect rect;
  EXPECT_EQ(AssignRect(&rect, 1, 2, 3, 4), (PixelRect{2, 1, 4, 3}));  // left, top, right, bottom
  EXPECT_EQ(RectFromPoints(Point(10, -5), Point(-3, 7), &rect), (PixelRect{-5, -3, 7, 10}));
  EXPECT_TRUE(RectsAreEqual(rect, PixelRect{-5, -3, 7, 10}));
}

// Right and bottom edges are outside; touching rects do not overlap.
TEST(PixelRects, ContainmentAndIntersectionAreHalfOpen) {
  const PixelRect rect{10, 20, 30, 40};
  EXPECT_TRUE(RectContainsPoint(Point(20, 10), rect));
  EXPECT_FALSE(RectContainsPoint(Point(40, 15), rect));
  EXPECT_FALSE(RectContainsPoint(Point(25, 30), rect));
  PixelRect out;
  EXPECT_FALSE(IntersectRects(rect, PixelRect{30, 20, 50, 40}, &out));
  EXPECT_EQ(out, (PixelRect{30, 20, 30, 40}));  // written although empty
  EXPECT_FALSE(RectsOverlap(rect, PixelRect{10, 40, 30, 50}));
  PixelRect a{0, 0, 10, 10};
  EXPECT_TRUE(IntersectRects(a, PixelRect{5, 5, 20, 20}, &a));  // out may be an input
  EXPECT_EQ(a, (PixelRect{5, 5, 10, 10}));
  // The empty rect at the origin still counts, so it pulls the union's top left to (0, 0).
  UnionRects(PixelRect{0, 0, 0, 0}, PixelRect{10, 10, 20, 20}, &out);
  EXPECT_EQ(out, (PixelRect{0, 0, 20, 20}));
}

TEST(PixelRects, StripsAreTakenFromEitherEnd) {
  PixelRect rect{0, 0, 100, 15};
  PixelRect strip;
  TakeLeadingStrip(0, 13, &rect, &strip);
  EXPECT_EQ(rect, (PixelRect{0, 13, 100, 15}));
  EXPECT_EQ(strip, (PixelRect{0, 0, 100, 13}));
  rect = PixelRect{0, 0, 100, 15};
  // Takes 30 rows from the bottom: the rect now ends at 100 - 30 = 70, where the strip begins.
  TakeTrailingStrip(1, 30, &rect, &strip);
  EXPECT_EQ(rect, (PixelRect{0, 0, 70, 15}));
  EXPECT_EQ(strip, (PixelRect{70, 0, 100, 15}));
  EXPECT_EQ(RectExtent(1, rect), 70);
  EXPECT_EQ(RectExtent(0, rect), 15);
}

// A far-off rect moved further stays far off instead of wrapping onto the screen.
TEST(PixelRects, MovesPinAtTheSixteenBitRange) {
  PixelRect rect{32000, 32000, 32700, 32700};
  // The bottom would be 32800 and the right 33200; both are pinned to 32767, so the rect also
  // loses some of its size.
  EXPECT_EQ(ShiftRect(&rect, 500, 100), (PixelRect{32100, 32500, 32767, 32767}));
  rect = PixelRect{-30000, 0, 10, 10};
  // Negative amounts grow the rect: the top would be -35000 and is pinned to -32768, while the
  // bottom reaches 5010 unpinned.
  ShrinkRect(&rect, -5, -5000);
  EXPECT_EQ(rect, (PixelRect{-32768, -5, 5010, 15}));
  EXPECT_EQ(UnpackPoint(OffsetPoint(Point(32760, -32760), 100, -100)),
            (PixelPoint{-32768, 32767}));
  PixelRect strip;
  rect = PixelRect{0, 32760, 10, 32767};
  // 32760 + 100 is pinned to 32767, the rect's own right edge, so the strip takes all seven
  // columns and the rect is left empty.
  TakeLeadingStrip(0, 100, &rect, &strip);
  EXPECT_EQ(rect.left, 32767);
  EXPECT_EQ(strip.right, 32767);
  rect = PixelRect{-32760, 0, -32750, 10};
  TakeTrailingStrip(1, 100, &rect, &strip);
  EXPECT_EQ(rect.bottom, -32768);
  EXPECT_EQ(strip.top, -32768);
}

// The factor lies slightly below 180 / pi, so right angles truncate to 89.
TEST(PixelRects, AnglesTruncateAfterTheProduct) {
  struct Case {
    PackedPoint a;
    PackedPoint b;
    int32_t angle;
  };
  const PackedPoint centre = Point(100, 50);
  // Each direction is truncated before the subtraction: right is 0, down 89, left 179 and
  // down-left 134. Opposite directions therefore differ by 179 and are not folded by 360. In the
  // last case both points are the centre, whose direction counts as 0.
  const Case cases[] = {
      {Point(101, 50), Point(100, 51), -89},  // a right of the centre, b below it
      {Point(100, 51), Point(101, 50), 89},
      {Point(99, 50), Point(99, 51), 45},     // 179 and 134
      {Point(101, 50), Point(99, 50), -179},  // 0 - 179
      {Point(100, 50), Point(100, 50), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(AngleBetweenPoints(centre, c.a, c.b), c.angle);
}

}  // namespace
}  // namespace korvel
