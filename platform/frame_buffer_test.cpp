/*
 * Checks frame-buffer rendering against the headless window by comparing exact pixels and
 * geometry. Draw routines are plain function pointers, mostly without an argument, so they leave
 * what they saw in file-level variables; the tests reset those where stale values would matter and
 * read them once the render has returned. Rects are written top, left, bottom, right, half open,
 * while pixel sets and line ends put h before v. Window pixels, the port geometry, the colour
 * state and the shared block are global, so a test sets the origin, clip and flags it needs before
 * it draws.
 */
#include "platform/frame_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/glyph_store.h"
#include "foundation/offscreen_budget.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/device_context.h"
#include "platform/interface_palette.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/raster_target.h"
#include "platform/screen_regions.h"
#include "platform/text_drawing.h"

namespace korvel {
namespace {

constexpr uint32_t kWhiteRgb = 0xFFFFFF;
constexpr uint32_t kBlackRgb = 0x000000;

// Fixes the client area at 400 wide and 300 high; expected rects that are cut at the window's edge
// rest on these numbers. The palette is created first because the routines draw with colour
// indices.
class FrameBufferTest : public testing::Test {
 protected:
  void SetUp() override {
    os::Headless().SetClientSize(400, 300);
    ASSERT_TRUE(CreateInterfacePalette());
  }
  static const os::Surface& Screen() { return os::ClientSurface(); }
  // Collects {h, v} for the pixels that are not white. White drawn on a white window therefore
  // does not show up here, and neither does a wrong colour, so tests that care about colour read
  // single pixels as well.
  static std::set<std::pair<int32_t, int32_t>> ChangedPixels() {
    std::set<std::pair<int32_t, int32_t>> changed;
    const os::Surface& screen = Screen();
    for (int32_t v = 0; v < screen.height; ++v) {
      for (int32_t h = 0; h < screen.width; ++h) {
        if (os::SurfacePixel(screen, h, v) != kWhiteRgb) changed.insert({h, v});
      }
    }
    return changed;
  }
};

// What a routine saw while it ran.
struct Seen {
  int calls = 0;
  PortGeometry port;
  // Size of the whole shared block, which can exceed what the current layout uses because the
  // block never shrinks.
  int32_t blockBytes = 0;
  bool frameBufferMode = false;
};
// Calls add up over renders, so a test that expects an exact count assigns a fresh value first.
Seen seen;

void Record() {
  ++seen.calls;
  // Copied rather than referenced: the buffer flag and geometry hold for the render, and the test
  // looks at them after it has ended.
  seen.port = GetPortGeometry();
  seen.blockBytes = MemHandleSize(GetFrameBufferState().buffer);
  seen.frameBufferMode = InFrameBufferMode();
}

void FillPortBlack() {
  Record();
  SetFillColour(kBlack);
  FillRectWithFillColour(GetPortGeometry().portRect);
}

// Writes the whole buffer, margin included, in red, then the port rect in black.
void FillMarginRedAndPortBlack() {
  Record();
  PortGeometry& port = MutablePortGeometry();
  const PixelRect portRect = port.portRect;
  // Fills are clipped to the port rect, so it is widened to the buffer bounds for the red fill to
  // reach the margin. It must be put back before the black fill and before the routine returns.
  port.portRect = port.buffer.bufferBounds;
  SetFillColour(33);
  FillRectWithFillColour(port.buffer.bufferBounds);
  port.portRect = portRect;
  SetFillColour(kBlack);
  FillRectWithFillColour(portRect);
}

TEST(FrameBufferLayout, Log2CeilIsExactPast16384) {
  // Covers values on and just past a power of two: 16384 gives 14 and 16385 gives 15. The last two
  // need 64-bit input handling near 2^31, and negative input gives 0.
  const std::pair<int64_t, int32_t> cases[] = {
      {-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {33, 6}, {16384, 14}, {16385, 15},
      {1 << 30, 30}, {(int64_t{1} << 31) - 1, 31},
  };
  for (const auto& [n, k] : cases) EXPECT_EQ(Log2Ceil(n), k) << n;
}

// The numbers of the worked example: width 70 rounds up to 128.
TEST_F(FrameBufferTest, TheBufferLiesAroundTheVisibleRectWithItsMargin) {
  seen = Seen{};
  DrawViaOffscreenBuffer(PixelRect{100, 200, 150, 260}, FillMarginRedAndPortBlack);
  ASSERT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.frameBufferMode);
  EXPECT_FALSE(InFrameBufferMode());
  const BufferGeometry& buffer = seen.port.buffer;
  // The margin moves the left edge to 200 - 5 = 195, and the rounded row width puts the right edge
  // at 195 + 128 = 323. Only the width is rounded: rows run from 95 to 155, so the layout takes 60
  // * 128 = 7680 bytes.
  EXPECT_EQ(buffer.bufferRect, (PixelRect{95, 195, 155, 323}));
  EXPECT_EQ(buffer.rowShift, 7);
  EXPECT_EQ(buffer.rowBytes, 128);
  EXPECT_EQ(buffer.depthCode, 3);
  EXPECT_EQ(GetFrameBufferState().recordedBytes, 7680);
  EXPECT_GE(seen.blockBytes, 7680);
  EXPECT_EQ(seen.port.portRect, (PixelRect{100, 200, 150, 260}));
  // Only the visible rect reaches the window, buffer pixel (5, 5) at (200, 100).
  std::set<std::pair<int32_t, int32_t>> expected;
  for (int32_t v = 100; v < 150; ++v) {
    for (int32_t h = 200; h < 260; ++h) expected.insert({h, v});
  }
  // The margin was painted red, so any of it copied to the window would add pixels to this set.
  EXPECT_EQ(ChangedPixels(), expected);
  EXPECT_EQ(os::SurfacePixel(Screen(), 200, 100), kBlackRgb);
}

TEST_F(FrameBufferTest, RowsAreAtLeast32PixelsAndAPowerOfTwo) {
  // Both margins add 10 before rounding. Width 22 gives 32 and shift 5, while 23 gives 33, which
  // needs 64 and shift 6; 118 gives exactly 128, and 119 goes on to 256. Width 1 would fit in 16
  // but takes the minimum of 32.
  const std::pair<int16_t, int16_t> cases[] = {{1, 5}, {22, 5}, {23, 6}, {118, 7}, {119, 8}};
  for (const auto& [width, shift] : cases) {
    seen = Seen{};
    DrawViaOffscreenBuffer(PixelRect{10, 10, 12, static_cast<int16_t>(10 + width)}, Record);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.port.buffer.rowShift, shift) << width;
  }
}

// The origin moves the port onto the window; the clip box and the client area cut the
// visible rect.
TEST_F(FrameBufferTest, TheVisibleRectIsCutByTheClipBoxAndTheClientArea) {
  PortGeometry& port = MutablePortGeometry();
  port.originH = 30;
  port.originV = 20;
  port.clipBox = PixelRect{0, 0, 250, 380};
  seen = Seen{};
  DrawViaOffscreenBuffer(PixelRect{200, 300, 400, 500}, Record);
  ASSERT_EQ(seen.calls, 1);
  // The visible rect is in window coordinates: the origin turns the rect into {220, 330, 420,
  // 530}, and the clip box cuts it at 250 and 380. The port rect is the same area with the origin
  // taken off again.
  EXPECT_EQ(seen.port.buffer.visibleRect, (PixelRect{220, 330, 250, 380}));
  EXPECT_EQ(seen.port.portRect, (PixelRect{200, 300, 230, 350}));
  port.clipBox = kOpenClipBox;
  seen = Seen{};
  DrawViaOffscreenBuffer(PixelRect{250, 350, 400, 500}, Record);
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.port.buffer.visibleRect, (PixelRect{270, 380, 300, 400}));
  seen = Seen{};
  DrawViaOffscreenBuffer(PixelRect{290, 380, 400, 500}, Record);  // wholly off the window
  EXPECT_EQ(seen.calls, 0);
}

