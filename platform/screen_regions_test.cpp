/*
 * Checks the region handles and operations, then the drawing, clipping, scrolling and painting
 * built on them, by reading pixels back from the headless client surface. Rects are written top,
 * left, bottom, right, while points and surface pixels take the horizontal coordinate first.
 * Errors stay recorded until ClearError, so the tests clear them between steps to see what the
 * later calls post.
 */
#include "platform/screen_regions.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/device_context.h"
#include "platform/event_pump.h"
#include "platform/main_window.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"

namespace korvel {
namespace {

bool PostedTheGenericError() {
  return GetErrorState().errorCode == kSystemError &&
         GetErrorState().systemErrorNumber == kUnknownSystemErrorNumber;
}

// The first delete is silent and the second one posts, which shows that a deleted handle is
// recognised and not deleted again.
TEST(ScreenRegions, HandlesAreLiveUntilDeleted) {
  const ScreenRegion a = NewEmptyRegion();
  const ScreenRegion b = NewEmptyRegion();
  EXPECT_NE(a, kNoRegion);
  EXPECT_NE(a, b);
  EXPECT_TRUE(RegionIsEmpty(a));
  DeleteSystemObject(a);
  EXPECT_FALSE(IsLiveRegion(a));
  EXPECT_FALSE(ErrorPending());
  // This may take the very slot that was just freed; the raised generation still makes the handle
  // differ.
  const ScreenRegion c = NewEmptyRegion();
  EXPECT_NE(c, a) << "a deleted handle is not given out again at once";
  DeleteSystemObject(a);
  EXPECT_TRUE(PostedTheGenericError());
}

// A dead handle anywhere in a call posts the generic error and changes nothing.
TEST(ScreenRegions, ADeadHandleChangesNothing) {
  const ScreenRegion kept = NewEmptyRegion();
  SetRegionToRect(kept, PixelRect{0, 0, 10, 10});
  const ScreenRegion dead = NewEmptyRegion();
  DeleteSystemObject(dead);
  // A copy, not the pointer: comparing the region with itself later would prove nothing.
  const os::Region before = *RegionPixels(kept);
  // The destination is also an operand, so a write made before all the handles were checked would
  // show up in it.
  UnionRegions(kept, dead, kept);
  EXPECT_TRUE(PostedTheGenericError());
  ClearError();
  IntersectRegions(dead, kept, kept);
  CopyRegion(dead, kept);
  SetClipRegion(dead);
  EXPECT_EQ(*RegionPixels(kept), before);
  EXPECT_EQ(GetPortGeometry().clipBox, kOpenClipBox);
  EXPECT_EQ(DeviceClip(), nullptr);
  EXPECT_TRUE(PostedTheGenericError());
  ClearError();
  EXPECT_FALSE(RegionContainsPoint(PackPoint(1, 1), dead));
  EXPECT_FALSE(RegionIsEmpty(dead));
  EXPECT_TRUE(PostedTheGenericError());
}

// Both rects cover rows 0 to 10; a spans columns 0 to 20 and b columns 10 to 30, so they overlap
// in columns 10 to 20.
TEST(ScreenRegions, CombinationsAndTests) {
  const ScreenRegion a = NewEmptyRegion();
  const ScreenRegion b = NewEmptyRegion();
  const ScreenRegion result = NewEmptyRegion();
  SetRegionToRect(a, PixelRect{0, 0, 10, 20});
  SetRegionToRect(b, PixelRect{0, 10, 10, 30});
  EXPECT_TRUE(RegionEqualsRect(PixelRect{0, 0, 10, 20}, a));
  UnionRegions(a, b, result);
  EXPECT_TRUE(RegionEqualsRect(PixelRect{0, 0, 10, 30}, result));
  XorRegions(a, b, result);
  // Two rects whose bounding box is the rect are not the rect.
  EXPECT_FALSE(RegionEqualsRect(PixelRect{0, 0, 10, 30}, result));
  PixelRect box;
  ASSERT_TRUE(GetRegionBox(result, &box));
  EXPECT_EQ(box, (PixelRect{0, 0, 10, 30}));
  // Column 15 lies in the overlap, which xor removes; column 25 lies in b alone and stays.
  EXPECT_FALSE(RegionContainsPoint(PackPoint(15, 5), result));
  EXPECT_TRUE(RegionContainsPoint(PackPoint(25, 5), result));
  SubtractRegion(a, b, result);
  EXPECT_TRUE(RegionEqualsRect(PixelRect{0, 0, 10, 10}, result));
  IntersectRegions(a, b, result);
  // The intersection is {0, 10, 10, 20}; moved by -10 across and 5 down it becomes {5, 0, 15, 10}.
  OffsetRegion(result, -10, 5);
  EXPECT_TRUE(RegionEqualsRect(PixelRect{5, 0, 15, 10}, result));
  CopyRegion(a, result);
  EXPECT_TRUE(RegionEqualsRect(PixelRect{0, 0, 10, 20}, result));
  MakeRegionEmpty(result);
  EXPECT_TRUE(RegionIsEmpty(result));
  // An empty region is not one rect, so it does not equal even an empty rect.
  EXPECT_FALSE(RegionEqualsRect(PixelRect{0, 0, 0, 0}, result));
  SetRegionToRect(result, PixelRect{5, 5, 5, 9});  // an empty rect
  EXPECT_TRUE(RegionIsEmpty(result));
  EXPECT_FALSE(ErrorPending());
}

// The clip box is the region's bounding box; fills and outlines keep to the clip.
TEST(ScreenRegions, TheClipRegionBoundsWhatIsDrawnOnTheWindow) {
  ASSERT_TRUE(os::CreateMainWindow(os::MainWindowRequest{}));
  os::Headless().SetClientSize(12, 8);
  const ScreenRegion clip = NewEmptyRegion();
  // A frame of 6 rows by 10 columns with a hole of 2 rows by 4 columns, so that the clip differs
  // from its own bounding box.
  SetRegionPixels(clip, os::SubtractRegion(os::Region::FromRect({1, 1, 7, 11}),
                                           os::Region::FromRect({3, 4, 5, 8})));
  const ScreenRegion saved = NewEmptyRegion();
  EXPECT_FALSE(GetClipRegion(saved)) << "none selected yet";
  SetClipRegion(clip);
  EXPECT_EQ(GetPortGeometry().clipBox, (PixelRect{1, 1, 7, 11}));
  ASSERT_TRUE(GetClipRegion(saved));
  EXPECT_EQ(*RegionPixels(saved), *RegionPixels(clip));
  const ScreenRegion all = NewEmptyRegion();
  SetRegionToClientArea(all);
  EXPECT_TRUE(RegionEqualsRect(PixelRect{0, 0, 8, 12}, all));
  FillRegionGrey(all);
  const os::Surface& surface = os::ClientSurface();
  int grey = 0;
  for (uint32_t pixel : surface.pixels) grey += pixel == os::kStockGrey;
  // The region filled has 96 pixels, but only the clip's 60 less the hole's 8 turn grey, which is
  // 52.
  EXPECT_EQ(grey, 6 * 10 - 2 * 4);
  EXPECT_EQ(os::SurfacePixel(surface, 5, 3), 0xFFFFFFu) << "the hole";
  const ScreenRegion square = NewEmptyRegion();
  SetRegionToRect(square, PixelRect{1, 1, 7, 11});
  InvertRegionOutline(square);
  // The square's edge runs through row 1 and column 1, so this pixel was filled grey first and
  // then inverted.
  EXPECT_EQ(os::SurfacePixel(surface, 1, 1), 0x7F7F7Fu) << "grey inverted on the clip's corner";
  EXPECT_EQ(os::SurfacePixel(surface, 2, 2), os::kStockGrey) << "inside the outline";
  EXPECT_EQ(os::SurfacePixel(surface, 0, 0), 0xFFFFFFu);
}

TEST(ScreenRegions, ScrollingTakesTheRectInPortCoordinates) {
  os::Headless().SetClientSize(6, 3);
  os::Surface& surface = os::ClientSurface();
  os::SetSurfacePixel(surface, 3, 1, 0x123456);
  MutablePortGeometry().originH = 2;
  EXPECT_TRUE(ScrollRectInPort(PixelRect{0, 0, 3, 4}, -1, 1));  // window {0, 2, 3, 6}
  // The pixel at column 3, row 1 moves one left and one down. Its old place takes the white pixel
  // from column 4, row 0.
  EXPECT_EQ(os::SurfacePixel(surface, 2, 2), 0x123456u);
  EXPECT_EQ(os::SurfacePixel(surface, 3, 1), 0xFFFFFFu);
}

// A paint request fills its area grey at once and joins the pending update region, which
// the dispatch level deletes; the device's clip comes back as it was, none included.
TEST(ScreenRegions, PaintingFillsGreyAndCollectsThePendingRegion) {
  ASSERT_TRUE(os::CreateMainWindow(os::MainWindowRequest{}));
  os::Headless().SetClientSize(40, 30);
  PaintMainWindow(os::EventRect{2, 3, 5, 8});
  PaintMainWindow(os::EventRect{4, 6, 10, 12});
  // The pending region keeps this rect whole, while the grey can only reach the window's last
  // pixel, column 39, row 29.
  PaintMainWindow(os::EventRect{20, 30, 40, 60});  // partly off the window
  EXPECT_EQ(DeviceClip(), nullptr);
  const ScreenRegion pending = GetShellState().pendingUpdateRegion;
  const os::RegionRect parts[] = {{2, 3, 5, 8}, {4, 6, 10, 12}, {20, 30, 40, 60}};
  EXPECT_EQ(*RegionPixels(pending), os::Region::FromRects(parts));
  const os::Surface& surface = os::ClientSurface();
  EXPECT_EQ(os::SurfacePixel(surface, 3, 2), os::kStockGrey);
  EXPECT_EQ(os::SurfacePixel(surface, 11, 9), os::kStockGrey);
  EXPECT_EQ(os::SurfacePixel(surface, 39, 29), os::kStockGrey);
  // Column 8 is just past the first rect's exclusive right edge, and row 2 is above the second
  // rect.
  EXPECT_EQ(os::SurfacePixel(surface, 8, 2), 0xFFFFFFu);
  EXPECT_TRUE(TaskIsPending(22));
  // Counted before the dispatch, so that the drop by one afterwards shows the pending region gone
  // and no other left behind.
  const size_t live = GetScreenRegionTable().regions.size();
  DispatchWindowMessage();
  EXPECT_EQ(GetShellState().pendingUpdateRegion, kNoRegion);
  EXPECT_FALSE(IsLiveRegion(pending));
  EXPECT_EQ(GetScreenRegionTable().regions.size(), live - 1);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
