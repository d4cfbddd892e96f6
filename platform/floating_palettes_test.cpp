// The floating palettes on a 640 by 480 headless screen: their grids and places, opening and
// toggling them, presses in them taken through the mouse-down dispatch as the main window
// takes them (a held button with nothing left queued is released where it last was), and the
// colour palette's marks.

#include "platform/floating_palettes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/memory_areas.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colour_marks.h"
#include "platform/graphics_state.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/palette_records.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "platform/window_geometry.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/store_passes.h"
#include "testing/object_store.h"
#include "testing/variable_windows_for_test.h"
#include "testing/scratch_folder.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

PixelRect RectOfPalette(int32_t palette) {
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(palette));
  return record != nullptr ? record->rect : PixelRect{};
}

void SavePlace(int32_t palette, const PixelRect& rect) {
  SetRectPreference(GetAreaWord(kPaletteRectSlotArea, palette), &rect);
}

os::Event Mouse(os::EventKind kind, int32_t h, int32_t v, bool down, bool control) {
  os::Event event = os::LeftButtonEvent(kind, h, v, down);
  event.controlDown = control;
  return event;
}

// A press at a point of the palette's content, the hand then moving through the points
// (palette coordinates) and releasing at the last, dispatched as the main loop dispatches
// it.
void PressInPalette(int32_t palette, PixelPoint at, const std::vector<PixelPoint>& moves = {},
                    bool control = false) {
  const PixelRect rect = RectOfPalette(palette);
  os::PostEvent(Mouse(os::EventKind::MouseDown, rect.left + at.h, rect.top + at.v, true, control));
  std::optional<os::Event> taken;
  do {
    taken = os::TakeEvent();
  } while (taken && taken->kind != os::EventKind::MouseDown);
  if (taken) RecordMouseState(*taken);
  PixelPoint last = at;
  for (const PixelPoint move : moves) {
    os::Headless().QueueHandEvent(
        Mouse(os::EventKind::MouseMove, rect.left + move.h, rect.top + move.v, true, control));
    last = move;
  }
  os::Headless().QueueHandEvent(
      Mouse(os::EventKind::MouseUp, rect.left + last.h, rect.top + last.v, false, control));
  SnapshotEventModifiers();
  MouseDownDispatch();
}

PixelPoint P(int32_t h, int32_t v) { return PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)}; }

class FloatingPalettes : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(kWidth, kHeight);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    ASSERT_TRUE(SetPalettePreferenceSlots());
    os::Headless().SetClockStep(0);
  }
  void TearDown() override {
    ResetSpecialCommand();
    ClearError();
    WindowManagerTest::TearDown();
  }
};

// Cells row by row from 0; a point outside the grid on any side is -1 (a palette opened at a
// larger rect from the preferences file has points right of and below its grid).
TEST_F(FloatingPalettes, CellsAreFoundInsideTheGridOnly) {
  struct Case {
    int32_t palette;
    PixelPoint point;
    int32_t cell;
  };
  const Case cases[] = {
      {kToolsPalette, P(0, 0), 0},     {kToolsPalette, P(25, 21), 0},
      {kToolsPalette, P(26, 22), 3},   {kToolsPalette, P(51, 131), 11},
      {kToolsPalette, P(10, 132), -1}, {kToolsPalette, P(52, 10), -1},
      {kToolsPalette, P(10, -1), -1},  {kToolsPalette, P(-1, 10), -1},
      {kModesPalette, P(35, 53), 5},   {kModesPalette, P(36, 0), -1},
      {kSymbolsPalette, P(18, 54), 7}, {kSymbolsPalette, P(0, 72), -1},
      {kColoursPalette, P(79, 79), 63}, {kColoursPalette, P(80, 0), -1},
  };
  for (const Case& c : cases) {
    PaletteGrid grid;
    PaletteGeometry(c.palette, &grid);
    EXPECT_EQ(PaletteCellAt(grid, c.point), c.cell) << c.palette << " " << c.point.h << "," << c.point.v;
  }
  PaletteGrid tools;
  PaletteGeometry(kToolsPalette, &tools);
  PixelRect cell;
  PaletteCellRect(tools, 3, &cell);
  EXPECT_EQ(cell, R(23, 27, 44, 52));  // row 1, column 1 of 26 by 22 cells
}