// A first render makes sure the block exists, then a byte pattern marks it. The second rect starts
// at row 100, exactly where the clip box ends, so the two share no pixel and neither the routine
// nor the copy may run.
TEST_F(FrameBufferTest, ARectOutsideTheClipBoxLeavesTheBufferUntouched) {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 50, 50}, FillPortBlack);
  const std::span<uint8_t> block = MemHandleBytes(GetFrameBufferState().buffer);
  std::fill(block.begin(), block.end(), uint8_t{0x5A});
  // A copy of the surface, since the reference from Screen() would show later changes and compare
  // equal to itself.
  const os::Surface before = Screen();
  MutablePortGeometry().clipBox = PixelRect{0, 0, 100, 100};
  seen = Seen{};
  DrawViaOffscreenBuffer(PixelRect{100, 0, 140, 40}, FillPortBlack);
  EXPECT_EQ(seen.calls, 0);
  const std::span<uint8_t> after = MemHandleBytes(GetFrameBufferState().buffer);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0x5A; }));
  EXPECT_EQ(Screen().pixels, before.pixels);
}

PixelRect innerSeenDrawRect;
int innerCalls = 0;
os::Surface screenDuringRender;

void InnerRoutine() {
  ++innerCalls;
  innerSeenDrawRect = GetPortGeometry().drawRect;
  SetFillColour(kBlack);
  FillRectWithFillColour(GetPortGeometry().drawRect);
}

