#include "platform/cursors.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/cursor_shapes.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/shell_state.h"
#include "testing/glyph_ink.h"
#include "testing/raster_canvas.h"

namespace korvel {
namespace {

// What a cursor shows at a pixel, as the system reads its two planes.
enum class Shown { Transparent, Inverted, White, Black };

Shown ShownAt(const os::CursorPlanes& planes, int32_t x, int32_t y) {
  const bool andBit = ((planes.andPlane[static_cast<size_t>(y)] >> (31 - x)) & 1) != 0;
  const bool xorBit = ((planes.xorPlane[static_cast<size_t>(y)] >> (31 - x)) & 1) != 0;
  if (andBit) return xorBit ? Shown::Inverted : Shown::Transparent;
  return xorBit ? Shown::White : Shown::Black;
}

Shown ShownForPen(int32_t pen) {
  if (pen == 0) return Shown::Transparent;
  if (pen == 1) return Shown::Inverted;
  return pen % 2 == 0 ? Shown::White : Shown::Black;
}

// The canvas as the painter's table describes it, from the glyphs' ink: pens by port
// point, -16..15 on both axes around the hot spot.
using Canvas = std::array<std::array<int32_t, 32>, 32>;

Canvas ExpectedCanvas(CursorId cursor) {
  Canvas canvas{};
  const auto layers = CursorShapeLayers(cursor);
  if (layers.empty()) {
    for (int32_t v = -2; v < 2; ++v) {
      for (int32_t h = -2; h < 2; ++h) canvas[static_cast<size_t>(v + 16)][static_cast<size_t>(h + 16)] = 1;
    }
  }
  for (const CursorShapeLayer& layer : layers) {
    for (const GlyphPoint& p : SymbolGlyphInk(layer.glyph)) {
      const int32_t h = p.first + layer.dh;
      const int32_t v = p.second + layer.dv;
      if (h >= -16 && h < 16 && v >= -16 && v < 16) {
        canvas[static_cast<size_t>(v + 16)][static_cast<size_t>(h + 16)] = static_cast<int32_t>(layer.pen);
      }
    }
  }
  return canvas;
}

const os::CursorPlanes* ShownPlanes() {
  return os::Headless().LiveCursor(os::Headless().ShownCursor());
}

// Every pixel of the 32 x 32 cursor shows what the canvas holds at the same place relative
// to the hot spot.
void ExpectShows(const os::CursorPlanes& planes, const Canvas& canvas) {
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      const int32_t h = x - planes.hotH;
      const int32_t v = y - planes.hotV;
      const bool onCanvas = h >= -16 && h < 16 && v >= -16 && v < 16;
      const int32_t pen = onCanvas ? canvas[static_cast<size_t>(v + 16)][static_cast<size_t>(h + 16)] : 0;
      ASSERT_EQ(ShownAt(planes, x, y), ShownForPen(pen)) << "at " << h << ", " << v;
    }
  }
  // And nothing of the canvas is left out.
  int32_t inked = 0;
  int32_t shown = 0;
  for (const auto& row : canvas) {
    for (int32_t pen : row) inked += pen != 0;
  }
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) shown += ShownAt(planes, x, y) != Shown::Transparent;
  }
  EXPECT_EQ(shown, inked);
}

TEST(Cursors, EveryCursorInstallsThePlanesOfItsCanvas) {
  std::vector<CursorId> ids(ShapedCursorIds().begin(), ShapedCursorIds().end());
  ids.push_back(2000);  // no shape of its own: the inverting square
  for (CursorId cursor : ids) {
    SCOPED_TRACE(cursor);
    SelectCursor(cursor);
    const os::CursorPlanes* planes = ShownPlanes();
    ASSERT_NE(planes, nullptr);
    ExpectShows(*planes, ExpectedCanvas(cursor));
  }
  // Each new cursor destroyed the one before it.
  EXPECT_EQ(os::Headless().LiveCursorCount(), 1u);
  EXPECT_EQ(os::Headless().MadeCursors().size(), ids.size());
  EXPECT_FALSE(ErrorPending());
}

TEST(Cursors, TheSameIdRendersOnceAndOnlyMarksTheCursorChosen) {
  SelectCursor(kArrowCursor);
  ClearCursorChosen();
  MutableInputState().cursorResetPending = true;
  SelectCursor(kArrowCursor);
  EXPECT_EQ(os::Headless().MadeCursors().size(), 1u);
  EXPECT_TRUE(CursorWasChosen());
  EXPECT_TRUE(GetInputState().cursorResetPending);  // no new cursor was installed
  ForgetShownCursor();
  SelectCursor(kArrowCursor);
  EXPECT_EQ(os::Headless().MadeCursors().size(), 2u);
  EXPECT_FALSE(GetInputState().cursorResetPending);
  ShowWorkCursor();
  EXPECT_EQ(GetCursorState().lastCursorId, kWorkCursor);
  ExpectShows(*ShownPlanes(), ExpectedCanvas(kWorkCursor));
}

struct PaintedRect {
  PixelRect rect;
  ColourIndex pen;
};

