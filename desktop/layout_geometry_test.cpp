// Layout geometry: the rectangles of an item, the extent in whole pages and its saturation,
// and the scroll ranges. Expected rectangles are worked out by hand from the item's fields.

#include "desktop/layout_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/print_setup.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// Takes left before top, whereas PixelRect lists top before left. Fields not set here keep their
// defaults, so the item starts unselected.
LayoutItem ItemAt(int16_t kind, int16_t left, int16_t top, int16_t width, int16_t height) {
  LayoutItem item;
  item.kind = kind;
  item.left = left;
  item.top = top;
  item.width = width;
  item.height = height;
  return item;
}

TEST(LayoutGeometry, RectanglesOfAnItemFollowTheScrollAndTheCaptionBand) {
  LayoutState state;
  state.scrollH = 30;
  state.scrollV = 100;
  const LayoutItem picture = ItemAt(kPictureItem, 50, 140, 60, 20);
  const LayoutItem window = ItemAt(kWindowPictureItem, 50, 140, 60, 20);
  // view {140 - 100, 50 - 30, 40 + 20, 20 + 60}
  EXPECT_EQ(ItemViewRect(picture, state), (PixelRect{40, 20, 60, 80}));
  EXPECT_EQ(ItemFrameRect(picture, state), (PixelRect{40, 20, 60, 80}));
  // Only the top differs from the plain picture: 40 - 16 = 24.
  EXPECT_EQ(ItemFrameRect(window, state), (PixelRect{24, 20, 60, 80}));
  EXPECT_EQ(ItemPopupBox(picture, state), PixelRect{});
  // From the view, not the frame: 40 - 18, 20 - 4, 40 - 6, 20 + 8.
  EXPECT_EQ(ItemPopupBox(window, state), (PixelRect{22, 16, 34, 28}));
  // From the frame, whose top is 24: 24 - 18, 20 - 18, 60 + 6, 80 + 6.
  EXPECT_EQ(ItemInvalidRect(window, state), (PixelRect{6, 2, 66, 86}));

  const PixelRect view{40, 20, 60, 80};
  struct Case {
    int32_t handle;
    bool enlarged;
    PixelRect rect;
  };
  // Enlarging moves only the bottom and right edges, 62 to 63 and 82 to 83 for handle 4. A handle
  // number outside 1 to 4 gives an empty rectangle.
  const Case cases[] = {
      {1, false, {38, 18, 43, 23}}, {2, false, {57, 18, 62, 23}},
      {3, false, {38, 77, 43, 82}}, {4, false, {57, 77, 62, 82}},
      {4, true, {57, 77, 63, 83}},  {5, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemHandleRect(view, c.handle, c.enlarged), c.rect) << c.handle << c.enlarged;
  }
}

