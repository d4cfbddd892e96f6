#include "platform/frame_parts.h"

#include <gtest/gtest.h>

#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/interface_palette.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

PixelRect oldRect;
PixelRect newRect;

class FrameParts : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    os::Headless().SetClientSize(40, 30);
    CreateInterfacePalette();
  }
  // Each pixel of the client area: 'w' where it is white, '.' elsewhere.
  static std::string WhiteMap() {
    const os::Surface& surface = os::ClientSurface();
    std::string map;
    for (int32_t y = 0; y < surface.height; ++y) {
      for (int32_t x = 0; x < surface.width; ++x) {
        map += os::SurfacePixel(surface, x, y) == 0xFFFFFF ? 'w' : '.';
      }
      map += '\n';
    }
    return map;
  }
  static std::string ExpectedMap(const PixelRect& white) {
    std::string map;
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        const bool inside = x >= white.left && x < white.right && y >= white.top && y < white.bottom;
        map += inside ? 'w' : '.';
      }
      map += '\n';
    }
    return map;
  }
};

// The strips of the old rect that the new one leaves are erased, and nothing else; a new
// rect beside the old one leaves the whole old rect.
TEST_F(FrameParts, EraseExposedStripsErasesWhatTheNewRectNoLongerCovers) {
  struct Case {
    PixelRect oldRect;
    PixelRect newRect;
  };
  const Case cases[] = {
      {{5, 5, 25, 35}, {10, 12, 20, 30}},
      {{5, 5, 25, 35}, {0, 0, 30, 40}},
      {{5, 5, 25, 35}, {5, 36, 25, 40}},
      {{5, 5, 25, 35}, {15, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    oldRect = c.oldRect;
    newRect = c.newRect;
    DrawViaOffscreenBuffer(PixelRect{0, 0, 30, 40}, [] {
      SetFillColour(kBlack);
      FillRectWithFillColour(GetPortGeometry().portRect);
      EraseExposedStrips(oldRect, newRect);
    });
    std::string expected;
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        const auto in = [&](const PixelRect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        };
        expected += in(c.oldRect) && !in(c.newRect) ? 'w' : '.';
      }
      expected += '\n';
    }
    EXPECT_EQ(WhiteMap(), expected);
  }
}

// ErasePort erases the whole port rect to the background.
TEST_F(FrameParts, ErasePortErasesThePortRect) {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 30, 40}, [] {
    SetFillColour(kBlack);
    FillRectWithFillColour(GetPortGeometry().portRect);
  });
  DrawViaOffscreenBuffer(PixelRect{4, 6, 20, 30}, ErasePort);
  EXPECT_EQ(WhiteMap(), ExpectedMap(PixelRect{4, 6, 20, 30}));
}

}  // namespace
}  // namespace korvel
