// Tile Windows and Stack Windows over the plot and variable windows of the desktop: the
// grid's shape and cells by the count and the area, the variables' column, the cascade, the
// windows of other kinds left alone, a cancel that stops the arrangement, and a cascade
// longer than the area is high brought back within reach by the placement pass.

#include "platform/window_arrangement.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/desktop_icon_area.h"
#include "platform/event_pump.h"
#include "platform/update_passes.h"
#include "platform/window_geometry.h"
#include "platform/window_operations.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kNoteKind = 13;

PixelRect Rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

TEST(TileShape, TheCellsFollowTheCountAndTheAreasShape) {
  struct Case {
    PixelRect area;
    int32_t count;
    int32_t columns;
    int32_t rows;
  };
  const Case cases[] = {
      {Rect(0, 0, 600, 800), 5, 3, 2},    // wide: 6 cells, 3 across
      {Rect(0, 0, 600, 800), 1, 1, 1},
      {Rect(0, 0, 600, 800), 26, 3, 3},   // more than 25: 9 cells
      {Rect(0, 0, 600, 800), 0, 3, 3},
      {Rect(0, 0, 500, 500), 6, 3, 3},    // square: 6 becomes 9
      {Rect(0, 0, 500, 500), 11, 4, 4},   // 12 becomes 16
      {Rect(0, 0, 500, 500), 18, 5, 5},   // 20 becomes 25
      {Rect(0, 0, 500, 550), 4, 2, 2},    // d = 50: square
      {Rect(0, 0, 800, 500), 5, 2, 3},    // d = -300, W >= 151: tall
      {Rect(0, 0, 800, 150), 5, 1, 6},    // narrow
      {Rect(0, 0, 600, 800), 12, 4, 3},   // wide: 12 = 3 x 4
      {Rect(0, 0, 600, 800), 20, 5, 4},
  };
  for (const Case& c : cases) {
    const TileShape shape = TileShapeFor(c.area, c.count);
    EXPECT_EQ(shape.columns, c.columns) << c.count;
    EXPECT_EQ(shape.rows, c.rows) << c.count;
  }
}

// The desktop sized so that the icon area is 800 by 600: {1, 1, 601, 801}.
class Arrangement : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(904, 602);
    WindowManagerTest::SetUp();
    OpenDesktopForTest();
    GetDesktopIconArea(&area_);
    ASSERT_EQ(area_, Rect(1, 1, 601, 801));
  }

  // Opened in front of the others, each 10 further down and right.
  CellId Open(uint16_t kind) {
    const CellId object = NamedObjectForTest("w", kind);
    const int32_t step = 10 * static_cast<int32_t>(opened_.size() % 20);
    EXPECT_NE(OpenWindowRecordBehindForTest(object, kNoWindowRecord,
                                            Rect(60 + step, 60 + step, 200 + step, 300 + step)),
              kNoWindowRecord);
    opened_.push_back(object);
    return object;
  }

  static PixelRect ContentOf(CellId object) {
    WindowRecordId record = kNoWindowRecord;
    EXPECT_TRUE(GetObjectWindowRecord(object, &record));
    return WindowRecordOf(record)->rect;
  }

  static PixelRect FrameOf(CellId object) {
    WindowRecordId record = kNoWindowRecord;
    EXPECT_TRUE(GetObjectWindowRecord(object, &record));
    return WindowRecordOf(record)->frameRect;
  }

  PixelRect area_;
  std::vector<CellId> opened_;
};

// Five plots: 3 by 2 cells of (801 / 3) by (601 / 2) = 267 by 300, front-most first; the
// sixth cell stays empty.
TEST_F(Arrangement, FivePlotsAreTiledThreeAcrossAndTwoDown) {
  for (int i = 0; i < 5; ++i) Open(kPlotKind);
  TileOrStackWindows(1);
  const PixelRect expected[] = {Rect(1, 1, 300, 267), Rect(1, 268, 300, 534),
                                Rect(1, 535, 300, 801), Rect(301, 1, 600, 267),
                                Rect(301, 268, 600, 534)};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(FrameOf(opened_[4 - i]), expected[i]) << i;
  }
}

TEST_F(Arrangement, TwentySixWindowsShareNineCellsFrontMostFirst) {
  for (int i = 0; i < 26; ++i) Open(kPlotKind);
  TileOrStackWindows(1);
  // 801 / 3 by 601 / 3: 267 by 200.
  for (int i = 0; i < 26; ++i) {
    const int32_t cell = i % 9;
    const int32_t top = (cell / 3) * 200 + 1;
    const int32_t left = (cell % 3) * 267 + 1;
    EXPECT_EQ(FrameOf(opened_[25 - i]), Rect(top, left, top + 199, left + 266)) << i;
  }
}