// The default places from the desktop rect (the client rect without a desktop record).
TEST_F(FloatingPalettes, DefaultPlacesFollowTheDesktopsRightEdge) {
  const PixelRect expected[] = {
      R(113, 549, 244, 600),  // tools: 132 - 1 high and 52 - 1 wide at right - 91
      R(201, 603, 254, 638),  // modes
      R(113, 603, 184, 638),  // symbols
      R(271, 549, 353, 631),  // colours: 82 by 82
      R(242, 4, 317, 446),    // clipboard, at the left
      R(122, 537, 167, 640),  // slide show
  };
  for (int32_t palette = 0; palette < kPaletteCount; ++palette) {
    PixelRect rect;
    PaletteDefaultRect(palette, &rect);
    EXPECT_EQ(rect, expected[palette]) << palette;
  }
}

// A saved rect that lies off the screen, an empty one, and any with Shift held give the
// default place; a reachable one is kept.
TEST_F(FloatingPalettes, OpeningUsesTheDefaultPlaceForUnreachableRectsAndShift) {
  PixelRect defaultPlace;
  PaletteDefaultRect(kToolsPalette, &defaultPlace);
  struct Case {
    PixelRect saved;
    bool shift;
    PixelRect opened;
  };
  const Case cases[] = {
      {R(20, 30, 151, 81), false, R(20, 30, 151, 81)},
      {R(-300, -300, -169, -249), false, defaultPlace},
      {R(480 + 12, 30, 623, 81), false, defaultPlace},
      {R(20, 30, 20, 81), false, defaultPlace},
      {R(20, 30, 151, 81), true, defaultPlace},
  };
  for (const Case& c : cases) {
    SavePlace(kToolsPalette, c.saved);
    MutableInputState().shiftKeyDown = c.shift;
    ASSERT_TRUE(OpenPalette(kToolsPalette));
    EXPECT_EQ(RectOfPalette(kToolsPalette), c.opened);
    ClosePalette(kToolsPalette);
  }
  MutableInputState().shiftKeyDown = false;
  // An open palette stays where it is.
  SavePlace(kToolsPalette, R(20, 30, 151, 81));
  ASSERT_TRUE(OpenPalette(kToolsPalette));
  SavePlace(kToolsPalette, R(40, 30, 171, 81));
  EXPECT_TRUE(OpenPalette(kToolsPalette));
  EXPECT_EQ(RectOfPalette(kToolsPalette), R(20, 30, 151, 81));
}

// A palette whose title cannot be reached goes back to its default place, with its size.
TEST_F(FloatingPalettes, AnUnreachableTitlePutsThePaletteAtItsDefaultPlace) {
  SavePlace(kSymbolsPalette, R(20, 30, 92, 66));
  ASSERT_TRUE(OpenPalette(kSymbolsPalette));
  KeepTitleReachable(PaletteRecord(kSymbolsPalette));
  EXPECT_EQ(RectOfPalette(kSymbolsPalette), R(20, 30, 92, 66));
  MovePaletteRecord(kSymbolsPalette, 620, 500);
  KeepTitleReachable(PaletteRecord(kSymbolsPalette));
  PixelRect defaultPlace;
  PaletteDefaultRect(kSymbolsPalette, &defaultPlace);
  EXPECT_EQ(RectOfPalette(kSymbolsPalette),
            R(defaultPlace.top, defaultPlace.left, defaultPlace.top + 72, defaultPlace.left + 36));
}

