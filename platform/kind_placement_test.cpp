// The three rules by window kind (placement, size limits, zoom target) for every kind,
// against the tables of the design written out here, in the desktop's icon area and in a
// corkboard; their edge cases; and the printable page that bounds a plot's zoom.

#include "platform/kind_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "os/headless/headless.h"
#include "platform/desktop_icon_area.h"
#include "platform/print_setup.h"
#include "platform/shell_state.h"
#include "platform/window_manager.h"
#include "platform/window_records.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

std::vector<uint16_t> EveryKind() {
  std::vector<uint16_t> kinds{0};
  for (uint16_t kind = 9; kind <= 35; ++kind) kinds.push_back(kind);
  kinds.push_back(0xFFFF);
  return kinds;
}

bool In(uint16_t kind, std::initializer_list<uint16_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

PixelRect Rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

// Cell 0 of a grid, {top, left, top + h - 1, left + w - 1}, as a content rect of a titled
// window (frame style 0: 15 above, 1 on the other sides).
PixelRect FirstCellContent(const PixelRect& area, int32_t cellWidth, int32_t cellHeight) {
  return Rect(area.top + 15, area.left + 1, area.top + cellHeight - 2,
              area.left + cellWidth - 2);
}

// The placement column of the design, for the area (icon area or corkboard inside) in which
// the kinds that place by the area are placed; the grids of plots and variables always lie
// over the icon area.
PixelRect ExpectedPlacement(uint16_t kind, const PixelRect& area, const PixelRect& iconArea) {
  const int32_t w = area.right - area.left;
  const int32_t h = area.bottom - area.top;
  const int32_t iw = iconArea.right - iconArea.left;
  const int32_t ih = iconArea.bottom - iconArea.top;
  if (kind == 12) return Rect(area.top + 40, area.left + 5, area.top + 296, area.left + 261);
  if (In(kind, {13, 17})) return Rect(area.top + 25, area.left + 5, area.top + 75, area.left + 250);
  if (In(kind, {14, 15, 28})) {
    return Rect(area.top + 40, area.left + 20, area.top + 140, area.left + 390);
  }
  if (kind == 16) return Rect(area.top + 20, area.right - 16, area.top + 33, area.right - 3);
  if (In(kind, {18, 19, 22, 23, 24, 26, 27, 29, 31})) {
    const int32_t columns = std::max((iw + 126) / 251, 1);
    const int32_t rows = std::max((ih + 101) / 201, 1);
    return FirstCellContent(iconArea, (iw + 1) / columns, (ih + 1) / rows);
  }
  if (In(kind, {21, 35})) {
    return FirstCellContent(area, (w + 1) / 151 < 1 ? w : 150, (h + 1) / 31 < 1 ? h : 30);
  }
  if (kind == 25) {
    const int32_t columns = std::max((iw + 1) / 101, 1);
    const int32_t rows = std::max((ih + 1) / 151, 1);
    return FirstCellContent(iconArea, (iw + 1) / columns, (ih + 1) / rows);
  }
  if (kind == 33) return Rect(area.top + 4, area.left + 4, area.top + 200, area.left + 200);
  if (kind == 34) {
    return Rect(area.top + 40, area.left + 20, area.top + 40 + std::min(h, 70),
                area.left + 20 + std::min(w, 370));
  }
  // A folder other than "File": the general rect 2 to the right, its bottom 40 higher and
  // 80 high.
  if (kind == 11) return Rect(170, 22, 250, 392);
  // 20 until its owner's row is filled, and every other kind: desktop coordinates, whose
  // origin is the client area's.
  return Rect(40, 20, 290, 390);
}

// The limits column: {minimum height, minimum width, maximum height, maximum width}.
WindowSizeLimits ExpectedLimits(uint16_t kind, int32_t width, int32_t height) {
  auto limits = [&](int32_t minH, int32_t minW, int32_t maxH, int32_t maxW) {
    return WindowSizeLimits{static_cast<int16_t>(minH), static_cast<int16_t>(minW),
                            static_cast<int16_t>(std::max(maxH, minH)),
                            static_cast<int16_t>(std::max(maxW, minW))};
  };
  if (kind == 11) return limits(80, 110, 80, 4000);
  if (In(kind, {12, 21, 35})) return limits(16, 16, height, width);
  if (In(kind, {13, 17, 33})) return limits(1, 1, height, width);
  if (In(kind, {14, 15, 18, 25, 28, 31})) return limits(48, 30, height, width);
  if (In(kind, {19, 22, 23, 24, 26, 27, 29})) return limits(16, 45, height, width);
  if (kind == 34) return limits(5, 45, 95, width);
  return limits(30, 30, height, width);
}

void ExpectLimits(const WindowSizeLimits& got, const WindowSizeLimits& expected, uint16_t kind) {
  EXPECT_EQ(got.minimumHeight, expected.minimumHeight) << kind;
  EXPECT_EQ(got.minimumWidth, expected.minimumWidth) << kind;
  EXPECT_EQ(got.maximumHeight, expected.maximumHeight) << kind;
  EXPECT_EQ(got.maximumWidth, expected.maximumWidth) << kind;
}

class KindPlacement : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(kWidth, kHeight);
    WindowManagerTest::SetUp();
    OpenDesktopForTest();
    GetDesktopIconArea(&iconArea_);
  }

  // An object of the kind made the current window, without a window; none for 0xFFFF.
  CellId MakeCurrent(uint16_t kind) {
    if (kind == 0xFFFF) {
      EnterWindowPort(kNoCell);
      return kNoCell;
    }
    const CellId object = NamedObjectForTest("w", kind);
    EnterWindowPort(object);
    return object;
  }

  PixelRect iconArea_;
};