TEST_F(Arrangement, TwoVariableWindowsTakeTheColumnAtTheLeft) {
  const CellId variable1 = Open(kVariableKind);
  const CellId plot = Open(kPlotKind);
  const CellId variable2 = Open(kVariableKind);
  const CellId note = Open(kNoteKind);
  const PixelRect noteFrame = FrameOf(note);
  TileOrStackWindows(1);
  // The plot alone in {1, 101, 601, 801}; the variables in {1, 1, 601, 100}, which is
  // narrow: 4 cells one under another, 100 by 601 / 4 = 150.
  EXPECT_EQ(FrameOf(plot), Rect(1, 101, 601, 801));
  EXPECT_EQ(FrameOf(variable2), Rect(1, 1, 150, 100));
  EXPECT_EQ(FrameOf(variable1), Rect(151, 1, 300, 100));
  EXPECT_EQ(FrameOf(note), noteFrame);
}

TEST_F(Arrangement, FourVariableWindowsShareTheWholeArea) {
  std::vector<CellId> variables;
  for (int i = 0; i < 4; ++i) variables.push_back(Open(kVariableKind));
  const CellId plot = Open(kPlotKind);
  TileOrStackWindows(1);
  EXPECT_EQ(FrameOf(plot), Rect(1, 1, 601, 801));
  EXPECT_EQ(FrameOf(variables[3]), Rect(1, 1, 300, 400));
  EXPECT_EQ(FrameOf(variables[0]), Rect(301, 401, 600, 800));
}

// The backmost takes the whole area; each one in front of it is 20 further down and right
// and as much smaller.
TEST_F(Arrangement, ThreeStackedWindowsAreTwentyPixelsApart) {
  for (int i = 0; i < 3; ++i) Open(kPlotKind);
  const CellId note = Open(kNoteKind);
  const PixelRect noteFrame = FrameOf(note);
  TileOrStackWindows(0);
  EXPECT_EQ(FrameOf(opened_[0]), Rect(1, 1, 601, 801));
  EXPECT_EQ(FrameOf(opened_[1]), Rect(21, 21, 601, 801));
  EXPECT_EQ(FrameOf(opened_[2]), Rect(41, 41, 601, 801));
  EXPECT_EQ(FrameOf(note), noteFrame);
}

// Thirty steps of 20 cannot fit in 600: from the thirtieth window on the title bars would lie
// below the main window. The placement pass brings each back inside the icon area; every
// window whose title stayed within reach keeps its stacked frame.
TEST_F(Arrangement, AStackTallerThanTheAreaIsBroughtBackWithinReach) {
  for (int i = 0; i < 60; ++i) Open(kPlotKind);
  TileOrStackWindows(0);
  std::vector<PixelRect> stacked;
  for (CellId object : opened_) stacked.push_back(ContentOf(object));
  ASSERT_TRUE(RunUpdatePassesForTest());
  int32_t broughtBack = 0;
  for (size_t i = 0; i < opened_.size(); ++i) {
    const int32_t top = 16 + 20 * static_cast<int32_t>(i);
    EXPECT_EQ(stacked[i].top, top) << i;
    EXPECT_TRUE(IsTitleReachable(ContentOf(opened_[i]))) << i;
    if (IsTitleReachable(stacked[i])) {
      EXPECT_EQ(ContentOf(opened_[i]), stacked[i]) << i;
    } else {
      // Its title strip begins at or below the client area's bottom, 602.
      EXPECT_GE(top - 15, 602) << i;
      ++broughtBack;
    }
  }
  EXPECT_GE(broughtBack, 29);
}

// Escape pressed while the third window is being resized: the pump reads it at one of its
// next polls, and from there on no window is reached. Front-most first, the windows up to
// that point are tiled and the rest keep their places.
int32_t resizes = 0;
void TapEscapeOnTheThirdResize(const PixelRect&) {
  if (++resizes == 3) os::Headless().TapEscape();
}

TEST_F(Arrangement, ACancelDuringTileLeavesTheRestWhereTheyWere) {
  constexpr int kWindows = 40;
  for (int i = 0; i < kWindows; ++i) Open(kPlotKind);
  std::vector<PixelRect> before;
  for (CellId object : opened_) before.push_back(FrameOf(object));
  WindowKindRoutines().operations.contentResized.Fill(kPlotKind, TapEscapeOnTheThirdResize);
  MessagePump().pollOncePerTick.Set(PollEventsOncePerTick);
  os::Headless().SetFocus(true);
  os::Headless().SetClockStep(16);
  resizes = 0;
  TileOrStackWindows(1);
  MessagePump() = MessagePumpUpcalls{};
  EXPECT_TRUE(ErrorPending());
  int32_t reached = 0;
  for (int i = kWindows - 1; i >= 0 && FrameOf(opened_[i]) != before[i]; --i) ++reached;
  EXPECT_GE(reached, 3);
  EXPECT_LT(reached, kWindows);
  for (int i = kWindows - 1 - reached; i >= 0; --i) {
    EXPECT_EQ(FrameOf(opened_[i]), before[i]) << i;
  }
  ClearError();
}

}  // namespace
}  // namespace korvel
