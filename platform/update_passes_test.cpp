// The update regions and the passes: random sequences of window changes keep every region
// on its formula and the screen equal to a full repaint; pre-empted passes resume without
// drawing anything twice; and the edge cases of covering, uncovering and scrolling.

#include "platform/update_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/main_window_geometry.h"
#include "platform/palette_records.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/shell_state.h"
#include "platform/small_icons.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "platform/window_resizing.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/window_update.h"
#include "testing/test_support.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

// SetUp gives the headless screen this size, and the random rects are laid out against it, so
// windows often overlap and hang over the edges.
constexpr int32_t kClientWidth = 160;
constexpr int32_t kClientHeight = 120;
// Stands for spoilt pixels. It has to differ from stock grey and from the colours of all the kinds
// below, or an area left undrawn would pass the comparison.
constexpr uint32_t kGarbage = 0xFF00FF;

// Each kind's content in its own colour.
const std::map<uint16_t, ColourIndex> kKindColours = {
    {10, 83}, {13, 22}, {22, 33}, {23, 55}, {25, 11}, {31, 28}};

// A colour index is first turned into its position in the colour table, and the RGB value stored
// there is what the surface pixels are compared with.
uint32_t RgbOf(ColourIndex colour) { return ColourTableRgb(ColourTablePosition(colour)); }

// How often each record's content was drawn, and by which clip.
std::map<WindowRecordId, int> contentDraws;

// Runs as the callback of DrawViaOffscreenBuffer and takes the fill colour as it stands, so
// DrawKindColour must have set it first.
void FillPortInKindColour() {
  FillRectWithFillColour(GetPortGeometry().drawRect);
}

// The content routine installed for the kinds in the table. It counts the draw under the current
// record, so a content drawn twice shows as 2. A kind without an entry is filled black.
void DrawKindColour() {
  ++contentDraws[CurrentWindowRecord()];
  const auto found = kKindColours.find(GetCurrentWindowKind());
  const SavedFillColour saved;
  SetFillColour(found != kKindColours.end() ? found->second : kBlack);
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  DrawViaOffscreenBuffer(local, FillPortInKindColour);
}

class UpdatePasses : public WindowManagerTest {
 public:
  void SetUp() override {
    // Comes before the base SetUp, so that what the base sets up finds this size already in place.
    os::Headless().SetScreenSize(kClientWidth, kClientHeight);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    // The counts live at file level and outlast a test, so they have to be emptied for the next
    // one.
    contentDraws.clear();
    for (const auto& [kind, colour] : kKindColours) {
      WindowKindRoutines().operations.drawContent.Fill(kind, DrawKindColour);
    }
  }

