#include "platform/kind_switchboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/task_levels.h"
#include "os/clipboard.h"
#include "platform/graphics_state.h"
#include "platform/pictures.h"
#include "platform/scrap.h"
#include "platform/screen_regions.h"
#include "platform/update_passes.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"
#include "store/window_update.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

// A window object of the kind whose state block has the size (none for a negative size).
CellId KindWindow(uint16_t kind, int32_t size) {
  CellId object = kNoCell;
  EXPECT_TRUE(NewIconObjectCell(kind, &object));
  if (size < 0) return object;
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlockFromBytes(std::vector<uint8_t>(static_cast<size_t>(size)), size, &block));
  EXPECT_TRUE(AddProperty(object, kWindowStateKey, block));
  return object;
}

uint8_t StateByte(CellId window, int32_t offset) {
  FlushWindowStateCache();
  uint8_t byte = 0;
  EXPECT_TRUE(ReadWindowStateField(window, offset, &byte, 1));
  return byte;
}

struct Seen {
  int redraws = 0;
  int resizes = 0;
  PixelRect resizedTo;
  int commits = 0;
  CellId committedIn = kNoCell;
  bool commitAnswer = true;
  std::vector<int16_t> editItems;
  bool flagWhileRendering = false;
  bool furnitureWhileRendering = true;
  int selections = 0;
};
Seen seen;

void CountRedraw() { ++seen.redraws; }
void CountResize(const PixelRect& rect) {
  ++seen.resizes;
  seen.resizedTo = rect;
}
bool CountCommit() {
  ++seen.commits;
  seen.committedIn = GetCurrentWindow();
  return seen.commitAnswer;
}
void RecordEditItem(int16_t item) { seen.editItems.push_back(item); }
bool RecordRenderFlags(MemHandle*) {
  seen.flagWhileRendering = GetGraphicsState().drawingForPicture;
  seen.furnitureWhileRendering = GetGraphicsState().windowFurniture;
  return true;
}
void CountSelection() { ++seen.selections; }

class KindSwitchboardTest : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    seen = Seen{};
  }
};

// The axis toggles of kinds 19, 23 and 27, with and without a window record current: the
// byte flips, twice restores it, and the kinds' follow-up steps run only with a record.
TEST_F(KindSwitchboardTest, HideAxesAndAxisNamesToggleTheirBytes) {
  SwappedRow redraw(Switchboard().redrawPlotArea, 19, CountRedraw);
  struct Case {
    uint16_t kind;
    void (*command)();
    int32_t offset;
  };
  const Case cases[] = {{19, HideAxesByKind, 15},      {19, HideAxisNamesByKind, 16},
                        {23, HideAxesByKind, 15},      {23, HideAxisNamesByKind, 16},
                        {27, HideAxesByKind, 15},      {27, HideAxisNamesByKind, 16}};
  for (const Case& c : cases) {
    for (bool withRecord : {false, true}) {
      const CellId window = KindWindow(c.kind, 40);
      if (withRecord) {
        ASSERT_NE(OpenWindowRecordForTest(window), kNoWindowRecord);
      }
      seen = Seen{};
      RunInObjectWindow(window, c.command);
      EXPECT_EQ(StateByte(window, c.offset), 1) << c.kind << " " << c.offset;
      // The other byte is left alone.
      EXPECT_EQ(StateByte(window, c.offset == 15 ? 16 : 15), 0) << c.kind;
      EXPECT_EQ(seen.redraws, c.kind == 19 && withRecord ? 1 : 0) << c.kind;
      RunInObjectWindow(window, c.command);
      EXPECT_EQ(StateByte(window, c.offset), 0) << c.kind << " twice";
      if (withRecord) CloseWindowRecordForTest(window);
    }
  }
}