// Like every drawing routine it covers its whole port first: the buffer it is handed holds
// whatever an earlier render left there.
void OuterWithNestedRender() {
  Record();
  SetFillColour(kWhite);
  FillRectWithFillColour(GetPortGeometry().portRect);
  DrawViaOffscreenBuffer(PixelRect{15, 15, 20, 25}, InnerRoutine);
  // Copied while the outer render is still running; a copy to the window made by the inner render
  // would be visible in it.
  screenDuringRender = os::ClientSurface();
}

// The inner render draws into the outer buffer at once, with its own draw rect for the
// duration, and copies nothing itself.
TEST_F(FrameBufferTest, ARenderInsideARenderDrawsIntoTheOuterBuffer) {
  innerCalls = 0;
  seen = Seen{};
  DrawViaOffscreenBuffer(PixelRect{10, 10, 30, 40}, OuterWithNestedRender);
  ASSERT_EQ(innerCalls, 1);
  EXPECT_EQ(innerSeenDrawRect, (PixelRect{15, 15, 20, 25}));
  // The inner render has put the outer draw rect back, and the outer render leaves its own in
  // place when it ends.
  EXPECT_EQ(GetPortGeometry().drawRect, (PixelRect{10, 10, 30, 40}));
  EXPECT_EQ(screenDuringRender.pixels, std::vector<uint32_t>(400 * 300, kWhiteRgb));
  std::set<std::pair<int32_t, int32_t>> expected;
  for (int32_t v = 15; v < 20; ++v) {
    for (int32_t h = 15; h < 25; ++h) expected.insert({h, v});
  }
  EXPECT_EQ(ChangedPixels(), expected);
}

// Under an L-shaped clip region with the port moved on the window, the render changes the
// clip region's pixels within the rect, and no others.
TEST_F(FrameBufferTest, ARenderChangesExactlyItsClipRegionsPixels) {
  const ScreenRegion clip = NewEmptyRegion();
  // Rows 20 to 40 span columns 10 to 100, and rows 40 to 120 span columns 10 to 30. The clip box
  // covers both, so a copy cut to the box alone would also change the empty corner.
  const os::RegionRect parts[] = {{20, 10, 40, 100}, {40, 10, 120, 30}};
  SetRegionPixels(clip, os::Region::FromRects(parts));
  SetClipRegion(clip);
  EXPECT_EQ(GetPortGeometry().clipBox, (PixelRect{20, 10, 120, 100}));
  PortGeometry& port = MutablePortGeometry();
  port.originH = 5;
  port.originV = 7;
  DrawViaOffscreenBuffer(PixelRect{0, 0, 90, 60}, FillPortBlack);  // window {7, 5, 97, 65}
  const os::Region expected =
      os::IntersectRegions(os::Region::FromRects(parts), os::Region::FromRect({7, 5, 97, 65}));
  std::set<std::pair<int32_t, int32_t>> expectedPixels;
  // Region rects are in window coordinates, like the changed pixels, so the port's origin is not
  // applied again here.
  for (const os::RegionRect& rect : expected.Rects()) {
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      for (int32_t h = rect.left; h < rect.right; ++h) expectedPixels.insert({h, v});
    }
  }
  EXPECT_EQ(ChangedPixels(), expectedPixels);
  DeleteSystemObject(clip);
}