  // Each new window goes behind the backmost one, so windows opened in turn lie front to back in
  // the order of opening; the tests rely on the first being in front. Failures are only recorded,
  // because gtest's ASSERT macros can't be used in a function that returns a value.
  WindowRecordId OpenWindow(uint16_t kind, const PixelRect& rect) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kind, &object));
    const WindowRecordId record =
        OpenWindowRecordBehindForTest(object, BackmostWindowRecord(), rect);
    EXPECT_NE(record, kNoWindowRecord);
    return record;
  }

  // Rows are stored one after another: on a 160-pixel-wide surface the pixel at h 5, v 2 has index
  // 325. There is no bounds check, so h and v must lie on the surface.
  static uint32_t Pixel(int32_t h, int32_t v) {
    const os::Surface& surface = os::ClientSurface();
    return surface.pixels[static_cast<size_t>(v) * static_cast<size_t>(surface.width) +
                          static_cast<size_t>(h)];
  }

  // Writes straight to the surface, past port, clip and dirty flags, so the caller must invalidate
  // the same area for it to be drawn again. Right and bottom edges are exclusive, and parts off
  // the surface are cut away: a left edge of -30 starts at 0.
  static void Paint(const PixelRect& rect, uint32_t pixel) {
    os::Surface& surface = os::ClientSurface();
    for (int32_t v = std::max<int32_t>(rect.top, 0); v < std::min<int32_t>(rect.bottom, surface.height); ++v) {
      for (int32_t h = std::max<int32_t>(rect.left, 0); h < std::min<int32_t>(rect.right, surface.width); ++h) {
        surface.pixels[static_cast<size_t>(v) * static_cast<size_t>(surface.width) +
                       static_cast<size_t>(h)] = pixel;
      }
    }
  }

  // What a full repaint shows at a pixel: the content colour of the front-most shown record
  // whose frame holds it, or grey; 0 where only a frame lies (frames are not compared).
  static uint32_t Expected(const std::vector<const OpenWindowRecord*>& shown, int32_t h,
                           int32_t v) {
    const PackedPoint point = PackPoint(static_cast<int16_t>(h), static_cast<int16_t>(v));
    // The list must run front to back, since the first frame holding the point decides. With
    // content {30, 30, 70, 90} in frame {15, 29, 71, 91}, the point h 50, v 20 lies in the frame
    // alone and gives 0, whatever is behind it.
    for (const OpenWindowRecord* record : shown) {
      if (!RectContainsPoint(point, record->frameRect)) continue;
      if (!RectContainsPoint(point, record->rect)) return 0;
      // at() throws for a kind without an entry, so any window shown during a comparison, the
      // desktop included, needs one. A kind colour of RGB 0 would be taken for a frame and never
      // compared.
      return RgbOf(kKindColours.at(record->kind));
    }
    return os::kStockGrey;
  }

  // The pixels that differ from a full repaint, frames aside.
  static int64_t PixelsUnlikeFullRepaint() {
    // Hidden records cover nothing and are left out; the others keep their front-to-back order,
    // which Expected needs.
    std::vector<const OpenWindowRecord*> shown;
    for (WindowRecordId at : ListRecordsForTest()) {
      if (WindowRecordOf(at)->shown != 0) shown.push_back(WindowRecordOf(at));
    }
    const os::Surface& surface = os::ClientSurface();
    int64_t differing = 0;
    for (int32_t v = 0; v < surface.height; ++v) {
      for (int32_t h = 0; h < surface.width; ++h) {
        const uint32_t expected = Expected(shown, h, v);
        // The condition adds 1 for a wrong pixel and 0 otherwise; an expected value of 0 leaves
        // frame pixels out of the count.
        differing += expected != 0 && Pixel(h, v) != expected;
      }
    }
    return differing;
  }

  // The client area resized as the desktop's backend does: the pixels both sizes share kept,
  // the strips the growth adds painted on request.
  static void ResizeClient(int32_t width, int32_t height) {
    // A copy, not a reference: the old pixels and size are still needed after SetClientSize has
    // changed the surface.
    const os::Surface old = os::ClientSurface();
    os::Headless().SetClientSize(width, height);
    os::Surface& now = os::ClientSurface();
    // Old and new rows differ in length, so the pixels are moved one by one. Going from 160 to 200
    // wide, the pixel at h 10, v 3 moves from index 490 to 610.
    for (int32_t v = 0; v < std::min(height, old.height); ++v) {
      for (int32_t h = 0; h < std::min(width, old.width); ++h) {
        now.pixels[static_cast<size_t>(v * width + h)] =
            old.pixels[static_cast<size_t>(v * old.width + h)];
      }
    }
    MainWindowResized();
    TemporaryRegion added;
    SetRegionToClientArea(added.get());
    TemporaryRegion kept;
    SetRegionToRect(kept.get(), PixelRect{0, 0, static_cast<int16_t>(old.height),
                                          static_cast<int16_t>(old.width)});
    // What remains is the part of the new client area outside the old one. From 160 by 120 to 200
    // by 100 that is the strip from column 160 to 200 over 100 rows; when both sides shrink it is
    // empty and nothing is invalidated.
    SubtractRegion(added.get(), kept.get(), added.get());
    InvalidateScreenRegion(added.get());
  }
};

// Left may be as low as -30 and top as low as -10, and both may reach the far edge, so a rect can
// lie partly or wholly outside. Sides are 8 to 90 pixels, so it is never empty. Initialisers in
// braces are evaluated left to right, which fixes the order of the random draws: left, top,
// height, width.
PixelRect RandomRect(std::mt19937& random, int32_t width, int32_t height) {
  std::uniform_int_distribution<int32_t> left(-30, width);
  std::uniform_int_distribution<int32_t> top(-10, height);
  std::uniform_int_distribution<int32_t> size(8, 90);
  const int32_t l = left(random);
  const int32_t t = top(random);
  return PixelRect{static_cast<int16_t>(t), static_cast<int16_t>(l),
                   static_cast<int16_t>(t + size(random)), static_cast<int16_t>(l + size(random))};
}