// On a histogram or bar chart with its window open the whole content joins the update
// region, and Hide Axis Names lays the content out afresh once, at its local rect.
TEST_F(KindSwitchboardTest, CountPlotAxisTogglesInvalidateExactlyTheContent) {
  SwappedRow resize23(WindowKindRoutines().operations.contentResized, 23, CountResize);
  SwappedRow resize27(WindowKindRoutines().operations.contentResized, 27, CountResize);
  const PixelRect local{0, 0, static_cast<int16_t>(kTestWindowRect.bottom - kTestWindowRect.top),
                        static_cast<int16_t>(kTestWindowRect.right - kTestWindowRect.left)};
  struct Case {
    uint16_t kind;
    void (*command)();
    int resizes;
  };
  const Case cases[] = {{23, HideAxesByKind, 0}, {23, HideAxisNamesByKind, 1},
                        {27, HideAxesByKind, 0}, {27, HideAxisNamesByKind, 1}};
  for (const Case& c : cases) {
    const CellId window = KindWindow(c.kind, 40);
    const WindowRecordId record = OpenWindowRecordForTest(window);
    ASSERT_NE(record, kNoWindowRecord);
    // The window fully visible and drawn: only what the command invalidates comes back.
    RecomputeUncoveredRegion(record);
    RecomputeVisibleRegion(record);
    OpenWindowRecord* open = MutableWindowRecordOf(record);
    if (IsLiveRegion(open->updateRegion)) MakeRegionEmpty(open->updateRegion);
    seen = Seen{};
    RunInObjectWindow(window, c.command);
    RecomputeVisibleRegion(record);
    EXPECT_TRUE(RegionEqualsRect(local, WindowRecordOf(record)->updateRegion)) << c.kind;
    EXPECT_TRUE(TaskIsPending(kContentPassLevel));
    EXPECT_EQ(seen.resizes, c.resizes) << c.kind;
    if (c.resizes == 1) {
      EXPECT_EQ(seen.resizedTo.bottom, local.bottom);
      EXPECT_EQ(seen.resizedTo.right, local.right);
    }
    CloseWindowRecordForTest(window);
  }
}

// No block, and blocks too short for the fields: nothing is read past the end or written.
TEST_F(KindSwitchboardTest, ShortStateBlocksPassEveryRoutine) {
  for (int32_t size : {-1, 0, 13, 14, 16}) {
    for (uint16_t kind : {uint16_t{12}, uint16_t{19}, uint16_t{20}, uint16_t{23}, uint16_t{27},
                          uint16_t{34}}) {
      const CellId window = KindWindow(kind, size);
      RunInObjectWindow(window, HideAxesByKind);
      RunInObjectWindow(window, HideAxisNamesByKind);
      RunInObjectWindow(window, [] { (void)UpdateStateCodeByKind(); });
      FlushWindowStateCache();
      uint8_t byte = 0;
      for (int32_t offset = 0; offset < 20; ++offset) {
        if (ReadWindowStateField(window, offset, &byte, 1)) {
          // Hide Axes toggled byte 15 of the plots whose block holds it.
          const bool toggled = offset == 15 && kind != 12 && kind != 20 && kind != 34;
          EXPECT_EQ(byte, toggled ? 1 : 0)
              << "kind " << kind << " size " << size << " byte " << offset;
        } else {
          EXPECT_GE(offset, size < 0 ? 0 : size);
        }
      }
    }
  }
}

TEST_F(KindSwitchboardTest, UpdateStateCodeFollowsTheTitleMark) {
  struct Case {
    uint16_t kind;
    uint8_t updateState;
    uint8_t automatic;
    uint16_t code;
  };
  // 1 automatic update, 3 its second mode, else 2 while not up to date; 12 always 0; kinds
  // without an update state none.
  const Case cases[] = {{25, 0, 0, 0},  {25, 1, 0, 2},  {25, 2, 0, 2}, {25, 0, 1, 1},
                        {25, 1, 2, 3},  {18, 1, 0, 2},  {20, 0, 1, 1}, {12, 1, 1, 0},
                        {13, 1, 1, 65535}, {21, 1, 0, 65535}, {35, 0, 0, 65535}};
  for (const Case& c : cases) {
    const CellId window = KindWindow(c.kind, 40);
    static uint16_t code = 0;
    struct Set {
      static void Run(const Case* value) {
        GetCurrentWindowState()[kUpdateStateOffset] = value->updateState;
        GetCurrentWindowState()[kAutomaticUpdateOffset] = value->automatic;
        code = UpdateStateCodeByKind();
      }
    };
    CallInObjectWindow(window, &c, Set::Run);
    EXPECT_EQ(code, c.code) << c.kind << " " << int{c.updateState} << " " << int{c.automatic};
  }
}

// With a window record the title mark reaches the record when the inputs change.
TEST_F(KindSwitchboardTest, NotedInputsRefreshTheTitleMark) {
  const CellId window = KindWindow(25, 40);
  const WindowRecordId record = OpenWindowRecordForTest(window);
  ASSERT_NE(record, kNoWindowRecord);
  NoteObjectInputsChanged(window);
  EXPECT_EQ(WindowRecordOf(record)->updateBox, 2);
  CloseWindowRecordForTest(window);
}