TEST_F(FloatingPalettes, TogglingPalettesOpensTheColoursPaletteOnlyOnAColourScreen) {
  ASSERT_TRUE(IsScreenColour());
  TogglePalettes();
  for (int32_t palette : {0, 1, 2, 3}) EXPECT_TRUE(IsPaletteOpen(palette)) << palette;
  EXPECT_FALSE(IsPaletteOpen(kClipboardPalette));
  // Any one of them open closes them all.
  ClosePalette(kToolsPalette);
  ClosePalette(kModesPalette);
  ClosePalette(kSymbolsPalette);
  TogglePalettes();
  for (int32_t palette : {0, 1, 2, 3}) EXPECT_FALSE(IsPaletteOpen(palette)) << palette;

  MutableGraphicsState().screenColourFlag = false;
  TogglePalettes();
  for (int32_t palette : {0, 1, 2}) EXPECT_TRUE(IsPaletteOpen(palette)) << palette;
  EXPECT_FALSE(IsPaletteOpen(kColoursPalette));
  TogglePalettes();
  for (int32_t palette : {0, 1, 2}) EXPECT_FALSE(IsPaletteOpen(palette)) << palette;
  // Show As opens a closed palette and leaves an open one; Show Clipboard toggles.
  OpenColoursPalette();
  OpenColoursPalette();
  EXPECT_TRUE(IsPaletteOpen(kColoursPalette));
  ToggleClipboardPalette();
  EXPECT_TRUE(IsPaletteOpen(kClipboardPalette));
  ToggleClipboardPalette();
  EXPECT_FALSE(IsPaletteOpen(kClipboardPalette));
}

TEST_F(FloatingPalettes, AToolClickSetsTheToolAndResetsTheModeAndHelpKeepsTheMode) {
  ProgramFolderWithHelpForTest program;
  ASSERT_TRUE(OpenPalette(kToolsPalette));
  ASSERT_TRUE(OpenPalette(kModesPalette));
  SetSelectionMode(3);
  PressInPalette(kToolsPalette, P(40, 60));  // column 1, row 2: tool 5
  EXPECT_EQ(CurrentTool(), 5);
  EXPECT_EQ(CurrentSelectionMode(), 0);
  PressInPalette(kModesPalette, P(20, 20));  // mode 3
  EXPECT_EQ(CurrentSelectionMode(), 3);
  PressInPalette(kModesPalette, P(20, 40));  // cell 5: help
  EXPECT_EQ(CurrentSelectionMode(), 3);
  ASSERT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
  EXPECT_TRUE(os::Headless().AssociatedOpenLog()[0].ends_with("Help/index.htm"));
  // Out of range values are no choice.
  SetCurrentTool(12);
  SetCurrentTool(-1);
  SetSelectionMode(6);
  EXPECT_EQ(CurrentTool(), 5);
  EXPECT_EQ(CurrentSelectionMode(), 3);
}

// A tools palette opened at a rect larger than its grid: a press right of or below the grid
// picks no tool.
TEST_F(FloatingPalettes, APressOutsideALargerPalettesGridDoesNothing) {
  SavePlace(kToolsPalette, R(20, 30, 220, 130));
  ASSERT_TRUE(OpenPalette(kToolsPalette));
  SetCurrentTool(2);
  SetSelectionMode(2);
  PressInPalette(kToolsPalette, P(80, 20));   // right of the grid
  PressInPalette(kToolsPalette, P(10, 150));  // below it
  EXPECT_EQ(CurrentTool(), 2);
  EXPECT_EQ(CurrentSelectionMode(), 2);
}