// The steps of a random sequence, each followed by the passes run to the end.
void RandomStep(std::mt19937& random, const std::vector<WindowRecordId>& windows,
                bool withDesktop) {
  // Read anew in each step, because the resize case changes the client size between steps.
  const PixelRect client = [] {
    PixelRect rect;
    GetMainClientRect(&rect);
    return rect;
  }();
  // The list of windows must not be empty: size() - 1 would wrap round to a huge upper bound.
  std::uniform_int_distribution<size_t> pick(0, windows.size() - 1);
  const WindowRecordId record = windows[pick(random)];
  OpenWindowRecord* at = MutableWindowRecordOf(record);
  switch (std::uniform_int_distribution<int>(0, 6)(random)) {
    case 0:
      if (at->shown != 0) {
        HideCurrentWindowRecord(record);
      } else {
        ShowCurrentWindowRecord(record);
      }
      break;
    case 1: {
      // Only the top left corner is used; the window keeps its size.
      const PixelRect rect = RandomRect(random, client.right, client.bottom);
      SetRecordRectAt(record, PixelPoint{rect.top, rect.left});
      break;
    }
    case 2:
      SetRecordRectSize(record, std::uniform_int_distribution<int32_t>(1, 100)(random),
                        std::uniform_int_distribution<int32_t>(1, 80)(random));
      break;
    case 3: {
      // One window, or it with the one behind it, moves in front of or behind another.
      std::vector<WindowRecordId> list = ListRecordsForTest();
      // The desktop is the last record. Taking it off the list means it is never moved and no
      // window is put behind it.
      if (withDesktop) list.pop_back();
      const auto place = std::find(list.begin(), list.end(), record);
      WindowRecordId last = record;
      // Half the time, when there is a record behind, the run to move is two records long, from
      // record to last.
      if (place + 1 != list.end() && (random() & 1) != 0) last = *(place + 1);
      const WindowRecordId predecessor = place == list.begin() ? kNoWindowRecord : *(place - 1);
      // One more choice than there are records: the extra one stands for no record to go behind,
      // which is the front of the list.
      std::uniform_int_distribution<size_t> target(0, list.size());
      const size_t chosen = target(random);
      const WindowRecordId behind = chosen == list.size() ? kNoWindowRecord : list[chosen];
      // A run can't go behind one of its own members, so the step then does nothing. Otherwise,
      // with A B C D, record B, last C and behind D, the predecessor is A and the list becomes A D
      // B C.
      if (behind == record || behind == last) break;
      MoveRecordInList(predecessor, behind, last);
      break;
    }
    case 4: {
      // A paint request: the area shows stock grey until the passes have drawn it.
      const PixelRect rect = RandomRect(random, client.right, client.bottom);
      TemporaryRegion area;
      SetRegionToRect(area.get(), rect);
      // Garbage must go just where the invalidation below reaches. Cutting the area to the root
      // record's visible region first lets both use the same region.
      IntersectRegions(area.get(), WindowRecordOf(GetWindowManagerState().rootRecord)->visibleRegion,
                       area.get());
      const os::Region* pixels = RegionPixels(area.get());
      for (const os::RegionRect& part : pixels->Rects()) {
        UpdatePasses::Paint(PixelRectOf(part), kGarbage);
      }
      InvalidateScreenRegion(area.get());
      break;
    }
    case 5: {
      // Content spoilt where the window shows, then marked for redraw in its port.
      if (at->shown == 0) break;
      // In window coordinates, with the content's corner at 0, 0, as the visible region is too.
      // The rect may hang over the content's edges.
      PixelRect local = RandomRect(random, at->rect.right - at->rect.left,
                                   at->rect.bottom - at->rect.top);
      const os::Region* visible = RegionPixels(at->visibleRegion);
      // Only the visible part is spoilt. Garbage on a window in front would never be drawn over,
      // since the mark below is for this record alone.
      const os::Region spoilt = os::IntersectRegions(
          *visible, os::Region::FromRect(RegionRectOf(local)));
      for (const os::RegionRect& part : spoilt.Rects()) {
        // From window to screen coordinates: in a window whose content starts at left 20, top 30,
        // the local rect {0, 0, 10, 10} is painted at {30, 20, 40, 30}.
        UpdatePasses::Paint(ShiftedRect(PixelRectOf(part), at->rect.left, at->rect.top), kGarbage);
      }
      // MarkRectForRedraw works on the current port, so the port is switched to the record and
      // then put back for the steps that follow.
      const WindowRecordId port = PortRecord();
      SetPortToRecord(record);
      MarkRectForRedraw(local);
      SetPortToRecord(port);
      break;
    }
    case 6: {
      // The ranges lie on both sides of 160 by 120, so the area grows as well as shrinks, and
      // windows may end up outside it and come back.
      std::uniform_int_distribution<int32_t> width(60, 220);
      std::uniform_int_distribution<int32_t> height(40, 160);
      UpdatePasses::ResizeClient(width(random), height(random));
      break;
    }
  }
}