TEST_F(KindPlacement, EveryKindIsPlacedByItsRowInTheIconArea) {
  for (uint16_t kind : EveryKind()) {
    MakeCurrent(kind);
    EXPECT_EQ(GetCurrentWindowKind(), kind);
    EXPECT_EQ(DefaultWindowRectOfKind(kind), ExpectedPlacement(kind, iconArea_, iconArea_))
        << kind;
  }
}

TEST_F(KindPlacement, EveryKindIsPlacedByItsRowInACorkboard) {
  const CellId corkboard = NamedObjectForTest("board", 12);
  ASSERT_NE(OpenWindowRecordForTest(corkboard, Rect(100, 200, 400, 700)), kNoWindowRecord);
  const PixelRect inside = Rect(101, 201, 399, 699);
  for (uint16_t kind : EveryKind()) {
    if (kind == 0xFFFF) continue;
    const CellId object = MakeCurrent(kind);
    ASSERT_TRUE(SetProperty(object, kWindowParentKey, corkboard));
    PixelRect area;
    GetPlacementArea(&area);
    EXPECT_EQ(area, inside);
    EXPECT_EQ(DefaultWindowRectOfKind(kind), ExpectedPlacement(kind, inside, iconArea_)) << kind;
  }
}

TEST_F(KindPlacement, ALinkOpensAsASquareOf13ThreePixelsInFromTheRight) {
  MakeCurrent(16);
  const PixelRect rect = DefaultWindowRectOfKind(16);
  EXPECT_EQ(rect.right - rect.left, 13);
  EXPECT_EQ(rect.bottom - rect.top, 13);
  EXPECT_EQ(iconArea_.right - rect.right, 3);
}

TEST_F(KindPlacement, ASliderInASmallCorkboardFitsItsInside) {
  const CellId corkboard = NamedObjectForTest("board", 12);
  ASSERT_NE(OpenWindowRecordForTest(corkboard, Rect(100, 200, 150, 300)), kNoWindowRecord);
  const CellId slider = MakeCurrent(34);
  ASSERT_TRUE(SetProperty(slider, kWindowParentKey, corkboard));
  const PixelRect rect = DefaultWindowRectOfKind(34);
  EXPECT_EQ(rect.right - rect.left, 98);   // the inside: 300 - 200 - 2
  EXPECT_EQ(rect.bottom - rect.top, 48);   // 150 - 100 - 2
}

TEST_F(KindPlacement, TheFolderAndAnalysisRowsAreTheOwnersWhenFilled) {
  KindPlacementRoutines().folderPlacement.Set([](PixelRect* out) { *out = Rect(1, 2, 3, 4); });
  KindPlacementRoutines().analysisPlacement.Set([](PixelRect* out) { *out = Rect(5, 6, 7, 8); });
  MakeCurrent(11);
  EXPECT_EQ(DefaultWindowRectOfKind(11), Rect(1, 2, 3, 4));
  MakeCurrent(20);
  EXPECT_EQ(DefaultWindowRectOfKind(20), Rect(5, 6, 7, 8));
  ResetKindPlacementRows();
  EXPECT_EQ(DefaultWindowRectOfKind(20), Rect(40, 20, 290, 390));
}

TEST_F(KindPlacement, EveryKindHasTheLimitsOfItsRow) {
  for (uint16_t kind : EveryKind()) {
    MakeCurrent(kind);
    WindowSizeLimits limits;
    MinimumWindowSize(&limits);
    ExpectLimits(limits, ExpectedLimits(kind, kWidth, kHeight), kind);
  }
}

TEST_F(KindPlacement, OnADesktopSmallerThanAMinimumTheMinimumWins) {
  os::Headless().SetClientSize(40, 20);
  CloseDesktopWindow();
  ASSERT_TRUE(OpenDesktopWindow());
  for (uint16_t kind : EveryKind()) {
    MakeCurrent(kind);
    WindowSizeLimits limits;
    MinimumWindowSize(&limits);
    ExpectLimits(limits, ExpectedLimits(kind, 40, 20), kind);
    EXPECT_GE(limits.maximumHeight, limits.minimumHeight) << kind;
    EXPECT_GE(limits.maximumWidth, limits.minimumWidth) << kind;
  }
}