// The symbols and colours palettes post their commands only when the press ends in the cell
// it began in, after the pointer left and came back; Control makes them select.
TEST_F(FloatingPalettes, SymbolAndColourCellsPostWhenReleasedInsideTheCellPressed) {
  ASSERT_TRUE(OpenPalette(kSymbolsPalette));
  ASSERT_TRUE(OpenPalette(kColoursPalette));
  ASSERT_TRUE(RunUpdatePassesForTest());
  const std::vector<uint32_t> before = os::ClientSurface().pixels;
  struct Case {
    int32_t palette;
    PixelPoint press;
    std::vector<PixelPoint> moves;
    bool control;
    SpecialCommand posted;
    int16_t symbol;
    int16_t colour;
  };
  const std::vector<Case> cases = {
      // symbol 5 (column 1, row 2), left and re-entered
      {kSymbolsPalette, P(25, 45), {P(25, 60), P(25, 70), P(26, 46)}, false, 21, 5, -1},
      {kSymbolsPalette, P(25, 45), {P(25, 60)}, false, kNoSpecialCommand, 0, -1},
      {kSymbolsPalette, P(5, 5), {}, true, 22, 0, -1},
      // colour 10: row 1, column 2
      {kColoursPalette, P(25, 15), {P(60, 60), P(24, 14)}, false, 23, 0, 10},
      {kColoursPalette, P(25, 15), {P(60, 60)}, false, kNoSpecialCommand, 0, -1},
      // cell 63 is no colour
      {kColoursPalette, P(75, 75), {}, false, 23, 0, -1},
      {kColoursPalette, P(15, 5), {}, true, 24, 0, 1},
  };
  for (const Case& c : cases) {
    ResetSpecialCommand();
    SetPaletteSymbolChoice(0);
    SetPaletteColourChoice(-1);
    PressInPalette(c.palette, c.press, c.moves, c.control);
    EXPECT_EQ(PendingSpecialCommand(), c.posted) << c.palette << " " << c.press.h;
    EXPECT_EQ(GetPaletteCaseChoice().symbol, c.symbol);
    EXPECT_EQ(GetPaletteCaseChoice().colour, c.colour);
    // Every inversion was taken back.
    EXPECT_EQ(os::ClientSurface().pixels, before);
  }
}

std::vector<uint16_t> Words(std::initializer_list<uint16_t> words) { return words; }

// Colours by their low 6 bits; flag 4 counts the used and the selected colours, flag 1 only
// the selected ones.
TEST_F(FloatingPalettes, MarksCountUsedAndSelectedColours) {
  const std::vector<uint16_t> words = Words({0x0003, 0x0105, 0x00FF, 0x0040 | 7});
  UpdateColourMarksFromWords(kColourFlags, words);
  const ColourMarks& marks = GetColourMarks();
  EXPECT_TRUE(marks.dirty);
  for (int32_t colour = 0; colour < kColourMarkCount; ++colour) {
    const bool used = colour == 3 || colour == 5 || colour == 63 || colour == 7;
    EXPECT_EQ(marks.used[static_cast<size_t>(colour)], used ? 1 : 0) << colour;
    EXPECT_EQ(marks.selected[static_cast<size_t>(colour)], colour == 5 ? 1 : 0) << colour;
  }
  UpdateColourMarksFromWords(kSelectionFlags, Words({0x0103, 0x0005}));
  EXPECT_EQ(marks.used[5], 1);  // kept
  EXPECT_EQ(marks.selected[5], 0);
  EXPECT_EQ(marks.selected[3], 1);
  UpdateColourMarksFromWords(kSymbolFlags, Words({0x0109}));
  EXPECT_EQ(marks.selected[3], 1);  // a change of symbols recounts nothing
}