TEST_F(UpdatePasses, RandomSequencesKeepTheFormulasAndTheScreenOfAFullRepaint) {
  // Without the desktop comes first, because the loop never closes it: once opened for the first
  // seed, it stays for the others.
  for (const bool withDesktop : {false, true}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      ResizeClient(kClientWidth, kClientHeight);
      std::mt19937 random(seed);
      std::vector<WindowRecordId> windows;
      if (withDesktop && !IsDesktopWindowOpen()) OpenDesktopForTest();
      for (uint16_t kind : {uint16_t{13}, uint16_t{22}, uint16_t{23}, uint16_t{25}, uint16_t{31}}) {
        windows.push_back(OpenWindow(kind, RandomRect(random, kClientWidth, kClientHeight)));
      }
      // The opening work is finished first, so that a mismatch found below belongs to the step
      // just made.
      ASSERT_TRUE(RunUpdatePassesForTest());
      for (int step = 0; step < 30; ++step) {
        RandomStep(random, windows, withDesktop);
        ASSERT_TRUE(RunUpdatePassesForTest());
        const std::string mismatches = RegionFormulaMismatchesForTest();
        // The first mismatch ends the test with its seed and step, which are enough to replay the
        // sequence.
        ASSERT_EQ(mismatches, "") << "seed " << seed << " step " << step;
        ASSERT_EQ(PixelsUnlikeFullRepaint(), 0)
            << "seed " << seed << " step " << step << " desktop " << withDesktop;
      }
      // A full repaint changes nothing the comparison sees, frames included.
      const os::Surface incremental = os::ClientSurface();
      TemporaryRegion everything;
      SetRegionToClientArea(everything.get());
      InvalidateScreenRegion(everything.get());
      ASSERT_TRUE(RunUpdatePassesForTest());
      EXPECT_EQ(PixelsUnlikeFullRepaint(), 0);
      for (WindowRecordId record : windows) {
        CellId owner = WindowRecordOf(record)->owner;
        CloseWindowRecordForTest(owner);
      }
      // The closed windows leave areas to redraw; finishing that here lets the next seed start
      // with no work pending.
      ASSERT_TRUE(RunUpdatePassesForTest());
    }
  }
}


// The passes stop after the last record with work for them: over a deep stack, where most
// records have none, random steps must still leave every region as the formulas give it and
// the screen as a full repaint draws it.
TEST_F(UpdatePasses, RandomStepsOverADeepStackKeepTheFormulasAndTheScreenOfAFullRepaint) {
  for (uint32_t seed : {7u, 8u}) {
    ResizeClient(kClientWidth, kClientHeight);
    std::mt19937 random(seed);
    std::vector<WindowRecordId> windows;
    const uint16_t kinds[] = {13, 22, 23, 25, 31};
    // Thirty windows on a small screen, the five kinds taken in turn, so each kind occurs six
    // times and most contents are at least partly covered.
    for (int i = 0; i < 30; ++i) {
      windows.push_back(OpenWindow(kinds[i % 5], RandomRect(random, kClientWidth, kClientHeight)));
    }
    ASSERT_TRUE(RunUpdatePassesForTest());
    for (int step = 0; step < 60; ++step) {
      RandomStep(random, windows, false);
      ASSERT_TRUE(RunUpdatePassesForTest());
      ASSERT_EQ(RegionFormulaMismatchesForTest(), "") << "seed " << seed << " step " << step;
      ASSERT_EQ(PixelsUnlikeFullRepaint(), 0) << "seed " << seed << " step " << step;
    }
    for (WindowRecordId record : windows) CloseWindowRecordForTest(WindowRecordOf(record)->owner);
    ASSERT_TRUE(RunUpdatePassesForTest());
  }
}

// Records whose frame pass work was polled after, and the poll at which an event arrives.
std::vector<WindowRecordId> polledRecords;
// Counts down with the polls: 0 makes the event come at the next poll, 2 at the third. A negative
// value means no event.
int pollsUntilEvent = -1;
// Above 14, 13 and 5, so posting it makes any of the three passes stop.
constexpr TaskLevel kDispatchLevel = 22;

// Called where a pass polls. The counter is tested before it is lowered and ends at -1, so one
// setting posts a single event.
void PumpDuringPass() {
  polledRecords.push_back(GetWindowManagerState().framePassRecord);
  if (pollsUntilEvent >= 0 && pollsUntilEvent-- == 0) PostTask(kDispatchLevel);
}

// Runs the same work whole and broken off at a chosen poll, from the same starting state, so that
// draws, polls and pixels of two runs can be compared directly.
class PreemptedPasses : public UpdatePasses {
 public:
  // Four overlapping windows on the desktop, drawn; then the front one hidden, another moved
  // and a third invalidated, so that every pass has several records to do.
  void MakeWork() {
    OpenDesktopForTest();
    front_ = OpenWindow(22, PixelRect{20, 20, 80, 100});
    OpenWindow(23, PixelRect{40, 50, 100, 140});
    const WindowRecordId third = OpenWindow(25, PixelRect{10, 90, 60, 150});
    OpenWindow(31, PixelRect{70, 10, 115, 70});
    ASSERT_TRUE(RunUpdatePassesForTest());
    HideCurrentWindowRecord(front_);
    SetRecordRectAt(third, PixelPoint{30, 70});
    const WindowRecordId port = PortRecord();
    SetPortToRecord(third);
    MarkRectForRedraw(PixelRect{0, 0, 20, 30});
    SetPortToRecord(port);
    // The placement flag on all the records gives the back-to-front pass several records to work
    // through, so it too can be cut short at a later poll.
    for (WindowRecordId record : ListRecordsForTest()) SetDirtyBits(record, kDirtyPlacement);
  }