// What lies in the buffer outside the port rect after drawing far off in every way.
std::vector<uint8_t> bytesOutsidePort;
// Draws with coordinates at both ends of the 16-bit range, where adding a width or taking a
// difference would wrap in 16 bits. The bytes outside the port rect are gathered before the render
// ends, while the buffer layout is still the one drawn into.
void DrawFarOutside() {
  const PortGeometry& port = GetPortGeometry();
  SetFillColour(kBlack);
  FillRectWithFillColour(PixelRect{-32768, -32768, 32767, 32767});
  for (int16_t far : {int16_t{-32768}, int16_t{32767}}) {
    DrawLineSegment(far, far, 32767, -32768);
    DrawLineSegment(far, 0, 0, far);
    FrameRectWithFillColour(PixelRect{far, far, 32767, 32767});
    DrawGlyph(CharGlyphAddress('W'), far, far);
    // The run starts 767 pixels short of the end of the range, so its 200 glyphs pass it once they
    // average four pixels or more.
    PaintGlyphRun(std::vector<uint8_t>(200, 'W'), 32000, 40);
  }
  RasterTarget target;
  ASSERT_TRUE(CurrentBufferTarget(&target));
  const std::span<uint8_t> block = MemHandleBytes(port.buffer.buffer);
  bytesOutsidePort.clear();
  for (size_t i = 0; i < block.size(); ++i) {
    // One byte is one pixel here, so the shift gives the row and the low bits the column. For the
    // 40-pixel-wide rect the rows are 64 bytes: offset 325 is row 5, column 5, the first pixel
    // inside the margin. Bytes past the layout map to rows below the port rect and are therefore
    // checked too.
    const auto row = static_cast<int32_t>(i >> port.buffer.rowShift);
    const auto column = static_cast<int32_t>(i & ((size_t{1} << port.buffer.rowShift) - 1));
    const int32_t h = target.boundsLeft + column;
    const int32_t v = target.boundsTop + row;
    const PixelRect& p = port.portRect;
    if (h < p.left || h >= p.right || v < p.top || v >= p.bottom) {
      bytesOutsidePort.push_back(block[i]);
    }
  }
}

TEST_F(FrameBufferTest, DrawingFarOutsideWritesNothingOutsideThePortRect) {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 200, 300}, FillPortBlack);  // grows the block
  const std::span<uint8_t> block = MemHandleBytes(GetFrameBufferState().buffer);
  // The pattern must be written after the larger render. The small one then fits in the block as
  // it stands, so the bytes are not replaced by a grown block.
  std::fill(block.begin(), block.end(), uint8_t{0xA7});
  DrawViaOffscreenBuffer(PixelRect{40, 50, 60, 90}, DrawFarOutside);
  // all_of is true for an empty range, so without this check a routine that never ran would pass.
  ASSERT_FALSE(bytesOutsidePort.empty());
  EXPECT_TRUE(std::all_of(bytesOutsidePort.begin(), bytesOutsidePort.end(),
                          [](uint8_t b) { return b == 0xA7; }));
}

// A render whose rows would pass 16384 pixels draws nothing.
TEST_F(FrameBufferTest, ARenderWiderThanTheBufferRowsDrawsNothing) {
  os::Headless().SetClientSize(16400, 2);
  seen = Seen{};
  // 16375 plus the margins is 16385, one pixel over the limit; 16374 gives 16384 and still draws.
  // The window is made wider than both so that the client area does not cut the rect first.
  DrawViaOffscreenBuffer(PixelRect{0, 0, 2, 16375}, Record);
  EXPECT_EQ(seen.calls, 0);
  DrawViaOffscreenBuffer(PixelRect{0, 0, 2, 16374}, Record);
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.port.buffer.rowShift, 14);
}

// Counts through the argument pointer, which shows that the argument reaches the routine
// unchanged.
void CallRecord(void* calls) {
  ++*static_cast<int*>(calls);
  Record();
}

TEST_F(FrameBufferTest, ClippedCallsOutsideTheBufferClipTheDeviceForTheirDuration) {
  const ScreenRegion clip = NewEmptyRegion();
  SetRegionToRect(clip, PixelRect{0, 0, 50, 50});
  SetClipRegion(clip);
  MutablePortGeometry().originH = 10;
  int calls = 0;
  CallClippedToRect(PixelRect{30, 30, 100, 100}, &calls, CallRecord);
  EXPECT_EQ(calls, 1);
  // With the origin the rect becomes {30, 40, 100, 110} on the window, and the clip region cuts it
  // at 50 both ways. Afterwards both the port's clip box and the device clip must be back to the
  // whole region.
  EXPECT_EQ(seen.port.clipBox, (PixelRect{30, 40, 50, 50}));
  EXPECT_EQ(GetPortGeometry().clipBox, (PixelRect{0, 0, 50, 50}));
  ASSERT_NE(DeviceClip(), nullptr);
  EXPECT_EQ(*DeviceClip(), os::Region::FromRect({0, 0, 50, 50}));
  CallClippedToRect(PixelRect{60, 0, 70, 10}, &calls, CallRecord);  // nothing in common
  EXPECT_EQ(calls, 1);
  // In frame-buffer mode the routine simply runs.
  MutablePortGeometry().frameBufferFlag = true;
  // The same rect that was skipped just before: here the lack of overlap with the clip no longer
  // stops the call.
  CallClippedToRect(PixelRect{60, 0, 70, 10}, &calls, CallRecord);
  MutablePortGeometry().frameBufferFlag = false;
  EXPECT_EQ(calls, 2);
  DeleteSystemObject(clip);
}

