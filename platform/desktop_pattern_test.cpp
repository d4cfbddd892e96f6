#include "platform/desktop_pattern.h"

#include <gtest/gtest.h>

#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/interface_palette.h"

namespace korvel {
namespace {

uint32_t At(int32_t h, int32_t v) { return os::SurfacePixel(os::ClientSurface(), h, v); }

// The pattern moves with the rect's top left, stays inside the rect, and repeats every 16
// pixels both ways over white.
TEST(DesktopPattern, TilesFromTheRectsTopLeftInsideTheRectOnly) {
  os::Headless().SetClientSize(80, 60);
  ASSERT_TRUE(CreateInterfacePalette());
  FillDesktopPattern(PixelRect{0, 0, 32, 32});
  FillDesktopPattern(PixelRect{21, 37, 58, 75});
  int32_t ink = 0;
  for (int32_t v = 0; v < 16; ++v) {
    for (int32_t h = 0; h < 16; ++h) {
      const uint32_t cell = At(h, v);
      EXPECT_TRUE(cell == 0xFFFFFF || cell == 0x000000) << h << "," << v;
      ink += cell == 0x000000;
      EXPECT_EQ(At(h + 16, v + 16), cell) << h << "," << v;
      EXPECT_EQ(At(37 + h, 21 + v), cell) << h << "," << v;
      if (37 + h + 16 < 75 && 21 + v + 16 < 58) {
        EXPECT_EQ(At(37 + h + 16, 21 + v + 16), cell);
      }
    }
  }
  EXPECT_GT(ink, 0);
  EXPECT_LT(ink, 16 * 16);
  // The white client area beside and below the rects is untouched.
  for (int32_t v = 0; v < 60; ++v) {
    EXPECT_EQ(At(36, v), 0xFFFFFFu) << v;
    EXPECT_EQ(At(75, v), 0xFFFFFFu) << v;
  }
}

}  // namespace
}  // namespace korvel