  // The outcome of one run: the final pixels, the content draws and the frame pass polls per
  // record, and whether the interrupted level was still pending when its pass returned.
  struct Run {
    os::Surface surface;
    std::map<WindowRecordId, int> draws;
    std::map<WindowRecordId, int> polls;
    bool leftPending = false;
  };

  // The passes from fresh state; the event arrives at the given poll of the given level.
  Run RunPreempted(TaskLevel level, int poll) {
    // One test makes many runs, so each resets the modules and calls SetUp again, beyond the call
    // gtest has already made.
    ResetAllModulesForTest();
    SetUp();
    MakeWork();
    // Installed after MakeWork, and the logs emptied after that, so that the polls and draws of
    // the preparation aren't counted.
    MessagePump().pollOncePerTick.Set(PumpDuringPass);
    polledRecords.clear();
    contentDraws.clear();
    Run run;
    // The limit of 100 turns ends the run even if a pass never clears its level.
    for (int turn = 0; turn < 100; ++turn) {
      TaskLevel next = kNoTaskLevel;
      // Takes the highest pending level first, as frames must be done before contents and contents
      // before placement checks.
      for (TaskLevel pass : {TaskLevel{14}, TaskLevel{13}, TaskLevel{5}}) {
        if (TaskIsPending(pass)) {
          next = pass;
          break;
        }
      }
      if (next == kNoTaskLevel) break;
      // The event is armed just for the wanted level. With level 13 and poll 1, the frame pass
      // runs whole, then the second poll of the content pass posts level 22.
      pollsUntilEvent = next == level ? poll : -1;
      RunTaskNow(next);
      if (TaskIsPending(kDispatchLevel)) {
        // Read before the next turn resumes the pass. The event is then cleared and the wanted
        // level forgotten, so no later turn is interrupted.
        run.leftPending = TaskIsPending(next);
        ClearTask(kDispatchLevel);
        level = kNoTaskLevel;
      }
    }
    for (WindowRecordId record : polledRecords) {
      // Polls made while no record is in the frame pass log kNoWindowRecord and are left out.
      if (record != kNoWindowRecord) ++run.polls[record];
    }
    run.draws = contentDraws;
    run.surface = os::ClientSurface();
    MessagePump().pollOncePerTick.Set(DoNothing);
    return run;
  }

  WindowRecordId front_ = kNoWindowRecord;
};

TEST_F(PreemptedPasses, AnEventInEachPassKeepsItsLevelAndTheResumedPassDrawsNothingTwice) {
  // No pass has the level kNoTaskLevel, so this run is never interrupted and serves as the measure
  // for the others.
  const Run whole = RunPreempted(kNoTaskLevel, -1);
  // Two empty maps would compare equal, so the reference run must have drawn something.
  ASSERT_FALSE(whole.draws.empty());
  for (TaskLevel level : {TaskLevel{14}, TaskLevel{13}, TaskLevel{5}}) {
    for (int poll = 0; poll < 3; ++poll) {
      const Run broken = RunPreempted(level, poll);
      EXPECT_TRUE(broken.leftPending) << "level " << level << " poll " << poll;
      EXPECT_EQ(broken.draws, whole.draws) << "level " << level << " poll " << poll;
      // The resumed frame pass starts again at the front. Equal poll counts show that it passed
      // over the finished records without working on them a second time.
      if (level == 14) {
        EXPECT_EQ(broken.polls, whole.polls) << "poll " << poll;
      }
      EXPECT_TRUE(broken.surface.pixels == whole.surface.pixels)
          << "level " << level << " poll " << poll;
      for (WindowRecordId record : ListRecordsForTest()) {
        // However it was broken up, the work must end with no placement, frame or visible-region
        // flag left on any record.
        EXPECT_EQ(WindowRecordOf(record)->dirty & (kDirtyPlacement | kFramePassMask | kDirtyVisible), 0);
      }
    }
  }
}

// The clip each record's content was last drawn through, in window coordinates.
std::map<WindowRecordId, int64_t> drawnArea;
// The clip is read before drawing, so the area noted is that of the clip the routine was called
// with.
void DrawKindColourAndClip() {
  TemporaryRegion clip;
  GetClipRegion(clip.get());
  drawnArea[CurrentWindowRecord()] = RegionAreaForTest(clip.get());
  DrawKindColour();
}

