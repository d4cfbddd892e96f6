// The placement grids against the design's formulas written out again here, over widths and
// heights from -2 to 2000 (no cell is ever narrower than a pixel), and the choice of a cell
// among the windows of the container: empty, full and partly full grids, windows a pixel
// off, windows waiting for their default place, a corkboard too small for a strip cell.

#include "platform/placement_grids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/handles.h"
#include "os/headless/headless.h"
#include "platform/desktop_icon_area.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

struct Expected {
  int32_t columns;
  int32_t rows;
  int32_t cellWidth;
  int32_t cellHeight;
};

// The grid table, with a cell of at least a pixel.
Expected Large(int32_t w, int32_t h) {
  const int32_t columns = std::max((w + 126) / 251, 1);
  const int32_t rows = std::max((h + 101) / 201, 1);
  return {columns, rows, std::max((w + 1) / columns, 1), std::max((h + 1) / rows, 1)};
}
Expected Small(int32_t w, int32_t h) {
  const int32_t columns = std::max((w + 1) / 101, 1);
  const int32_t rows = std::max((h + 1) / 151, 1);
  return {columns, rows, std::max((w + 1) / columns, 1), std::max((h + 1) / rows, 1)};
}
Expected Strip(int32_t w, int32_t h) {
  const bool oneColumn = (w + 1) / 151 < 1;
  const bool oneRow = (h + 1) / 31 < 1;
  return {oneColumn ? 1 : (w + 1) / 151, oneRow ? 1 : (h + 1) / 31,
          std::max(oneColumn ? w : 150, 1), std::max(oneRow ? h : 30, 1)};
}

void ExpectGrid(const PlacementGrid& grid, const Expected& expected, int32_t w, int32_t h) {
  ASSERT_EQ(grid.columns, expected.columns) << w << " x " << h;
  ASSERT_EQ(grid.rows, expected.rows) << w << " x " << h;
  ASSERT_EQ(grid.cellWidth, expected.cellWidth) << w << " x " << h;
  ASSERT_EQ(grid.cellHeight, expected.cellHeight) << w << " x " << h;
  ASSERT_EQ(grid.cellCount, expected.columns * expected.rows) << w << " x " << h;
}

PixelRect AreaOf(int32_t w, int32_t h) {
  return PixelRect{10, 20, static_cast<int16_t>(10 + h), static_cast<int16_t>(20 + w)};
}

// Columns depend on the width alone and rows on the height alone: each is run over the whole
// range with the other fixed.
TEST(PlacementGrids, TheGridsFollowTheirFormulasOverEveryWidthAndHeight) {
  for (int32_t fixed : {-2, 0, 250, 1078}) {
    for (int32_t v = -2; v <= 2000; ++v) {
      ExpectGrid(MakeLargeGrid(AreaOf(v, fixed)), Large(v, fixed), v, fixed);
      ExpectGrid(MakeLargeGrid(AreaOf(fixed, v)), Large(fixed, v), fixed, v);
      ExpectGrid(MakeSmallGrid(AreaOf(v, fixed)), Small(v, fixed), v, fixed);
      ExpectGrid(MakeSmallGrid(AreaOf(fixed, v)), Small(fixed, v), fixed, v);
      ExpectGrid(MakeStripGrid(AreaOf(v, fixed)), Strip(v, fixed), v, fixed);
      ExpectGrid(MakeStripGrid(AreaOf(fixed, v)), Strip(fixed, v), fixed, v);
    }
  }
}

TEST(PlacementGrids, ACellIsItsRectLessAOnePixelGap) {
  const PlacementGrid grid = MakeLargeGrid(PixelRect{1, 1, 1079, 1817});
  EXPECT_EQ(grid.columns, 7);
  EXPECT_EQ(grid.rows, 5);
  EXPECT_EQ(grid.cellWidth, 259);
  EXPECT_EQ(grid.cellHeight, 215);
  EXPECT_EQ(GridCellRect(grid, 0, 0), (PixelRect{1, 1, 215, 259}));
  EXPECT_EQ(GridCellRect(grid, 6, 4), (PixelRect{861, 1555, 1075, 1813}));
  // Narrower than 125: one column, the whole width plus one.
  const PlacementGrid narrow = MakeLargeGrid(PixelRect{0, 0, 100, 120});
  EXPECT_EQ(narrow.columns, 1);
  EXPECT_EQ(narrow.cellWidth, 121);
}

constexpr uint16_t kPlotKind = 22;