TEST_F(KindSwitchboardTest, HomesDefaultRequestsAnUpdate) {
  const CellId window = KindWindow(26, 40);
  RunInObjectWindow(window, HomeByKind);
  RunInObjectWindow(window, [] { EXPECT_EQ(GetWindowUpdateState(), kWindowUpdateRequested); });
}

TEST_F(KindSwitchboardTest, CaseCountChangedAnswersTrueOnlyForResultWindows) {
  for (uint16_t kind = 10; kind <= 35; ++kind) {
    const CellId window = KindWindow(kind, 40);
    static bool answer = false;
    RunInObjectWindow(window, [] { answer = CaseCountChangedByKind(12); });
    EXPECT_EQ(answer, kind == 20) << kind;
  }
}

// A kind without a commit step closes at once, its window not entered; one with a step runs
// it in its window, which the variable window's may refuse, and the previous window returns.
TEST_F(KindSwitchboardTest, CommitBeforeCloseEntersOnlyKindsWithACommitStep) {
  const CellId front = KindWindow(22, 40);
  const WindowRecordId frontRecord = OpenWindowRecordForTest(front);
  EnterWindowPort(front);
  const uint32_t port = WindowManager().port();
  const CellId plain = KindWindow(23, 40);
  EXPECT_TRUE(CommitBeforeClose(plain));
  EXPECT_EQ(GetCurrentWindow(), front);
  EXPECT_EQ(CurrentWindowRecord(), frontRecord);
  EXPECT_EQ(WindowManager().port(), port);
  SwappedRow commit(Switchboard().commitBeforeClose, 25, CountCommit);
  const CellId variable = KindWindow(25, 40);
  seen.commitAnswer = false;
  EXPECT_FALSE(CommitBeforeClose(variable));
  EXPECT_EQ(seen.commits, 1);
  EXPECT_EQ(seen.committedIn, variable);
  EXPECT_EQ(GetCurrentWindow(), front);
  EXPECT_EQ(WindowManager().port(), port);
  LeaveWindowPort();
  CloseWindowRecordForTest(front);
}

// The kind's edit routine gets the item number, the command word's low half.
TEST_F(KindSwitchboardTest, EditCommandsPassTheItemNumber) {
  SwappedRow edit(Switchboard().editCommand, 13, RecordEditItem);
  const CellId note = KindWindow(13, 40);
  const WindowRecordId record = OpenWindowRecordForTest(note);
  EnterWindowPort(note);
  for (int32_t item : {3, 4, 5, 6, 9, 10}) EditCommandByKind((3 << 16) | item);
  EXPECT_EQ(seen.editItems, (std::vector<int16_t>{3, 4, 5, 6, 9, 10}));
  LeaveWindowPort();
  CloseWindowRecordForTest(note);
  (void)record;
  // Cut and Copy of a kind without its own routine do nothing.
  const CellId plot = KindWindow(23, 40);
  RunInObjectWindow(plot, [] { EditCommandByKind((3 << 16) | 3); EditCommandByKind((3 << 16) | 4); });
  EXPECT_EQ(seen.editItems.size(), 6U);
}

TEST_F(KindSwitchboardTest, RenderingToAPictureHoldsTheFlagsAndRestoresThem) {
  SwappedRow render(Switchboard().renderToPicture, 33, RecordRenderFlags);
  const CellId picture = KindWindow(33, 40);
  static bool answered = false;
  RunInObjectWindow(picture, [] {
    MemHandle handle = kNoMemHandle;
    answered = RenderWindowToPicture(&handle);
  });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(seen.flagWhileRendering);
  EXPECT_TRUE(seen.furnitureWhileRendering);
  EXPECT_FALSE(GetGraphicsState().drawingForPicture);
  // The default leaves the furniture out for its drawing.
  Switchboard().plotPicture.Set(RecordRenderFlags);
  const CellId plot = KindWindow(23, 40);
  RunInObjectWindow(plot, [] {
    MemHandle handle = kNoMemHandle;
    answered = RenderWindowToPicture(&handle);
  });
  EXPECT_TRUE(seen.flagWhileRendering);
  EXPECT_FALSE(seen.furnitureWhileRendering);
  EXPECT_FALSE(GetGraphicsState().drawingForPicture);
  EXPECT_TRUE(GetGraphicsState().windowFurniture);
}