TEST_F(UpdatePasses, HidingTheFrontWindowRedrawsOnlyWhatItsFrameCovered) {
  // Replaces the routine SetUp installed for this kind; the records' later draws then note their
  // clip area too.
  WindowKindRoutines().operations.drawContent.Fill(23, DrawKindColourAndClip);
  WindowKindRoutines().operations.drawContent.Fill(25, DrawKindColourAndClip);
  const WindowRecordId front = OpenWindow(22, PixelRect{30, 30, 70, 90});
  const WindowRecordId under = OpenWindow(23, PixelRect{50, 60, 110, 150});
  const WindowRecordId apart = OpenWindow(25, PixelRect{90, 2, 118, 40});
  ASSERT_TRUE(RunUpdatePassesForTest());
  contentDraws.clear();
  drawnArea.clear();
  HideCurrentWindowRecord(front);
  // Hiding sets the flag at once, before a pass runs, on the window the front frame met. The
  // content of the other starts at row 90, below that frame's bottom at 71.
  EXPECT_NE(WindowRecordOf(under)->dirty & kDirtyUncovered, 0);
  EXPECT_EQ(WindowRecordOf(apart)->dirty & kDirtyUncovered, 0);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(contentDraws[under], 1);
  // count() is used because operator[] would insert an entry for a window never drawn.
  EXPECT_EQ(contentDraws.count(apart), 0u);
  // The front frame {15, 29, 71, 91} met with the content {50, 60, 110, 150}: 21 by 31.
  EXPECT_EQ(drawnArea[under], 21 * 31);
  EXPECT_EQ(PixelsUnlikeFullRepaint(), 0);
}

TEST_F(UpdatePasses, InvalidatingAWindowHiddenBehindAnotherAddsNothingToItsUpdateRegion) {
  const WindowRecordId cover = OpenWindow(23, PixelRect{20, 20, 100, 100});
  const WindowRecordId hidden = OpenWindow(22, PixelRect{40, 40, 60, 60});
  ASSERT_EQ(ListRecordsForTest().front(), cover);
  ASSERT_TRUE(RunUpdatePassesForTest());
  contentDraws.clear();
  const WindowRecordId port = PortRecord();
  SetPortToRecord(hidden);
  MarkRectForRedraw(PixelRect{0, 0, 20, 20});
  SetPortToRecord(port);
  // Called directly, so the update region can be looked at before a content pass draws through it
  // and empties it. The window lies wholly under the cover, so none of the marked area is visible.
  RecomputeVisibleRegion(hidden);
  EXPECT_TRUE(RegionIsEmpty(WindowRecordOf(hidden)->updateRegion));
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(contentDraws.count(hidden), 0u);
}

TEST_F(UpdatePasses, WithoutADocumentTheFirstFramePassFillsTheWholeAreaGrey) {
  Paint(PixelRect{0, 0, kClientHeight, kClientWidth}, kGarbage);
  ASSERT_TRUE(TaskIsPending(kFramePassTaskLevel));
  RunTaskNow(kFramePassTaskLevel);
  EXPECT_FALSE(TaskIsPending(kFramePassTaskLevel));
  const os::Surface& surface = os::ClientSurface();
  // The count must reach all 160 * 120 = 19200 pixels, so no garbage pixel may remain.
  EXPECT_EQ(std::count(surface.pixels.begin(), surface.pixels.end(), os::kStockGrey),
            int64_t{kClientWidth} * kClientHeight);
}

TEST_F(UpdatePasses, APaintRequestHandedOnByTheDispatchLevelIsRedrawn) {
  const WindowRecordId window = OpenWindow(22, PixelRect{20, 20, 80, 100});
  ASSERT_TRUE(RunUpdatePassesForTest());
  contentDraws.clear();
  Paint(PixelRect{0, 0, 50, 50}, kGarbage);
  ShellState& shell = MutableShellState();
  // The test hands this region over: the dispatch level takes it and sets the field back to
  // kNoRegion, so it is not released here.
  shell.pendingUpdateRegion = NewEmptyRegion();
  SetRegionToRect(shell.pendingUpdateRegion, PixelRect{0, 0, 50, 50});
  PostTask(kDispatchLevel);
  RunTaskNow(kDispatchLevel);
  EXPECT_EQ(shell.pendingUpdateRegion, kNoRegion);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(contentDraws[window], 1);
  EXPECT_EQ(PixelsUnlikeFullRepaint(), 0);
}

TEST_F(UpdatePasses, AGrownMainWindowGrowsTheDesktopAndItsNewAreaIsDrawn) {
  OpenDesktopForTest();
  ASSERT_TRUE(RunUpdatePassesForTest());
  ResizeClient(kClientWidth + 40, kClientHeight + 30);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(WindowRecordOf(DesktopRecord())->rect,
            (PixelRect{0, 0, kClientHeight + 30, kClientWidth + 40}));
  EXPECT_EQ(RegionFormulaMismatchesForTest(), "");
  EXPECT_EQ(PixelsUnlikeFullRepaint(), 0);
}