class GridChoice : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(600, 400);
    WindowManagerTest::SetUp();
    OpenDesktopForTest();
    GetDesktopIconArea(&area_);
    grid_ = MakeLargeGrid(area_);  // 2 by 2 cells of 248 by 199
    ASSERT_EQ(grid_.cellCount, 4);
  }

  // A titled window whose frame is the cell's, moved by (dh, dv); opened in front.
  CellId OpenInCell(int32_t cell, int32_t dh = 0, int32_t dv = 0) {
    const PixelRect frame = GridCellRect(grid_, cell % grid_.columns, cell / grid_.columns);
    const CellId object = NamedObjectForTest("w", kPlotKind);
    const PixelRect content{static_cast<int16_t>(frame.top + 15 + dv),
                            static_cast<int16_t>(frame.left + 1 + dh),
                            static_cast<int16_t>(frame.bottom - 1 + dv),
                            static_cast<int16_t>(frame.right - 1 + dh)};
    EXPECT_NE(OpenWindowRecordBehindForTest(object, kNoWindowRecord, content), kNoWindowRecord);
    return object;
  }

  int32_t Chosen() {
    EnterWindowPort(NamedObjectForTest("new", kPlotKind));
    PlacementGrid grid = grid_;
    ChooseGridCell(&grid);
    EXPECT_EQ(grid.column, grid.chosenCell % grid.columns);
    EXPECT_EQ(grid.row, grid.chosenCell / grid.columns);
    return grid.chosenCell;
  }

  PixelRect area_;
  PlacementGrid grid_;
};

TEST_F(GridChoice, AnEmptyGridGivesTheFirstCell) { EXPECT_EQ(Chosen(), 0); }

TEST_F(GridChoice, APartlyFullGridGivesTheFirstEmptyCell) {
  OpenInCell(0);
  OpenInCell(2);
  EXPECT_EQ(Chosen(), 1);
  OpenInCell(1);
  EXPECT_EQ(Chosen(), 3);
}

// Opened in the order given, the first opened lies furthest back.
TEST_F(GridChoice, AFullGridGivesTheCellWhoseFrontOccupantIsBackmost) {
  for (int32_t cell : {2, 0, 3, 1}) OpenInCell(cell);
  EXPECT_EQ(Chosen(), 2);
  // A second occupant in front of cell 2's: its front occupant is now the front-most.
  OpenInCell(2);
  EXPECT_EQ(Chosen(), 0);
}

TEST_F(GridChoice, WindowsMovedByAPixelOccupyNoCell) {
  OpenInCell(0, 1, 0);
  OpenInCell(1, 0, -1);
  OpenInCell(2);
  EXPECT_EQ(Chosen(), 0);
  OpenInCell(0);
  EXPECT_EQ(Chosen(), 1);
}

TEST_F(GridChoice, WindowsWaitingForTheirDefaultPlaceOccupyNoCell) {
  ASSERT_TRUE(SetProperty(OpenInCell(0), kWaitsForDefaultPlaceKey, 1));
  OpenInCell(1);
  EXPECT_EQ(Chosen(), 0);
  for (int32_t cell : {0, 2, 3}) OpenInCell(cell);
  // Behind every counted window: cell 1's occupant.
  EXPECT_EQ(Chosen(), 1);
}

TEST_F(GridChoice, WithoutMemoryForTheCellsTheFirstCellIsChosen) {
  OpenInCell(0);
  EnterWindowPort(NamedObjectForTest("new", kPlotKind));
  PlacementGrid grid = grid_;
  const int32_t handles = LiveMemHandleCount();
  FailNextAllocations(1);
  ChooseGridCell(&grid);
  ClearAllocationFailures();
  EXPECT_EQ(grid.chosenCell, 0);
  EXPECT_EQ(LiveMemHandleCount(), handles);
}

// A corkboard's members are the container: plain windows elsewhere do not count.
TEST_F(GridChoice, InACorkboardSmallerThanAStripCellOneCellSpansTheInside) {
  const CellId corkboard = NamedObjectForTest("board", 12);
  ASSERT_NE(OpenWindowRecordForTest(corkboard, PixelRect{100, 100, 120, 200}), kNoWindowRecord);
  const CellId member = NamedObjectForTest("button", 35);
  ASSERT_TRUE(SetProperty(member, kWindowParentKey, corkboard));
  EnterWindowPort(member);
  PixelRect area;
  GetPlacementArea(&area);
  PlacementGrid grid = MakeStripGrid(area);
  ChooseGridCell(&grid);
  EXPECT_EQ(grid.cellCount, 1);
  EXPECT_EQ(GridCellRect(grid, grid.column, grid.row), (PixelRect{101, 101, 118, 198}));
}

// A desktop 103 pixels wide leaves an icon area of width -1, and a corkboard 2 wide an inside
// of width 0: each grid has a cell one pixel wide, and a window there is counted without a
// division by zero.
TEST_F(GridChoice, AreasOfNoWidthHaveCellsOfAPixel) {
  const PlacementGrid large = MakeLargeGrid(PixelRect{1, 1, 399, 0});
  const PlacementGrid small = MakeSmallGrid(PixelRect{1, 1, 399, 0});
  const PlacementGrid strip = MakeStripGrid(PixelRect{101, 101, 199, 101});
  for (const PlacementGrid& grid : {large, small, strip}) {
    EXPECT_EQ(grid.cellWidth, 1);
    EXPECT_EQ(grid.columns, 1);
    OpenInCell(0);
    EnterWindowPort(NamedObjectForTest("new", kPlotKind));
    PlacementGrid choosing = grid;
    ChooseGridCell(&choosing);
    EXPECT_EQ(choosing.chosenCell, 0);
  }
}

}  // namespace
}  // namespace korvel
