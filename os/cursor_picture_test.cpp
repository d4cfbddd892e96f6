#include "os/cursor_picture.h"

#include <gtest/gtest.h>

namespace korvel::os {
namespace {

// Four pixels in a row, one of each kind, the hot spot on the second.
TEST(CursorPicture, EachPixelShowsItsKindOverTheSurface) {
  CursorPlanes planes;
  planes.andPlane.fill(0xFFFFFFFF);
  planes.andPlane[0] = 0x3FFFFFFF;   // the first two pixels opaque
  planes.xorPlane[0] = 0x60000000;   // pixel 1 white, pixel 2 inverting
  planes.hotH = 1;
  Surface surface = MakeSurface(6, 2, 0x123456);
  ShowCursorOver(surface, planes, 2, 1);
  EXPECT_EQ(SurfacePixel(surface, 1, 1), 0x000000u);
  EXPECT_EQ(SurfacePixel(surface, 2, 1), 0xFFFFFFu);
  EXPECT_EQ(SurfacePixel(surface, 3, 1), 0x123456u ^ 0xFFFFFFu);
  EXPECT_EQ(SurfacePixel(surface, 4, 1), 0x123456u);
  EXPECT_EQ(SurfacePixel(surface, 1, 0), 0x123456u);
}

}  // namespace
}  // namespace korvel::os
