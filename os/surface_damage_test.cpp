/*
 * Checks the damage list through real surface writes: the tests draw with the pixel and fill
 * routines, then compare the recorded rectangles. The list is shared state, so the fixture resets
 * tracking around each test.
 */
#include "os/surface_damage.h"

#include <gtest/gtest.h>

#include "os/surface.h"

namespace korvel::os {
namespace {

class SurfaceDamageTest : public testing::Test {
 protected:
  void SetUp() override { TrackSurfaceDamage(&tracked_); }
  void TearDown() override { TrackSurfaceDamage(nullptr); }
  Surface tracked_ = MakeSurface(100, 80, 0);
};

TEST_F(SurfaceDamageTest, EveryWriteToTheTrackedSurfaceNotesWhatItChanged) {
  SetSurfacePixel(tracked_, 5, 7, 1);
  FillSurfaceRect(tracked_, -10, 90, 10, 200, 2);  // clipped to the surface
  FillSurfaceRect(tracked_, 20, 20, 20, 30, 3);    // empty: nothing written
  SetSurfacePixel(tracked_, 100, 0, 4);            // outside: nothing written
  // The fill's right edge 200 stops at the width, 100, and its top -10 at 0.
  EXPECT_EQ(SurfaceDamage().rects,
            (std::vector<SurfaceRect>{{7, 5, 8, 6}, {0, 90, 10, 100}}));
  EXPECT_EQ(TakeSurfaceDamage().rects.size(), 2u);
  EXPECT_TRUE(SurfaceDamage().rects.empty());
}

TEST_F(SurfaceDamageTest, WritesToAnyOtherSurfaceAreNotNoted) {
  Surface other = MakeSurface(100, 80, 0);
  FillSurfaceRect(other, 0, 0, 10, 10, 1);
  EXPECT_TRUE(SurfaceDamage().rects.empty());
  TrackSurfaceDamage(nullptr);
  FillSurfaceRect(tracked_, 0, 0, 10, 10, 1);
  EXPECT_TRUE(SurfaceDamage().rects.empty());
}

TEST_F(SurfaceDamageTest, PastSixteenRectanglesTheListHoldsTheirBoundingBox) {
  // The pixels differ in both h and v, so none contains another and all sixteen stay.
  for (int32_t i = 0; i < 16; ++i) SetSurfacePixel(tracked_, 2 * i, 3 + i, 1);
  EXPECT_EQ(SurfaceDamage().rects.size(), 16u);
  SetSurfacePixel(tracked_, 60, 70, 1);
  // Top and left come from pixel (0, 3), bottom and right from (60, 70) plus one.
  EXPECT_EQ(SurfaceDamage().rects, (std::vector<SurfaceRect>{{3, 0, 71, 61}}));
  SetSurfacePixel(tracked_, 99, 79, 1);  // the list grows again from the box
  EXPECT_EQ(SurfaceDamage().rects.size(), 2u);
}

TEST_F(SurfaceDamageTest, ARectangleInsideOneAlreadyNotedAddsNothing) {
  FillSurfaceRect(tracked_, 10, 10, 50, 50, 1);
  // The last pixel is (49, 49), just inside the exclusive edge 50.
  for (int i = 0; i < 40; ++i) SetSurfacePixel(tracked_, 10 + i, 10 + i, 2);
  EXPECT_EQ(SurfaceDamage().rects, (std::vector<SurfaceRect>{{10, 10, 50, 50}}));
}

}  // namespace
}  // namespace korvel::os