TEST_F(UpdatePasses, RequestingAWindowsUpdateRedrawsItsWholeContent) {
  WindowManager().invalidateCurrentContent.Set(InvalidateCurrentWindowContent);
  CellId object = kNoCell;
  ASSERT_TRUE(NewIconObjectCell(22, &object));
  const WindowRecordId record = OpenWindowRecordForTest(object, PixelRect{20, 20, 60, 70});
  ASSERT_TRUE(RunUpdatePassesForTest());
  contentDraws.clear();
  // RequestWindowUpdate works on the window whose port is current, hence the pair of Enter and
  // Leave around it.
  EnterWindowPort(object);
  RequestWindowUpdate();
  EXPECT_NE(WindowRecordOf(record)->dirty & kDirtyVisible, 0);
  // An emptied visible region is how the whole content gets redrawn: when it is recomputed, all of
  // it counts as newly visible and joins the update region.
  EXPECT_TRUE(RegionIsEmpty(WindowRecordOf(record)->visibleRegion));
  LeaveWindowPort();
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(contentDraws[record], 1);
}

// The frame setters store a changed value and flag its part; an unchanged one flags nothing.
TEST_F(UpdatePasses, FrameSettersFlagTheirPartOnlyWhenTheValueChanges) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewIconObjectCell(22, &object));
  const WindowRecordId record = OpenWindowRecordForTest(object, PixelRect{20, 20, 60, 70});
  ASSERT_TRUE(RunUpdatePassesForTest());
  struct Case {
    void (*set)(CellId);
    uint16_t bits;
  };
  const Case cases[] = {
      {[](CellId o) { SetWindowUpdateBox(o, 2); }, kDirtyUpdateBox},
      {[](CellId o) { SetWindowSelectionMark(o, 1); }, kDirtySelectionBox},
      {[](CellId o) { SetWindowNoBoxes(o, 1); }, kFramePartsMask},
      {[](CellId o) { MarkWindowForRelayout(o); }, kDirtyRelayout},
  };
  // Each setter is called twice with the same value, the flags zeroed before each call. The first
  // call must set exactly its own bits and the second none; relayout carries no value to compare
  // and so sets its bit both times.
  for (const Case& c : cases) {
    MutableWindowRecordOf(record)->dirty = 0;
    c.set(object);
    EXPECT_EQ(WindowRecordOf(record)->dirty, c.bits);
    MutableWindowRecordOf(record)->dirty = 0;
    c.set(object);
    EXPECT_EQ(WindowRecordOf(record)->dirty, c.bits == kDirtyRelayout ? c.bits : 0);
  }
  CountedString title;
  // A counted string: the first byte is the length, 3, and the characters follow.
  title.bytes[0] = 3;
  title.bytes[1] = 'A';
  title.bytes[2] = 'b';
  title.bytes[3] = 'c';
  MutableWindowRecordOf(record)->dirty = 0;
  SetWindowTitle(object, title);
  EXPECT_EQ(WindowRecordOf(record)->dirty, kDirtyTitle);
  const std::span<uint8_t> kept = MemHandleBytes(WindowRecordOf(record)->title);
  // The handle keeps four bytes, the length and the three characters, not the whole buffer of the
  // CountedString.
  EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), (std::vector<uint8_t>{3, 'A', 'b', 'c'}));
}

// Content striped in 4-pixel rows from a scroll offset, as a scrolled view draws.
int32_t stripeOffset = 0;
// Row v is black when (v + stripeOffset) / 4 is odd. At offset 0 rows 0 to 3 are white and 4 to 7
// black; at offset 6 row 0 is black, as row 6 was before, which is what moving the bits up by 6
// gives.
void DrawStripes() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  DrawViaOffscreenBuffer(local, [] {
    const PixelRect rect = GetPortGeometry().drawRect;
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
      const bool dark = ((v + stripeOffset) / 4) % 2 != 0;
      FillRectInColour(PixelRect{static_cast<int16_t>(v), rect.left,
                                 static_cast<int16_t>(v + 1), rect.right},
                       dark ? kBlack : kWhite);
    }
  });
}

// One striped window whose port stays entered during the test body, because scrolling and marking
// act on the current window. Stripes make a row at the wrong height visible, which a plain colour
// would not.
class ScrolledContent : public UpdatePasses {
 public:
  void SetUp() override {
    UpdatePasses::SetUp();
    stripeOffset = 0;
    // After the base SetUp, which would otherwise overwrite it with the plain kind colour.
    WindowKindRoutines().operations.drawContent.Fill(22, DrawStripes);
    ASSERT_TRUE(NewIconObjectCell(22, &object_));
    record_ = OpenWindowRecordForTest(object_, kRect);
    ASSERT_TRUE(RunUpdatePassesForTest());
    EnterWindowPort(object_);
  }