TEST_F(FrameBufferTest, FillsAndFramesThroughTheirOwnBuffers) {
  SetFillColour(33);  // red
  FrameRectViaOffscreen(PixelRect{10, 10, 14, 16});
  FillWithBackground(PixelRect{11, 11, 13, 15});
  EXPECT_EQ(GetGraphicsState().fillColour, 33);
  FillRectViaOffscreen(PixelRect{20, 20, 22, 22});
  const uint32_t red = ColourTableRgb(ColourTablePosition(33));
  EXPECT_EQ(os::SurfacePixel(Screen(), 10, 10), red);
  EXPECT_EQ(os::SurfacePixel(Screen(), 15, 13), red);
  EXPECT_EQ(os::SurfacePixel(Screen(), 11, 11), kWhiteRgb);
  EXPECT_EQ(os::SurfacePixel(Screen(), 21, 21), red);
  // The frame of a 4 by 6 rect has 24 - 8 = 16 border pixels, and the 2 by 2 fill adds 4.
  EXPECT_EQ(ChangedPixels().size(), 16u + 4u);
  // Inside a render they do nothing.
  MutablePortGeometry().frameBufferFlag = true;
  FillRectViaOffscreen(PixelRect{30, 30, 40, 40});
  MutablePortGeometry().frameBufferFlag = false;
  EXPECT_EQ(ChangedPixels().size(), 20u);
}

// A fill goes straight to the window: it must leave every pixel, and the port and colour
// state after it, as a render of its own that fills its port rect does. On the screens of
// 32, 4 and 1 bits, in colours that each maps differently, through a clip of three rects,
// with the port's origin off the window's and rects that leave the window.
void FillPortInFillColour() { FillRectWithFillColour(GetPortGeometry().portRect); }

TEST_F(FrameBufferTest, AFillLeavesTheWindowAndThePortAsARenderOfItsOwnDoes) {
  const std::vector<uint32_t> kTwo = {0x000000, 0xFFFFFF};
  const std::vector<uint32_t> kSixteen = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  struct ScreenFormat {
    int32_t bits;
    const std::vector<uint32_t>* palette;
    int16_t bufferDepth;
  };
  // The 32-bit screen has no palette and keeps the format already set, so it must come first: the
  // loop does not set it back. The buffer depth is a code, the power of two of the bits, so 3, 2
  // and 0 stand for 8, 4 and 1 bits.
  const ScreenFormat screens[] = {{32, nullptr, 3}, {4, &kSixteen, 2}, {1, &kTwo, 0}};
  const os::RegionRect parts[] = {{0, 0, 40, 400}, {60, 30, 200, 90}, {60, 120, 200, 350}};
  // In window coordinates the rects are shifted by 3 columns and -4 rows. The third spans the gap
  // between the two lower clip rects, and the fourth lands at row 286, below the clip, so both
  // ways of filling must also agree when nothing is visible.
  const PixelRect rects[] = {{-9, -9, 300, 2}, {20, 10, 21, 200}, {50, 50, 130, 140},
                             {290, 380, 330, 430}, {45, 95, 190, 125}};
  const ColourIndex colours[] = {kBlack, kWhite, 33, 22, 73, 90};
  const ScreenRegion clip = NewEmptyRegion();
  SetRegionPixels(clip, os::Region::FromRects(parts));
  for (const ScreenFormat& screen : screens) {
    if (screen.palette != nullptr) {
      os::Headless().SetScreenFormat(screen.bits, *screen.palette);
      BuildSystemPaletteMap();
      MutableGraphicsState().screenBufferDepth = screen.bufferDepth;
    }
    for (const ColourIndex colour : colours) {
      for (const PixelRect& rect : rects) {
        SCOPED_TRACE(testing::Message() << "bits " << screen.bits << " colour " << colour
                                        << " rect " << rect.top << "," << rect.left);
        SetFillColour(colour);
        // Both passes start from a fresh port, so state left by the first cannot make the second
        // look right. The clip and origin have to be set again after it.
        MutablePortGeometry() = PortGeometry{};
        SetClipRegion(clip);
        MutablePortGeometry().originH = 3;
        MutablePortGeometry().originV = -4;
        // The ground is not white, so that a fill with white can change pixels and be compared.
        os::FillSurfaceRect(os::ClientSurface(), 0, 0, 300, 400, 0x123456);
        DrawViaOffscreenBuffer(rect, FillPortInFillColour);
        const std::vector<uint32_t> rendered = Screen().pixels;
        const PortGeometry renderedPort = GetPortGeometry();
        const GraphicsState renderedColours = GetGraphicsState();
        os::FillSurfaceRect(os::ClientSurface(), 0, 0, 300, 400, 0x123456);
        MutablePortGeometry() = PortGeometry{};
        SetClipRegion(clip);
        MutablePortGeometry().originH = 3;
        MutablePortGeometry().originV = -4;
        if (colour == kWhite) {
          // The background fill sets white itself and gives the fill colour back.
          SetFillColour(kBlack);
          FillWithBackground(rect);
          EXPECT_EQ(GetGraphicsState().fillColour, kBlack);
          // The render pass ended with white as the fill colour, so white is set again before the
          // cached fill values are compared.
          SetFillColour(kWhite);
        } else {
          FillRectViaOffscreen(rect);
        }
        EXPECT_EQ(Screen().pixels, rendered);
        const PortGeometry& port = GetPortGeometry();
        // A fill that bypasses the buffer still has to work out the layout, because the port is
        // expected to hold the same rects as after a render.
        EXPECT_EQ(port.portRect, renderedPort.portRect);
        EXPECT_EQ(port.drawRect, renderedPort.drawRect);
        EXPECT_EQ(port.buffer.visibleRect, renderedPort.buffer.visibleRect);
        EXPECT_EQ(port.buffer.bufferRect, renderedPort.buffer.bufferRect);
        EXPECT_EQ(port.buffer.bufferBounds, renderedPort.buffer.bufferBounds);
        EXPECT_EQ(port.buffer.depthCode, renderedPort.buffer.depthCode);
        EXPECT_EQ(port.frameBufferFlag, renderedPort.frameBufferFlag);
        EXPECT_EQ(GetGraphicsState().cachedFillIndex, renderedColours.cachedFillIndex);
        EXPECT_EQ(GetGraphicsState().cachedFillPixel, renderedColours.cachedFillPixel);
        EXPECT_EQ(GetGraphicsState().pixelTable, renderedColours.pixelTable);
      }
    }
  }
  DeleteSystemObject(clip);
}