// The shown relation follows the broadcast while the palette is open; released, a relation
// takes the marks with it, so that the next relation given its id is counted afresh.
TEST_F(FloatingPalettes, ReleasingTheShownRelationInvalidatesTheMarks) {
  constexpr int32_t kCases = 4;
  BlockId states = kNoBlock;
  ASSERT_TRUE(NewBlockFromBytes(std::vector<uint8_t>(2 * kCases, 0), 2 * kCases, &states));
  {
    LockedBlock locked(states, LockedBlock::Access::Write);
    std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
    words[0] = 0x0102;
    words[1] = 0x0009;
    words[2] = 0x00FF;
    words[3] = 0x0002;
  }
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationWithStates(kCases, states, &relation));
  NotifyCaseFlagChange(relation, kColourFlags, states, kCases);
  EXPECT_EQ(GetColourMarks().relation, kNoCell);  // the palette is closed

  ASSERT_TRUE(OpenPalette(kColoursPalette));
  EXPECT_EQ(GetColourMarks().relation, kNoCell);
  EXPECT_TRUE(GetColourMarks().dirty);
  NotifyCaseFlagChange(relation, kSymbolFlags, states, kCases);
  EXPECT_EQ(GetColourMarks().relation, relation);
  EXPECT_EQ(GetColourMarks().used[2], 1);
  EXPECT_EQ(GetColourMarks().selected[2], 1);
  EXPECT_EQ(GetColourMarks().used[9], 1);
  EXPECT_FALSE(GetColourMarks().dirty);  // the palette was redrawn
  ReleaseCell(relation);
  EXPECT_EQ(GetColourMarks().relation, kNoCell);
  EXPECT_TRUE(GetColourMarks().dirty);
}

// Compaction gives the shown relation a lower id: the marks follow it.
TEST_F(FloatingPalettes, CompactionRenumbersTheShownRelation) {
  std::vector<CellId> gone;
  for (int i = 0; i < 5; ++i) gone.push_back(IntegerCellForTest(i));
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationCell(3, &relation));
  BlockId states = kNoBlock;
  int32_t count = 0;
  ASSERT_TRUE(GetRelationCaseStates(relation, &count, &states));
  ASSERT_TRUE(OpenPalette(kColoursPalette));
  NotifyCaseFlagChange(relation, kColourFlags, states, count);
  ASSERT_EQ(GetColourMarks().relation, relation);
  for (CellId cell : gone) ReleaseCell(cell);
  ASSERT_TRUE(CompactStore());
  ASSERT_FALSE(ErrorPending());
  EXPECT_LT(GetColourMarks().relation, relation);
  EXPECT_GE(GetColourMarks().relation, 0);
  EXPECT_TRUE(IsLiveCell(GetColourMarks().relation));
}

class ColourMarksIdle : public VariableWindowTest {};

// While the program idles the marks take the front window's relation, counted whole, and
// keep it while it stays in front.
TEST_F(ColourMarksIdle, TheMarksFollowTheFrontWindowsRelation) {
  const CellId relationObject = NewRelation(4);
  OpenAt(NewMember(relationObject, 4), PixelRect{40, 20, 180, 160});
  SetFrontRelationCaseMarks(1, 2);
  FollowCurrentVariable();
  EXPECT_EQ(GetColourMarks().relation, kNoCell);  // the palette is closed
  ASSERT_TRUE(OpenPalette(kColoursPalette));
  FollowCurrentVariable();
  OwnedValue relation;
  ASSERT_TRUE(GetFrontWindowStoredRelation(relation.out()));
  EXPECT_EQ(GetColourMarks().relation, relation.id());
  EXPECT_EQ(GetColourMarks().used[63], 1);  // new cases have no colour
  EXPECT_EQ(GetColourMarks().selected[63], 1);
  EXPECT_FALSE(GetColourMarks().dirty);
}

// Tool and mode words from a damaged preferences file count as their defaults.
TEST(PaletteChoiceWords, OutOfRangeWordsFromTheFileReadAsDefaults) {
  struct Case {
    int16_t tool;
    int16_t mode;
    int16_t readTool;
    int16_t readMode;
  };
  const Case cases[] = {{11, 4, 11, 4}, {12, 5, 4, 0}, {-1, -1, 4, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    PreferencesRecord record;
    FillPreferencesRecord(&record);
    std::memcpy(record.data() + 8, &c.tool, 2);
    std::memcpy(record.data() + 10, &c.mode, 2);
    ApplyPreferencesRecord(record);
    EXPECT_EQ(GetPreferenceOptions().selectedTool, c.readTool);
    EXPECT_EQ(GetPreferenceOptions().selectedSelectionMode, c.readMode);
  }
  ResetPreferenceOptions();
}

}  // namespace
}  // namespace korvel