void PaintRects(const void* argument) {
  for (const PaintedRect& painted : *static_cast<const std::vector<PaintedRect>*>(argument)) {
    SetFillColour(painted.pen);
    FillRectWithFillColour(painted.rect);
  }
}

TEST(Cursors, EmptyOrOversizedShapesLeaveTheCursorAsItWas) {
  SelectCursor(kArrowCursor);
  const os::CursorHandle arrow = GetCursorState().currentCursor;
  const std::vector<PaintedRect> nothing;
  RenderCursorShape(&nothing, PaintRects);
  const std::vector<PaintedRect> wide = {{PixelRect{0, -8, 2, 9}, 3}};  // 17 wide
  RenderCursorShape(&wide, PaintRects);
  const std::vector<PaintedRect> tall = {{PixelRect{-8, 0, 9, 1}, 3}};  // 17 tall
  RenderCursorShape(&tall, PaintRects);
  EXPECT_EQ(GetCursorState().currentCursor, arrow);
  EXPECT_EQ(os::Headless().ShownCursor(), arrow);
  EXPECT_EQ(os::Headless().MadeCursors().size(), 1u);
  const std::vector<PaintedRect> widest = {{PixelRect{0, -8, 2, 8}, 3}};  // 16 wide
  RenderCursorShape(&widest, PaintRects);
  EXPECT_EQ(os::Headless().MadeCursors().size(), 2u);
}

// A box from 3 left of and 5 above the hot spot puts the hot spot at (3, 5); canvas values
// are pens, not colours: 72 and 64, both even, show white; 1 inverts and 3 is black.
TEST(Cursors, TheHotSpotAndThePensOfTheCanvas) {
  const std::vector<PaintedRect> shape = {{PixelRect{-5, -3, -4, 4}, 72},
                                          {PixelRect{-4, -3, -3, 4}, kBlack},
                                          {PixelRect{-3, -3, -2, 4}, 1},
                                          {PixelRect{-2, -3, -1, 4}, 3}};
  RenderCursorShape(&shape, PaintRects);
  const os::CursorPlanes* planes = ShownPlanes();
  ASSERT_NE(planes, nullptr);
  EXPECT_EQ(planes->hotH, 3);
  EXPECT_EQ(planes->hotV, 5);
  EXPECT_EQ(ShownAt(*planes, 0, 0), Shown::White);
  EXPECT_EQ(ShownAt(*planes, 6, 1), Shown::White);
  EXPECT_EQ(ShownAt(*planes, 3, 2), Shown::Inverted);
  EXPECT_EQ(ShownAt(*planes, 3, 3), Shown::Black);
  EXPECT_EQ(ShownAt(*planes, 7, 0), Shown::Transparent);
  EXPECT_EQ(ShownAt(*planes, 0, 4), Shown::Transparent);
}

// The cursor's render takes the frame buffer's place for a moment: the render around it
// goes on as it was.
TEST(Cursors, RenderingACursorGivesTheFrameBufferBack) {
  RasterCanvas canvas(8, PixelRect{0, 0, 8, 8});
  ASSERT_TRUE(canvas.ok());
  const PortGeometry before = GetPortGeometry();
  const MemHandle table = GetGraphicsState().pixelTable;
  SetFillColour(7);
  SelectCursor(1042);
  EXPECT_EQ(GetPortGeometry().buffer.buffer, before.buffer.buffer);
  EXPECT_EQ(GetPortGeometry().portRect, before.portRect);
  EXPECT_TRUE(GetPortGeometry().frameBufferFlag);
  EXPECT_EQ(GetGraphicsState().pixelTable, table);
  FillRectWithFillColour(PixelRect{0, 0, 1, 1});
  EXPECT_EQ(canvas.Pixel(0, 0), 7u);
  EXPECT_EQ(GetGraphicsState().fillColour, 7);
}

TEST(Cursors, AFailedCursorPostsTheSystemErrorAndKeepsTheOldOne) {
  SelectCursor(kArrowCursor);
  const os::CursorHandle arrow = GetCursorState().currentCursor;
  os::Headless().SetCursorMakeFails(true);
  SelectCursor(kWorkCursor);
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetCursorState().currentCursor, arrow);
  EXPECT_EQ(os::Headless().ShownCursor(), arrow);
  // The id was taken all the same: asking for it again does not retry.
  os::Headless().SetCursorMakeFails(false);
  SelectCursor(kWorkCursor);
  EXPECT_EQ(os::Headless().MadeCursors().size(), 1u);
  EXPECT_EQ(GetCursorState().lastCursorId, kWorkCursor);
}

TEST(Cursors, ReapplyingSetsTheCurrentCursorAgain) {
  ReapplyCursor();  // none made yet: nothing to set
  EXPECT_EQ(os::Headless().ShownCursor(), os::kNoCursorHandle);
  SelectCursor(kArrowCursor);
  ASSERT_TRUE(os::SetCursor(os::kNoCursorHandle));
  ReapplyCursor();
  EXPECT_EQ(os::Headless().ShownCursor(), GetCursorState().currentCursor);
}

}  // namespace
}  // namespace korvel