// Bands.

std::set<std::pair<int32_t, int32_t>> bandPixels;

// Draws the whole line in each band and collects what the band shows. Reading only inside the clip
// bounds keeps margin pixels out of the set, and a pixel value of 1 can only be black under the
// test's table.
void DrawLineInBand() {
  RasterTarget target;
  SetFillColour(kBlack);
  DrawLineSegment(-3, 1, 25, 97);
  ASSERT_TRUE(CurrentRasterTarget(&target));
  for (int32_t v = target.clipTop; v < target.clipBottom; ++v) {
    for (int32_t h = target.clipLeft; h < target.clipRight; ++h) {
      if (ReadPixel(target, h, v) == 1) bandPixels.insert({h, v});
    }
  }
}

TEST_F(FrameBufferTest, ATallTargetIsDrawnInBandsCutToItsBottom) {
  // A quarter of the budget is 1280 bytes, 40 rows of 32; the margins take 10, which leaves bands
  // of 30 rows.
  SetOffscreenBudget(4 * 32 * 40);  // a quarter holds 40 rows of 32 bytes
  PortGeometry& port = MutablePortGeometry();
  port.buffer.targetRect = PixelRect{0, 0, 100, 16};
  MemHandle identity = kNoMemHandle;
  ASSERT_TRUE(AllocMemHandle(kColourIndexCount, &identity));
  // Despite its name the table gives 1 for black and 0 for the other colours, so the cleared block
  // and drawn black are easy to tell apart.
  for (int32_t i = 0; i < kColourIndexCount; ++i) SetMemHandleByte(identity, i, i == kBlack);
  MutableGraphicsState().pixelTable = identity;
  ASSERT_TRUE(SetUpBandBuffer(8));
  EXPECT_EQ(port.buffer.rowBytes, 32);
  EXPECT_EQ(port.buffer.bandRect, (PixelRect{0, 0, 30, 16}));
  // The left edge, 0 - 5, is rounded down to a multiple of 4 pixels, which is 32 bits at this
  // depth, and gives -8.
  EXPECT_EQ(port.buffer.bufferRect, (PixelRect{-5, -8, 35, 24}));
  // Set by hand to put the port in the state of a print run; with the buffer flag on, the render
  // call draws into the band instead of setting up a buffer of its own.
  port.frameBufferFlag = true;
  port.printingFlag = true;
  std::vector<PixelRect> bandRects;
  bandPixels.clear();
  do {
    std::span<uint8_t> block = MemHandleBytes(port.buffer.buffer);
    // The bands share one block, so pixels of the previous band would be collected again at new
    // rows if it were not cleared.
    std::fill(block.begin(), block.end(), uint8_t{0});
    bandRects.push_back(port.buffer.bandRect);
    DrawViaOffscreenBuffer(port.drawRect, DrawLineInBand);  // draws straight into the band
  } while (NextBand());
  port.frameBufferFlag = false;
  port.printingFlag = false;
  ForgetBufferSize();
  EXPECT_EQ(bandRects, (std::vector<PixelRect>{
                           {0, 0, 30, 16}, {30, 0, 60, 16}, {60, 0, 90, 16}, {90, 0, 100, 16}}));
  EXPECT_EQ(GetPortGeometry().portRect, (PixelRect{90, 0, 100, 16}));
  // The line's pixels inside the target, as one render would have drawn them.
  std::set<std::pair<int32_t, int32_t>> whole;
  {
    // Walks the uncut line independently: 96 rows down, 28 columns across. The error goes from 48
    // to 20 at row 1 and to -8 at row 2, after which h steps to -2 and the error becomes 68 + 20 =
    // 88. Bands that restarted the error at their top would give other columns.
    const int32_t M = 96;
    const int32_t m = 28;
    int32_t error = M / 2;
    int32_t h = -3;
    for (int32_t v = 1; v <= 97; ++v) {
      error -= m;
      if (h >= 0 && h < 16) whole.insert({h, v});
      if (error < 1) {
        ++h;
        error += M;
      }
    }
  }
  EXPECT_EQ(bandPixels, whole);
  FreeMemHandle(identity);
}