// With no document open, or no result window in front, the general selection; the reports'
// subkinds their own.
TEST_F(KindSwitchboardTest, SelectSummaryStatisticsUsesTheGeneralSelectionByDefault) {
  Switchboard().generalSummarySelection.Set(CountSelection);
  const CellId plot = KindWindow(23, 40);
  RunInObjectWindow(plot, SelectSummaryStatisticsByKind);
  EXPECT_EQ(seen.selections, 1);
  SetDocumentOpen(false);
  SelectSummaryStatisticsByKind();
  EXPECT_EQ(seen.selections, 2);
}

TEST_F(KindSwitchboardTest, PlotScaleWithAVariableWindowInFrontDoesNothing) {
  int calls = 0;
  static int* counter = &calls;
  for (int64_t kind : {22, 23, 24, 34}) {
    Switchboard().plotScale.Fill(kind, [] { ++*counter; });
  }
  const CellId variable = KindWindow(25, 40);
  RunInObjectWindow(variable, PlotScaleByKind);
  EXPECT_EQ(calls, 0);
  const CellId histogram = KindWindow(23, 40);
  RunInObjectWindow(histogram, PlotScaleByKind);
  EXPECT_EQ(calls, 1);
}

TEST_F(KindSwitchboardTest, FrontEditableKinds) {
  for (uint16_t kind = 10; kind <= 35; ++kind) {
    const CellId window = KindWindow(kind, 40);
    static bool editable = false;
    RunInObjectWindow(window, [] { editable = IsFrontEditableKind(); });
    const bool expected =
        kind == 13 || kind == 15 || kind == 17 || kind == 19 || kind == 22 || kind == 28;
    EXPECT_EQ(editable, expected) << kind;
  }
}

// Only kinds with an update state answer; the flag goes to byte 13 of their window.
TEST_F(KindSwitchboardTest, AutomaticUpdateOfWindowObjects) {
  for (uint16_t kind : {uint16_t{23}, uint16_t{13}, uint16_t{21}}) {
    const CellId window = KindWindow(kind, 40);
    RunInObjectWindow(window, RequestWindowUpdate);
    EXPECT_EQ(IsUpdateRequested(window), kind == 23) << kind;
    SetAutomaticUpdate(window, 1);
    EXPECT_EQ(StateByte(window, kAutomaticUpdateOffset), kind == 23 ? 1 : 0) << kind;
  }
  EXPECT_FALSE(IsUpdateRequested(KindWindow(23, 13)));  // no room for the update state
}

TEST_F(KindSwitchboardTest, TheTargetOfATornOffTableIsItsModel) {
  const CellId model = KindWindow(20, 56);
  const CellId table = KindWindow(20, 56);
  for (CellId window : {model, table}) {
    CurrentObjectScope scope(window);
    SetObjectCodeByte(0, window == table ? 18 : 5);
  }
  static CellId target = kNoCell;
  RunInObjectWindow(table, [] { target = GetTargetObject(); });
  EXPECT_EQ(target, table);  // nothing in -36 yet
  ASSERT_TRUE(AddProperty(table, kFirstArgumentKey, model));
  RunInObjectWindow(table, [] { target = GetTargetObject(); });
  EXPECT_EQ(target, model);
  RunInObjectWindow(model, [] { target = GetTargetObject(); });
  EXPECT_EQ(target, model);
}

// A window's picture: one black pixel.
bool BlackPixelPicture(MemHandle* picture) {
  const uint32_t black = 0;
  return BitmapToPictureHandle(ImageView{1, 1, std::span(&black, 1), {}}, picture);
}

// Copy in a kind without an edit routine of its own puts the window's picture on the
// clipboard; Cut there does nothing.
TEST_F(KindSwitchboardTest, CopyOfAWindowWithoutItsOwnEditCommandsCopiesItsPicture) {
  SwappedRow render(Switchboard().renderToPicture, 33, BlackPixelPicture);
  const CellId window = KindWindow(33, 40);
  ASSERT_NE(OpenWindowRecordForTest(window), kNoWindowRecord);
  RunInObjectWindow(window, [] { EditCommandByKind((3 << 16) | 3); });
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::System);
  RunInObjectWindow(window, [] { EditCommandByKind((3 << 16) | 4); });
  EXPECT_EQ(GetClipboardState().owner, ScrapForm::Picture);
  std::optional<os::ClipboardImageData> image = os::ClipboardImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{0, 0, 0, 255}));
}

}  // namespace
}  // namespace korvel
