/*
 * Checks which pixels survive a resize and which strips are reported as new. The expected
 * rectangles read top, left, bottom, right.
 */
#include "os/client_surface.h"

#include <gtest/gtest.h>

namespace korvel::os {
namespace {

TEST(ClientSurface, GrowingKeepsThePixelsAndAnswersExactlyTheNewStrips) {
  Surface surface = MakeSurface(4, 3, 7);
  SetSurfacePixel(surface, 3, 2, 9);
  const Surface* address = &surface;
  std::vector<EventRect> added = ResizeClientSurface(surface, 6, 5);
  EXPECT_EQ(&surface, address);
  // From 4 by 3 to 6 by 5, the right strip runs the full new height and takes the corner. The
  // lower one spans only the old four columns.
  EXPECT_EQ(added, (std::vector<EventRect>{{0, 4, 5, 6}, {3, 0, 5, 4}}));
  EXPECT_EQ(SurfacePixel(surface, 0, 0), 7u);
  EXPECT_EQ(SurfacePixel(surface, 3, 2), 9u);
  EXPECT_EQ(SurfacePixel(surface, 4, 0), kUnmadePixel);
  EXPECT_EQ(SurfacePixel(surface, 0, 3), kUnmadePixel);
  EXPECT_EQ(SurfacePixel(surface, 5, 4), kUnmadePixel);
}

TEST(ClientSurface, EachDirectionGrowsOnItsOwnAndShrinkingAsksForNothing) {
  struct Case {
    int32_t width, height;
    std::vector<EventRect> added;
  };
  const Case cases[] = {
      {10, 10, {}},
      {12, 10, {{0, 10, 10, 12}}},          // wider only
      {10, 13, {{10, 0, 13, 10}}},          // taller only
      {8, 6, {}},                           // smaller both ways
      {12, 6, {{0, 10, 6, 12}}},            // wider but shorter
      {0, 0, {}},
  };
  // Each case starts from a new 10 by 10 surface, so no result depends on the case before.
  for (const Case& c : cases) {
    Surface surface = MakeSurface(10, 10, 1);
    EXPECT_EQ(ResizeClientSurface(surface, c.width, c.height), c.added)
        << c.width << "x" << c.height;
    EXPECT_EQ(surface.width, c.width);
    EXPECT_EQ(surface.pixels.size(), static_cast<size_t>(c.width * c.height));
  }
  // With no old width, the right strip is the whole surface and the lower strip is left out as
  // empty.
  Surface fresh;
  EXPECT_EQ(ResizeClientSurface(fresh, 5, 4), (std::vector<EventRect>{{0, 0, 4, 5}}));
}

TEST(ClientSurface, ShrinkingThenGrowingAsksAgainForWhatWasCutAway) {
  Surface surface = MakeSurface(10, 10, 1);
  ResizeClientSurface(surface, 6, 10);
  EXPECT_EQ(ResizeClientSurface(surface, 10, 10), (std::vector<EventRect>{{0, 6, 10, 10}}));
  // Column 8 was cut away at width 6 and comes back unmade, while column 5 was kept throughout.
  EXPECT_EQ(SurfacePixel(surface, 8, 5), kUnmadePixel);
  EXPECT_EQ(SurfacePixel(surface, 5, 5), 1u);
}

}  // namespace
}  // namespace korvel::os