TEST(LayoutGeometry, HandlesAreFoundWithTheOppositeCornerAsAnchor) {
  LayoutState state;
  const LayoutItem item = ItemAt(kTextItem, 20, 40, 60, 20);  // view {40, 20, 60, 80}
  const PixelRect update{0, 0, 200, 200};
  struct Case {
    int32_t h, v;
    bool found;
    int32_t handle, anchorH, anchorV;
  };
  // Handle 1's enlarged square runs from 18 up to but not including 24 across, and from 38 up to
  // 44 down, so (23, 43) is its last pixel and (24, 43) misses. The view's corners give the
  // anchors: handle 1 is held against right 80 and bottom 60.
  const Case cases[] = {
      {18, 38, true, 1, 80, 60},  {23, 43, true, 1, 80, 60},  // the enlarged square's corner
      {24, 43, false, 0, 0, 0},   {20, 61, true, 2, 80, 40},
      {80, 40, true, 3, 20, 60},  {82, 62, true, 4, 20, 40},
      {50, 50, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t handle = 0, anchorH = 0, anchorV = 0;
    EXPECT_EQ(FindItemHandle(item, state, update, c.h, c.v, &handle, &anchorH, &anchorV), c.found)
        << c.h << "," << c.v;
    // On a miss the outputs are not written, so there is nothing to compare.
    if (!c.found) continue;
    EXPECT_EQ(handle, c.handle) << c.h << "," << c.v;
    EXPECT_EQ(anchorH, c.anchorH) << c.h << "," << c.v;
    EXPECT_EQ(anchorV, c.anchorV) << c.h << "," << c.v;
  }
  // The same point hit handle 1 above. Here the item's room ends at 66 down and 86 across, short
  // of an update rectangle that starts at 100, so the point is never tried.
  int32_t handle = 0, anchorH = 0, anchorV = 0;
  EXPECT_FALSE(FindItemHandle(item, state, {100, 100, 120, 120}, 18, 38, &handle, &anchorH,
                              &anchorV));
}

TEST(LayoutGeometry, PageBreaksAndScrollingToAnItem) {
  // A boundary at the very start of the content counts, so an unscrolled view begins with 0.
  EXPECT_EQ(PageBreakPositions(0, 200, 500), (std::vector<int32_t>{0, 200, 400}));
  EXPECT_EQ(PageBreakPositions(150, 200, 500), (std::vector<int32_t>{50, 250, 450}));
  // Scrolled by exactly one page, the next boundary is again at 0, and the one at 200 falls
  // outside a size of 199.
  EXPECT_EQ(PageBreakPositions(200, 200, 199), (std::vector<int32_t>{0}));
  // A page of 0 yields no positions instead of a division by zero.
  EXPECT_TRUE(PageBreakPositions(0, 0, 500).empty());

  LayoutState state;
  state.scrollH = 100;
  state.scrollV = 50;
  // A height of 301 is not a multiple of three: 301 / -3 truncates to -100.
  state.content = {0, 0, 301, 400};
  int32_t dh = 0, dv = 0;
  // left 700 on pages of 288: column 2 starts at 576; 576 - 100. Down: 900 - 50 - 16 - 100.
  ScrollOffsetsToItem(ItemAt(kWindowPictureItem, 700, 900, 5, 5), state, 288, &dh, &dv);
  EXPECT_EQ(dh, 476);
  EXPECT_EQ(dv, 734);
  // Without a page width the item's own left edge is the goal, 700 - 100. A text item has no
  // caption band, so down it is 900 - 50 - 100.
  ScrollOffsetsToItem(ItemAt(kTextItem, 700, 900, 5, 5), state, 0, &dh, &dv);
  EXPECT_EQ(dh, 600);
  EXPECT_EQ(dv, 750);
}

TEST(LayoutGeometry, ExtentIsWholePagesAndSaturatesAtTheCanvasLimit) {
  const PageExtent page{200, 300};
  struct Case {
    std::vector<LayoutItem> items;
    int32_t width;
    int32_t height;
  };
  // In the fourth case the two items set one side each: right edge 401 + 5 = 406 needs three pages
  // of 200, and bottom edge 301 + 5 = 306 two pages of 300. In the last, the right edge of 65534
  // no longer fits 16 bits and still has to saturate.
  const Case cases[] = {
      {{}, 200, 300},                                            // empty: one page
      {{ItemAt(0, 150, 0, 50, 10)}, 400, 300},                   // right edge on the boundary
      {{ItemAt(0, 150, 0, 49, 299)}, 200, 300},                  // just inside
      {{ItemAt(1, 0, 301, 5, 5), ItemAt(2, 401, 0, 5, 5)}, 600, 600},
      {{ItemAt(-1, 5000, 5000, 10, 10)}, 200, 300},              // cleared items do not count
      {{ItemAt(0, 32700, 32700, 500, 500)}, 32767, 32767},       // past 32767: saturates
      {{ItemAt(0, 32767, 0, 32767, 1)}, 32767, 300},
  };
  for (const Case& c : cases) {
    const PageExtent extent = LayoutExtentOf(c.items, page);
    EXPECT_EQ(extent.width, c.width) << c.items.size();
    EXPECT_EQ(extent.height, c.height) << c.items.size();
  }
}

// Recomputing and moving read the items from the block in state.items, so these cases need an
// object store under them.
class LayoutExtent : public ObjectStoreTest {};

TEST_F(LayoutExtent, RecomputingLowersTheScrollIntoTheNewRange) {
  LayoutState state;
  ASSERT_TRUE(NewBlock(0, &state.items));
  state.content = {0, 0, 150, 120};
  LayoutItem far = ItemAt(0, 900, 700, 10, 10);
  far.data = kNoBlock;
  ASSERT_TRUE(AppendLayoutItem(state, far));
  RecomputeLayoutExtent(state, {200, 200});
  // The right edge at 910 needs five pages of 200 and the bottom edge at 710 four. The view takes
  // 120 across and 150 down from that for the ranges.
  EXPECT_EQ(state.extentWidth, 1000);
  EXPECT_EQ(state.extentHeight, 800);
  EXPECT_EQ(LayoutScrollRangeH(state), 880);
  EXPECT_EQ(LayoutScrollRangeV(state), 650);
  // Both scrolls stand at the far end of their range, so removing the item leaves them outside the
  // new one.
  state.scrollH = 880;
  state.scrollV = 650;
  DeleteLayoutItem(state, 0);
  RecomputeLayoutExtent(state, {200, 200});
  EXPECT_EQ(state.extentWidth, 200);
  EXPECT_EQ(state.scrollH, 80);  // 200 - 120
  EXPECT_EQ(state.scrollV, 50);  // 200 - 150
  // No item is selected, so the bounds are the whole extent.
  EXPECT_EQ(SelectionBounds(state), (PixelRect{0, 0, 200, 200}));
}

TEST_F(LayoutExtent, MovesAndAutoScrollGrowthStayOnTheCanvas) {
  LayoutState state;
  ASSERT_TRUE(NewBlock(0, &state.items));
  LayoutItem item = ItemAt(0, 100, 30000, 10, 10);
  item.selected = 1;
  ASSERT_TRUE(AppendLayoutItem(state, item));
  LayoutItem still = ItemAt(0, 7, 7, 10, 10);
  ASSERT_TRUE(AppendLayoutItem(state, still));
  MoveSelectedItems(state, -500, 5000);
  ASSERT_TRUE(ReadLayoutItem(state, 0, &item));
  EXPECT_EQ(item.left, 0);
  // 30000 + 5000 passes 32767 and would turn negative in 16 bits.
  EXPECT_EQ(item.top, 32767);
  ASSERT_TRUE(ReadLayoutItem(state, 1, &still));
  EXPECT_EQ(still.left, 7);
  item.selected = 0;
  ASSERT_TRUE(WriteLayoutItem(state, 0, item));
  still.selected = 1;
  ASSERT_TRUE(WriteLayoutItem(state, 1, still));
  // The scroll is 0, so the frame is the item's own rectangle, with bottom and right at 7 + 10.
  EXPECT_EQ(SelectionBounds(state), (PixelRect{7, 7, 17, 17}));

  state.extentHeight = 32760;
  GrowExtentForAutoScroll(state, true);
  // 32760 + 12 is held at the limit, and the second step finds no room to grow.
  EXPECT_EQ(state.extentHeight, 32767);
  GrowExtentForAutoScroll(state, true);
  EXPECT_EQ(state.extentHeight, 32767);
  state.extentWidth = 1024;
  GrowExtentForAutoScroll(state, false);
  EXPECT_EQ(state.extentWidth, 1036);
}

TEST(LayoutGeometry, PageIsThePrintSetupsOrTheStandInWithoutAPrinter) {
  // The print set-up is shared beyond this test, so it is forgotten before the first check and
  // again at the end.
  ForgetPrintSetup();
  PageExtent page = PageSize();
  // This size comes from the print set-up itself; the 200 x 200 of PageSize would show only if the
  // set-up failed or gave an empty page.
  EXPECT_EQ(page.width, 1024);
  EXPECT_EQ(page.height, 1024);
  // 900 x 600 printer pixels at 300 dpi: 3 x 2 inches at 96 pixels an inch.
  MeasurePrintablePage(os::PrinterPage{900, 600, 300, 300, true});
  page = PageSize();
  EXPECT_EQ(page.width, 288);
  EXPECT_EQ(page.height, 192);
  ForgetPrintSetup();
}

}  // namespace
}  // namespace korvel