// The fallback page of 1024 by 1024: (1024 + 45) x 93 / 100 = 994 wide and
// (1024 + 16) x 93 / 100 = 967 high, within a desktop of 1920 - 32 by 1080; on 800 by 600
// the desktop bounds them, 768 by 600.
TEST_F(KindPlacement, APlotZoomedWithTheYModifierIsBoundByThePage) {
  MutableWindowManagerState().zooming = true;
  MutableEventModifiers().yModifier = true;
  for (uint16_t kind : EveryKind()) {
    MakeCurrent(kind);
    WindowSizeLimits limits;
    MinimumWindowSize(&limits);
    WindowSizeLimits expected = ExpectedLimits(kind, kWidth, kHeight);
    if (In(kind, {19, 22, 23, 24, 26, 27, 29})) expected = {16, 45, 967, 994};
    ExpectLimits(limits, expected, kind);
  }
  EXPECT_EQ(PrintablePage(), Rect(0, 0, 1024, 1024));
  os::Headless().SetClientSize(800, 600);
  CloseDesktopWindow();
  ASSERT_TRUE(OpenDesktopWindow());
  MakeCurrent(22);
  WindowSizeLimits limits;
  MinimumWindowSize(&limits);
  ExpectLimits(limits, {16, 45, 600, 768}, 22);
  // Without the modifier, or outside a zoom, the desktop bounds a plot.
  MutableEventModifiers().yModifier = false;
  MinimumWindowSize(&limits);
  ExpectLimits(limits, {16, 45, 600, 800}, 22);
  MutableEventModifiers().yModifier = true;
  MutableWindowManagerState().zooming = false;
  MinimumWindowSize(&limits);
  ExpectLimits(limits, {16, 45, 600, 800}, 22);
}

TEST(PrintSetup, WithoutAPrinterThePageIsTheFallbackUntilForgotten) {
  ForgetPrintSetup();
  EXPECT_EQ(PrintablePage(), PixelRect{});
  EXPECT_TRUE(EnsurePrintSetup());
  EXPECT_EQ(PrintablePage(), Rect(0, 0, 1024, 1024));
  ForgetPrintSetup();
  EXPECT_EQ(PrintablePage(), PixelRect{});
}

// The zoom column for a window at {100, 100, 300, 400} on 1920 by 1080 (icon area {1, 1,
// 1079, 1817}; frames 2 wider and 16 higher than their contents): within 4000 by 4000 the
// frame fills the icon area, {16, 2, 1078, 1816}; a variable window keeps its 300 width at
// its left; a slider is at most 95 high below its top; a folder is 80 high and as wide as
// three cells of 50 (no icons count as two), 2 pixels inside the icon area's left.
TEST_F(KindPlacement, EveryKindZoomsByItsRow) {
  for (uint16_t kind : EveryKind()) {
    MakeCurrent(kind);
    PixelRect rect = Rect(100, 100, 300, 400);
    ZoomRectByKind(&rect);
    PixelRect expected = Rect(16, 2, 1078, 1816);
    if (kind == 25) expected = Rect(16, 100, 1078, 400);
    if (kind == 34) expected = Rect(100, 2, 195, 1816);
    if (kind == 11) expected = Rect(100, 3, 180, 153);
    EXPECT_EQ(rect, expected) << kind;
  }
}

TEST_F(KindPlacement, TheAnalysisZoomIsItsOwnersWhenFilled) {
  KindPlacementRoutines().analysisZoom.Set([](PixelRect* rect) { rect->left = 7; });
  MakeCurrent(20);
  PixelRect rect = Rect(100, 100, 300, 400);
  ZoomRectByKind(&rect);
  EXPECT_EQ(rect, Rect(100, 7, 300, 400));
}

// A folder of one icon zooms to three cells of 50, one of 100 icons to 65 (the count is
// held to 64); the desktop is wide enough for 3250.
TEST_F(KindPlacement, AFolderZoomsToTheWidthOfItsIconsPlusOne) {
  os::Headless().SetClientSize(4000, 600);
  CloseDesktopWindow();
  ASSERT_TRUE(OpenDesktopWindow());
  struct Case {
    int32_t icons;
    int32_t width;
  };
  for (const Case& c : {Case{1, 150}, Case{100, 3250}, Case{64, 3250}, Case{3, 200}}) {
    const CellId folder = MakeCurrent(11);
    for (int32_t i = 0; i < c.icons; ++i) {
      ASSERT_TRUE(AddIdToProperty(folder, kFolderContentsKey, ObjectCellForTest()));
    }
    PixelRect rect = Rect(200, 500, 280, 700);
    ZoomRectByKind(&rect);
    EXPECT_EQ(rect.right - rect.left, c.width) << c.icons;
    EXPECT_EQ(rect.bottom - rect.top, 80) << c.icons;
    EXPECT_EQ(rect.left, 3) << c.icons;
  }
}

}  // namespace
}  // namespace korvel