  // The caller's side of a scroll: the bits moved, then only the strip they left redrawn,
  // or the whole content when they could not be moved.
  bool ScrollUp(int32_t dv) {
    // The offset changes first, so that whatever is drawn from here on matches the moved bits.
    stripeOffset += dv;
    const PixelRect local{0, 0, kRect.bottom - kRect.top, kRect.right - kRect.left};
    const bool moved = ScrollContentBits(local, 0, -dv);
    if (moved) {
      // Moving up by dv leaves the last dv rows without new content: for 6 in a content 60 rows
      // high, rows 54 to 60.
      MarkRectForRedraw(PixelRect{static_cast<int16_t>(local.bottom - dv), 0, local.bottom,
                                  local.right});
    } else {
      MarkRectForRedraw(local);
    }
    return moved;
  }

  int64_t StaleContentPixels() {
    int64_t stale = 0;
    for (int32_t v = kRect.top; v < kRect.bottom; ++v) {
      // Screen rows are turned into window rows first, so screen row 30 is stripe row 0. Moved and
      // redrawn rows are checked alike.
      const bool dark = ((v - kRect.top + stripeOffset) / 4) % 2 != 0;
      for (int32_t h = kRect.left; h < kRect.right; ++h) {
        stale += Pixel(h, v) != (dark ? RgbOf(kBlack) : RgbOf(kWhite));
      }
    }
    return stale;
  }

  // 60 rows by 100 columns, wholly inside the 160 by 120 client area, so nothing but another
  // window can obscure it.
  static constexpr PixelRect kRect{30, 20, 90, 120};
  CellId object_ = kNoCell;
  WindowRecordId record_ = kNoWindowRecord;
};

TEST_F(ScrolledContent, ScrollingAWindowWithAWholeVisibleRegionMovesItsBits) {
  EXPECT_FALSE(IsCurrentWindowObscured());
  contentDraws.clear();
  // The stripes repeat after 8 rows, so a scroll by 8 would look right even if no bits had moved;
  // 6 shows the difference.
  EXPECT_TRUE(ScrollUp(6));
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(StaleContentPixels(), 0);
}

// An area spoilt by a paint request and invalidated, not yet drawn: the window is not
// obscured, and the area waiting to be drawn moves with the bits.
TEST_F(ScrolledContent, AnInvalidatedAreaNotYetRecomputedDoesNotMakeTheWindowObscured) {
  Paint(ShiftedRect(PixelRect{20, 10, 30, 60}, kRect.left, kRect.top), kGarbage);
  MarkRectForRedraw(PixelRect{20, 10, 30, 60});
  // The garbage of rows 20 to 30 moves to rows 14 to 24. Had the marked area stayed where it was,
  // rows 14 to 20 would remain spoilt.
  EXPECT_TRUE(ScrollUp(6));
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(StaleContentPixels(), 0);
}

// A content pass pre-empted after recomputing the visible region leaves the area in the
// update region, its pixels not drawn: they move with the scroll, and so must the area.
TEST_F(ScrolledContent, AnUpdateRegionWaitingToBeDrawnMovesWithTheBits) {
  Paint(ShiftedRect(PixelRect{20, 10, 30, 60}, kRect.left, kRect.top), kGarbage);
  MarkRectForRedraw(PixelRect{20, 10, 30, 60});
  // Brings about the state of a pass stopped halfway: the marked area has gone from the visible
  // region's work into the update region and waits there. The assertion below makes sure it did.
  RecomputeVisibleRegion(record_);
  ASSERT_FALSE(RegionIsEmpty(WindowRecordOf(record_)->updateRegion));
  EXPECT_TRUE(ScrollUp(6));
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_EQ(StaleContentPixels(), 0);
}

TEST_F(ScrolledContent, AnObscuredWindowOrAShiftAsLargeAsTheRectMovesNothing) {
  const PixelRect local{0, 0, 60, 100};
  // A shift of the full width, 100, or the full height, 60, leaves no pixel to keep and is
  // refused. At 99 and 59 a single pixel still overlaps, so the move is made.
  EXPECT_FALSE(ScrollContentBits(local, 100, 0));
  EXPECT_FALSE(ScrollContentBits(local, 0, -60));
  EXPECT_TRUE(ScrollContentBits(local, 99, 59));
  CellId cover = kNoCell;
  ASSERT_TRUE(NewIconObjectCell(23, &cover));
  // Opened behind no record, the cover goes to the front and overlaps rows 30 to 40 and columns 20
  // to 40. The window counts as obscured at once, before any pass has run.
  OpenWindowRecordBehindForTest(cover, kNoWindowRecord, PixelRect{10, 10, 40, 40});
  EXPECT_TRUE(IsCurrentWindowObscured());
  EXPECT_FALSE(ScrollContentBits(local, 0, 4));
}

}  // namespace
}  // namespace korvel