TEST_F(FrameBufferTest, BandsTakeAtLeast16RowsAndAWordAlignedLeft) {
  // A quarter of 64 bytes holds no useful band, so the minimum of 16 rows applies, and 10 of them
  // go to the margins.
  SetOffscreenBudget(64);
  PortGeometry& port = MutablePortGeometry();
  port.buffer.targetRect = PixelRect{0, 7, 100, 20};
  ASSERT_TRUE(SetUpBandBuffer(1));
  EXPECT_EQ(port.buffer.bufferRect.left, 0);  // 2 rounded down to 32 pixels
  EXPECT_EQ(port.buffer.bandRect, (PixelRect{0, 7, 6, 20}));  // 16 rows less the margins
  port.buffer.targetRect = PixelRect{0, -3, 100, 20};
  ASSERT_TRUE(SetUpBandBuffer(4));
  EXPECT_EQ(port.buffer.bufferRect.left, -8);
  EXPECT_EQ(port.buffer.depthCode, 2);
  // 16380 plus the margins is 16390, over the row limit, so set-up fails instead of cutting the
  // band's width.
  port.buffer.targetRect = PixelRect{0, 0, 10, 16380};
  EXPECT_FALSE(SetUpBandBuffer(8)) << "rows past 16384 pixels";
  EXPECT_FALSE(SetUpBandBuffer(64));
}

// Near the end of the range the bands pin instead of wrapping, and the walk ends.
TEST_F(FrameBufferTest, BandsNearTheEndOfTheRangeEnd) {
  SetOffscreenBudget(64);
  PortGeometry& port = MutablePortGeometry();
  port.buffer.targetRect = PixelRect{32700, 0, 32767, 10};
  ASSERT_TRUE(SetUpBandBuffer(8));
  // Starts at 1 because the set-up already provides the first band. The limit of 100 turns a walk
  // that never ends into a failed count.
  int count = 1;
  while (NextBand() && count < 100) ++count;
  // Eleven bands cover 66 rows and the twelfth holds the single row 32766. Its lower margin would
  // reach 32772, past the 16-bit range.
  EXPECT_EQ(count, 12);  // 67 rows in bands of 6
  EXPECT_EQ(port.buffer.bandRect.bottom, 32767);
}

// Bitmaps.

void DrawBitmapContent(void* colour) {
  SetFillColour(*static_cast<ColourIndex*>(colour));
  FillRectWithFillColour(PixelRect{12, 22, 20, 30});
  SetFillColour(kBlack);
  DrawLineSegment(20, 10, 59, 10);
}

TEST_F(FrameBufferTest, ABitmapRenderGivesColourTablePositions) {
  // An origin other than zero shows that the bitmap render ignores it while drawing and gives it
  // back afterwards.
  MutablePortGeometry().originH = 3;
  ColourIndex yellow = 22;
  IndexedBitmap bitmap;
  ASSERT_TRUE(RenderToBitmap(PixelRect{10, 20, 40, 60}, &yellow, DrawBitmapContent, &bitmap));
  EXPECT_EQ(bitmap.width, 40);
  EXPECT_EQ(bitmap.height, 30);
  EXPECT_EQ(bitmap.rowBytes, 40);
  ASSERT_EQ(bitmap.colours.size(), 92u);
  EXPECT_EQ(bitmap.colours[0], kWhiteRgb);
  // Takes port coordinates and subtracts the rect's left and top. The row size of 40 is fixed, so
  // it fits the first bitmap only, not the narrower one rendered below.
  auto at = [&](int32_t h, int32_t v) {
    return bitmap.pixels[static_cast<size_t>(v - 10) * 40 + static_cast<size_t>(h - 20)];
  };
  EXPECT_EQ(at(22, 12), 6);  // yellow's position
  EXPECT_EQ(at(29, 19), 6);
  EXPECT_EQ(at(30, 19), 0);  // white where nothing was drawn
  EXPECT_EQ(at(20, 10), 1);  // black's position
  EXPECT_EQ(at(59, 10), 1);
  EXPECT_EQ(at(21, 11), 0);
  EXPECT_EQ(ChangedPixels().size(), 0u) << "the window is not drawn on";
  EXPECT_EQ(GetPortGeometry().originH, 3);
  EXPECT_EQ(GetPortGeometry().clipBox, kOpenClipBox);
  // Odd widths pad their rows.
  ASSERT_TRUE(RenderToBitmap(PixelRect{0, 0, 3, 5}, &yellow, DrawBitmapContent, &bitmap));
  EXPECT_EQ(bitmap.rowBytes, 8);
  EXPECT_EQ(bitmap.pixels.size(), 24u);
  EXPECT_FALSE(ErrorPending());
  // A rect without rows cannot become a bitmap: the call returns false and records a system error
  // with the unknown number.
  EXPECT_FALSE(RenderToBitmap(PixelRect{0, 0, 0, 5}, &yellow, DrawBitmapContent, &bitmap));
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, kUnknownSystemErrorNumber);
}

IndexedBitmap nestedBitmap;
int32_t sharedBlockBytesInside = 0;
PortGeometry portAfterNested;
// Draws red, renders a much larger bitmap, then draws black. The block size is taken before the
// bitmap render, and the last fill reaches the window only if the outer port and buffer were
// properly restored.
void OuterWithBitmapRender() {
  SetFillColour(33);
  FillRectWithFillColour(PixelRect{0, 0, 10, 10});
  sharedBlockBytesInside = MemHandleSize(GetFrameBufferState().buffer);
  ColourIndex green = 11;
  const PortGeometry before = GetPortGeometry();
  ASSERT_TRUE(RenderToBitmap(PixelRect{0, 0, 200, 300}, &green, DrawBitmapContent,
                             &nestedBitmap));
  portAfterNested = GetPortGeometry();
  EXPECT_EQ(portAfterNested.buffer.bufferBounds, before.buffer.bufferBounds);
  EXPECT_EQ(portAfterNested.portRect, before.portRect);
  EXPECT_TRUE(portAfterNested.frameBufferFlag);
  SetFillColour(kBlack);
  FillRectWithFillColour(PixelRect{5, 5, 10, 10});
}

// A bitmap rendered inside a render takes a block of its own: the outer buffer neither
// grows under the outer render nor loses what it holds.
TEST_F(FrameBufferTest, ABitmapRenderInsideARenderKeepsTheOuterBuffer) {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 10, 10}, OuterWithBitmapRender);
  EXPECT_EQ(MemHandleSize(GetFrameBufferState().buffer), sharedBlockBytesInside);
  const uint32_t red = ColourTableRgb(ColourTablePosition(33));
  // Red was drawn before the bitmap render and black after it, so these two pixels show that the
  // outer buffer kept its content and still took drawing.
  EXPECT_EQ(os::SurfacePixel(Screen(), 2, 2), red);
  EXPECT_EQ(os::SurfacePixel(Screen(), 7, 7), kBlackRgb);
  // The bitmap's rect starts at 0, 0, so row 12, column 22 is the first pixel of the green rect.
  EXPECT_EQ(nestedBitmap.pixels[12 * static_cast<size_t>(nestedBitmap.rowBytes) + 22],
            ColourTablePosition(11));
}

}  // namespace
}  // namespace korvel
