// Variable windows: their layout, drawing, line columns, selection by clicks and drags,
// scrolling shared by the windows of a relation, and the Go To commands. Expected numbers
// come from the layout's rules worked by hand: rows start 3 pixels below the content's top,
// 13 pixels apart, and the text area ends 14 pixels short of the right edge.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "desktop/variable_requests.h"
#include "desktop/variable_window_clicks.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_drawing.h"
#include "desktop/variable_window_go_to.h"
#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_selection.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/scroll_bars.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/current_window.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/text_vectors.h"
#include "platform/window_geometry.h"
#include "platform/window_records.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "testing/update_passes_for_test.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

// Ten rows: 3 + 10 x 13 = 133 pixels of text area (and up to 12 more).
const PixelRect kTenRows{60, 100, 60 + 140, 100 + 160};

// PixelRect and drag points hold 16-bit coordinates, and a braced list refuses a narrowing int32_t
// that is not a constant, so computed positions pass through here. The tests' positions are small
// enough to keep their value.
int16_t S(int32_t value) { return static_cast<int16_t>(value); }

// One content height and line count, with the visible rows and the largest first line expected for
// them.
struct LayoutCase {
  int32_t height;
  int32_t lines;
  int32_t visible;
  int32_t maximum;
};

TEST(VariableWindowLayout, RowsAndTheScrollMaximumFollowTheHeight) {
  // visible = (height - 3) / 13; maximum = max(0, lines + 1 - visible).
  const LayoutCase cases[] = {
      {140, 0, 10, 0},     // no cases: nothing to scroll
      {140, 40, 10, 31},   // one empty row shows below case 39 at the bottom
      {15, 40, 0, 41},     // too short for a row: every line and one more
      {2, 5, 0, 6},        // shorter than the rows' top inset
      {16, 1, 1, 1},
      {300, 2147483647, 22, 2147483626},  // no overflow past the largest count
  };
  // Height 140 gives (140 - 3) / 13 = 10 rows, and 40 lines then give 40 + 1 - 10 = 31. Height 2
  // gives -1 / 13, which truncates to 0 rather than a negative count. In the last case lines + 1
  // would not fit 32 bits, so the sum has to be made wider before 22 is taken off.
  for (const LayoutCase& c : cases) {
    VariableWindowRecord record;
    ComputeVariableWindowLayout(&record, PixelRect{0, 0, S(c.height), 200});
    EXPECT_EQ(record.visibleCount, c.visible) << c.height;
    EXPECT_EQ(record.rows.top, 3);
    // The rows end after the last whole row, not at the content's bottom: 133 for a height of 140,
    // which leaves 7 pixels unused.
    EXPECT_EQ(record.rows.bottom, 3 + 13 * c.visible);
    EXPECT_EQ(record.rows.right, 186);
    EXPECT_EQ(MaxFirstVisibleLine(record, c.lines), c.maximum) << c.height << " " << c.lines;
  }
}

TEST(VariableWindowLayout, LineTopsSaturateWhereARectTakesThem) {
  VariableWindowRecord record;
  ComputeVariableWindowLayout(&record, PixelRect{0, 0, 140, 200});
  record.firstVisible = 0;
  // The product is 27917287411, far past 32 bits, so LineTop has to answer in 64. ClampedLineTop
  // brings the same line back to the rows' bottom, since it lies below them.
  EXPECT_EQ(LineTop(record, 2147483647), int64_t{2147483647} * 13 + 3);
  EXPECT_EQ(ClampedLineTop(record, 2147483647), record.rows.bottom);
  record.firstVisible = 2147483000;
  EXPECT_EQ(ClampedLineTop(record, 0), record.rows.top);
  EXPECT_EQ(ClampedLineTop(record, 2147483002), 3 + 26);
  // Rectangles are given as top, left, bottom, right. The bar and the box share the 13 columns
  // from 187 to 200, and the bar starts at 14, one pixel below the box's end.
  EXPECT_EQ(VariableScrollBarRect(PixelRect{0, 0, 140, 200}), (PixelRect{14, 187, 126, 200}));
  EXPECT_EQ(SequenceNumberBoxRect(PixelRect{0, 0, 140, 200}), (PixelRect{0, 187, 13, 200}));
}

// Opens windows on variables of a relation made for the test. The relation's id is kept because
// the selection belongs to the relation's cases, and the tests compare it with what the window's
// own record and line words say.
class VariableWindows : public VariableWindowTest {
 protected:
  // A second window of the same relation is opened by calling NewMember with relation_ and then
  // OpenAt, since calling this again would replace relation_.
  CellId OpenMember(int32_t cases, const PixelRect& rect = kTenRows) {
    relation_ = NewRelation(cases);
    const CellId variable = NewMember(relation_, cases);
    OpenAt(variable, rect);
    return variable;
  }
  static const VariableWindowRecord& Record() { return CurrentVariableRecord(); }
  static int32_t RowTop(int32_t line) {
    return 3 + 13 * (line - CurrentVariableRecord().firstVisible);
  }
  // A horizontal position inside the text area: kTenRows is 160 wide, so its rows reach to 146.
  static int32_t H() { return 40; }
  CellId relation_ = kNoCell;
};

TEST_F(VariableWindows, OpeningLoadsTheLinesAndTheScrollRange) {
  OpenMember(40);
  ASSERT_TRUE(HasVariableWindowRecord());
  EXPECT_EQ(Record().visibleCount, 10);
  EXPECT_EQ(LineCountOf(kShownLines), 40);
  EXPECT_EQ(Record().sequence, kNotInSequence);
  const ScrollBarRecord* bar = ScrollBarOf(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum, 31);
  EXPECT_EQ(bar->value, 0);
  CountedString text;
  ASSERT_TRUE(LineText(39, &text));
  EXPECT_EQ(fixtures::TextOf(text), "39");
}

TEST_F(VariableWindows, AFreshDrawShowsTheSameRowsAsTheScreen) {
  OpenMember(40);
  // The pixels are taken before FreshRows is called, so they are the ones that opening the window
  // left on the screen.
  const std::vector<uint32_t> shown = PixelsOf(RowsInMainWindow());
  EXPECT_EQ(FreshRows(), shown);
  // Something is drawn in the rows: the digits of the first lines.
  size_t ink = 0;
  // The first pixel stands for the background. Without this count, two equally blank pictures
  // would pass the comparison above.
  for (uint32_t pixel : shown) ink += pixel != shown.front() ? 1 : 0;
  EXPECT_GT(ink, 20u);
}

TEST_F(VariableWindows, ClicksOnARowsEdgesGiveTheBoundaryAndInsideTheLine) {
  OpenMember(40);
  // The row of line 4 spans pixels [55, 68).
  EXPECT_EQ(RowTop(4), 55);
  const struct {
    int32_t v;
    bool atBoundary;
    int32_t index;
  } cases[] = {
      {55, true, 4},   // the top pixel row
      {54, true, 4},   // the row above it, the last of line 3
      {53, true, 4},   // line 3's last two rows
      {56, true, 4},   // less than two rows in
      {57, false, 4},  // inside
      {64, false, 4},
      {66, true, 5},   // the last two rows of line 4
      {67, true, 5},
      {1, true, 0},    // above the rows, less than one row up
  };
  for (const auto& c : cases) {
    const LineHit hit = HitTestLines(c.v);
    EXPECT_EQ(hit.atBoundary, c.atBoundary) << c.v;
    EXPECT_EQ(hit.index, c.index) << c.v;
  }
}

TEST_F(VariableWindows, AClickSelectsItsCaseAndShiftClicksExtendARange) {
  OpenMember(40);
  // Five pixels into a row is clear of the two at either end that count as a boundary, so the
  // press hits the line itself. The record then holds the half-open range [6, 7).
  Press(H(), RowTop(6) + 5);
  EXPECT_EQ(SelectedCases(relation_), (std::vector<int32_t>{6}));
  EXPECT_EQ(Record().selectionStart, 6);
  EXPECT_EQ(Record().selectionEnd, 7);
  SetFrontRelationCaseMarks(3, 6);  // lines 3-5
  // Below the range: from its start.
  Press(H(), RowTop(8) + 5, true);
  EXPECT_EQ(SelectedCases(relation_), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
  // Above it: from its last line.
  SetFrontRelationCaseMarks(3, 6);
  Press(H(), RowTop(1) + 5, true);
  EXPECT_EQ(SelectedCases(relation_), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // On its start: from its last line too.
  SetFrontRelationCaseMarks(3, 6);
  Press(H(), RowTop(3) + 5, true);
  EXPECT_EQ(SelectedCases(relation_), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
}

TEST_F(VariableWindows, ARightButtonDragTogglesWhatItSweepsAndBackTogglesItBack) {
  OpenMember(40);
  SetFrontRelationCaseMarks(8, 9);  // case 8 selected before
  DragThrough({{S(RowTop(5) + 5), S(H())},
               {S(RowTop(7) + 5), S(H())},
               {S(RowTop(9) + 5), S(H())},
               {S(RowTop(7) + 5), S(H())}},
              true);
  // 5-7 toggled on, 8 and 9 as they were.
  EXPECT_EQ(SelectedCases(relation_), (std::vector<int32_t>{5, 6, 7, 8}));
  // An end of -1 says that the selection is held in the bits of the line words and not as a range.
  // It stays so here even though cases 5 to 8 happen to be contiguous.
  EXPECT_EQ(Record().selectionEnd, -1);
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
}

TEST_F(VariableWindows, ABoundaryDragSelectsBetweenBoundaries) {
  OpenMember(40);
  // Both points lie exactly on a row's top edge, which hits a boundary and not a line. Dragging
  // from gap 2 to gap 6 takes the lines between them, 2 to 5, as the half-open range [2, 6).
  DragThrough({{S(RowTop(2)), S(H())}, {S(RowTop(6)), S(H())}});
  EXPECT_EQ(SelectedCases(relation_), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(Record().selectionStart, 2);
  EXPECT_EQ(Record().selectionEnd, 6);
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
}

TEST_F(VariableWindows, AHeldDragBelowTheRowsScrollsOneLineATick) {
  OpenMember(40);
  const PixelRect content = ContentOf(GetCurrentWindow());
  // The press at line 2's top edge, then the pointer below the rows for 5 ticks of 16 ms.
  os::Headless().QueueHandEvent(os::LeftButtonEvent(os::EventKind::MouseMove, content.left + H(),
                                                    content.top + 139, true));
  os::Headless().HoldButtonsUntil(os::Headless().PeekClock() + 5 * 16);
  Press(H(), RowTop(2));
  // One line a tick, the press's tick and the release's included.
  const int32_t first = Record().firstVisible;
  // Five ticks scroll five lines, and one tick either way is allowed for those of the press and
  // the release.
  EXPECT_GE(first, 4);
  EXPECT_LE(first, 6);
  const std::vector<int32_t> selected = SelectedCases(relation_);
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.front(), 2);
  // With ten rows showing, the last visible line is first + 9, and the selection has to keep up
  // with it while the rows scroll.
  EXPECT_EQ(selected.back(), first + 9);
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
}

TEST_F(VariableWindows, TheWindowsOfARelationScrollTogetherAndGrowingPullsThemBack) {
  const CellId a = OpenMember(40);
  const CellId b = NewMember(relation_, 40);
  // Five rows: (70 - 3) / 13.
  OpenAt(b, PixelRect{60, 300, 60 + 70, 460});
  EXPECT_EQ(Record().visibleCount, 5);
  EnterWindowPort(a);
  for (int i = 0; i < 3; ++i) StepScrollVariableWindow(true, true);
  EXPECT_EQ(Record().firstVisible, 30);
  EnterWindowPort(b);
  EXPECT_EQ(Record().firstVisible, 30);
  // Its maximum is 40 + 1 - 5.
  for (int i = 0; i < 3; ++i) StepScrollVariableWindow(true, true);
  EXPECT_EQ(Record().firstVisible, 36);
  EnterWindowPort(a);
  // The taller window follows to 36 although its own maximum is 31. The limit that counts is that
  // of the window with the fewest rows.
  EXPECT_EQ(Record().firstVisible, 36);
  // Ten rows again: the maximum 31 pulls both back.
  SetObjectWindowContentRect(b, PixelRect{60, 300, 200, 460});
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(b);
  EXPECT_EQ(Record().visibleCount, 10);
  EXPECT_EQ(Record().firstVisible, 31);
  EXPECT_EQ(ScrollBarOf(true)->maximum, 31);
  EnterWindowPort(a);
  EXPECT_EQ(Record().firstVisible, 31);
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
}

TEST_F(VariableWindows, NextAndBottomSelectedCaseFindLinesAndDoNothingWithout) {
  OpenMember(40);
  // Nothing is selected yet, so the command has no line to go to and the rows stay where they are.
  NextSelectedCase();
  EXPECT_EQ(Record().firstVisible, 0);
  SetFrontRelationCaseMarks(25, 26);
  NextSelectedCase();
  // Line 25 shown in the middle: 25 - 10 / 2.
  EXPECT_EQ(Record().firstVisible, 20);
  NextSelectedCase();  // nothing selected below line 30
  EXPECT_EQ(Record().firstVisible, 20);
  PreviousSelectedCase();  // nothing above line 20
  EXPECT_EQ(Record().firstVisible, 20);
  ScrollVariableWindowsTo(0);
  BottomSelectedCase();
  EXPECT_EQ(Record().firstVisible, 20);
}

TEST_F(VariableWindows, NoCasesDrawNoLinesAndTheGoToCommandsDoNothing) {
  OpenMember(0);
  EXPECT_EQ(LineCountOf(kShownLines), 0);
  // The formula would give 0 + 1 - 10, which is held at 0.
  EXPECT_EQ(ScrollBarOf(true)->maximum, 0);
  NextSelectedCase();
  BottomSelectedCase();
  TopSelectedCase();
  PreviousSelectedCase();
  EXPECT_EQ(Record().firstVisible, 0);
  EXPECT_FALSE(ErrorPending());
  // Below the insertion bar at the top of row 0, which a window drawn whole shows, every
  // pixel is the background.
  PixelRect belowBar = RowsInMainWindow();
  // One pixel row is left out at the top because the insertion bar is drawn there. The loop
  // compares the remaining pixels with the first of them.
  belowBar.top = static_cast<int16_t>(belowBar.top + 1);
  const std::vector<uint32_t> rows = PixelsOf(belowBar);
  for (uint32_t pixel : rows) ASSERT_EQ(pixel, rows.front());
}

TEST_F(VariableWindows, CaseStatesOfAnotherLengthLoadAsZero) {
  OpenMember(4);
  BlockId states = kNoBlock;
  // Room for two 16-bit words, against the window's four lines.
  ASSERT_TRUE(NewBlock(2 * 2, &states));
  {
    LockedBlock locked(states, LockedBlock::Access::Write);
    ASSERT_TRUE(locked.ok());
    // Both words are nonzero in the low twelve bits, so a word that was copied all the same would
    // show up in the masked checks below. The inner scope ends the lock before the block is handed
    // on.
    ElementsOf<uint16_t>(locked.bytes())[0] = 0x01FF;
    ElementsOf<uint16_t>(locked.bytes())[1] = 0x01FF;
  }
  // Two words for four lines: nothing is read past the block.
  ASSERT_TRUE(CopyCaseStatesToLines(states, 2));
  for (int32_t line = 0; line < 4; ++line) EXPECT_EQ(LineWord(line) & 0x0FFF, 0) << line;
  // A count that fits but a block that is short: the same.
  ASSERT_TRUE(CopyCaseStatesToLines(states, 4));
  for (int32_t line = 0; line < 4; ++line) EXPECT_EQ(LineWord(line) & 0x0FFF, 0) << line;
  FreeBlock(states);
}

TEST_F(VariableWindows, ABrushedStateBlockShowsAsABitSetSelection) {
  OpenMember(40);
  OwnedValue relation;
  ASSERT_TRUE(GetCachedRelation(relation_, relation.out()));
  BlockId states = kNoBlock;
  int32_t count = 0;
  ASSERT_TRUE(OpenCaseFlagsForChange(relation.id(), &states, &count));
  // The ends are exclusive: [1, 3) and [7, 8) select cases 1, 2 and 7. The window learns of them
  // through NotifyCaseFlagChange, after both toggles. Since they form no single range, the
  // record's end becomes -1.
  ASSERT_TRUE(ToggleSelectionInStateBlock(states, 1, 3));
  ASSERT_TRUE(ToggleSelectionInStateBlock(states, 7, 8));
  NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
  EXPECT_EQ(Record().selectionEnd, -1);
  for (int32_t line : {1, 2, 7}) EXPECT_NE(LineWord(line) & kLineSelectedBit, 0) << line;
  EXPECT_EQ(LineWord(3) & kLineSelectedBit, 0);
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
  // Cases 1 and 7 are both among the ten visible rows, so neither command has a reason to scroll.
  TopSelectedCase();
  BottomSelectedCase();
  EXPECT_EQ(Record().firstVisible, 0);
}

TEST_F(VariableWindows, GoToCaseComplainsUntilANumberOfACaseIsGiven) {
  OpenMember(40);
  // 0, a fraction, text and n + 1 each complain and keep the dialog; 12 selects case 11.
  os::Headless().Dialogs().Script(
      kGoToCaseTemplate,
      {os::DialogAction::Type(4, "0"), os::DialogAction::Click(1),
       os::DialogAction::Type(4, "2.5"), os::DialogAction::Click(1),
       os::DialogAction::Type(4, "abc"), os::DialogAction::Click(1),
       os::DialogAction::Type(4, "41"), os::DialogAction::Click(1),
       os::DialogAction::Type(4, "12"), os::DialogAction::Click(1)});
  // The logs are emptied first so that the count below covers this dialog's alerts alone.
  ClearAlertLogs();
  GoToCaseDialog();
  const std::vector<std::string> alerts = ProblemAlertTexts();
  ASSERT_EQ(alerts.size(), 4u);
  // The fourth complaint belongs to 41, one more than the number of cases. Case numbers start at 1
  // in the dialog while lines start at 0.
  EXPECT_EQ(alerts[3], "The case number must be less than or equal to 40.");
  const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kGoToCaseTemplate);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->snapshots.front().focusedItem, 4);
  EnterWindowPort(current_);
  EXPECT_EQ(SelectedCases(relation_), (std::vector<int32_t>{11}));
  EXPECT_EQ(Record().firstVisible, 6);
}

TEST_F(VariableWindows, SeededClicksDragsAndBroadcastsKeepTheRowsAndWordsInStep) {
  OpenMember(40);
  OwnedValue relation;
  ASSERT_TRUE(GetCachedRelation(relation_, relation.out()));
  // The seed is fixed, so a step named in a failure message comes out the same when the test runs
  // again.
  std::mt19937 random(20261227);
  std::uniform_int_distribution<int32_t> line(0, 39);
  // The range covers the whole content height, so presses also fall on the 3 pixels above the rows
  // and on the strip from 133 down.
  std::uniform_int_distribution<int32_t> v(0, 139);
  std::uniform_int_distribution<int32_t> act(0, 5);
  for (int step = 0; step < 60; ++step) {
    switch (act(random)) {
      case 0:
        Press(H(), v(random), false, false);
        break;
      case 1:
        Press(H(), v(random), true, false);
        break;
      case 2:
        DragThrough({{S(v(random)), S(H())}, {S(v(random)), S(H())}}, true);
        break;
      case 3:
        DragThrough({{S(v(random)), S(H())}, {S(v(random)), S(H())}});
        break;
      case 4: {
        BlockId states = kNoBlock;
        int32_t count = 0;
        ASSERT_TRUE(OpenCaseFlagsForChange(relation.id(), &states, &count));
        const int32_t a = line(random);
        // Up to three cases are toggled, with the end held to the case count: a start of 39 gives
        // [39, 40).
        ASSERT_TRUE(ToggleSelectionInStateBlock(states, a, std::min(a + 3, 40)));
        NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
        break;
      }
      default:
        ScrollVariableWindowsTo(line(random));
        break;
    }
    // A click may open its line, whose text record asks for the rows to be drawn by the
    // update pass.
    ASSERT_TRUE(RunUpdatePassesForTest());
    EnterWindowPort(current_);
    const std::vector<uint32_t> shown = PixelsOf(RowsInMainWindow());
    ASSERT_EQ(FreshRows(), shown) << "step " << step;
    // After each step the relation's own states are read again and compared with the window's
    // words, so a change that reached only one of the two fails at that step.
    BlockId states = kNoBlock;
    int32_t count = 0;
    ASSERT_TRUE(GetRelationCaseStates(relation.id(), &count, &states));
    LockedBlock locked(states, LockedBlock::Access::Read);
    ASSERT_TRUE(locked.ok());
    const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
    for (int32_t i = 0; i < 40; ++i) {
      // The masked words are compared without shifting, which needs both constants to be the same
      // bit.
      ASSERT_EQ(LineWord(i) & kLineSelectedBit, words[static_cast<size_t>(i)] & kCaseSelectedBit)
          << "step " << step << " line " << i;
    }
  }
}

TEST_F(VariableWindows, AScrolledSelectionOfManyCasesReopensAsItWasSaved) {
  const CellId variable = OpenMember(5000);
  // The rows are scrolled far from the selected cases, so the saved position and the saved
  // selection are tested independently of each other.
  ScrollVariableWindowsTo(1234);
  SetFrontRelationCaseMarks(10, 20);
  const ScratchFolderForTest folder;
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("cases.kvl")));
  const std::span<const int32_t> queued = PendingUpdateIds();
  // The queue is cleared right after this, and the span only views the ids, so they are copied out
  // first.
  const std::vector<CellId> ids(queued.begin(), queued.end());
  ClearPendingUpdates();
  for (CellId id : ids) OpenOrSelectObjectWindow(id, true);
  CellId reopened = kNoCell;
  for (CellId id : ids) {
    // The variable is found again by its name, since its id in the reopened document need not be
    // the one it had before.
    if (NameOfObjectForTest(id) == "v") reopened = id;
  }
  ASSERT_NE(reopened, kNoCell) << variable;
  ASSERT_TRUE(ObjectHasWindow(reopened));
  EnterWindowPort(reopened);
  ASSERT_TRUE(HasVariableWindowRecord());
  EXPECT_EQ(LineCountOf(kShownLines), 5000);
  EXPECT_EQ(Record().firstVisible, 1234);
  EXPECT_EQ(Record().selectionStart, 10);
  EXPECT_EQ(Record().selectionEnd, 20);
  EXPECT_EQ(ScrollBarOf(true)->value, 1234);
  // These are the lines on either side of both ends of the range [10, 20).
  for (int32_t line : {9, 10, 19, 20}) {
    EXPECT_EQ((LineWord(line) & kLineSelectedBit) != 0, line >= 10 && line < 20) << line;
  }
}

TEST_F(VariableWindows, AnOpenWindowShowsTheFailureTextWithItsWordsZero) {
  OpenMember(40);
  SetFrontRelationCaseMarks(0, 5);
  // The failure text takes the place of the forty lines, so the column is left with a single line
  // while the relation keeps its cases and their selection.
  ASSERT_TRUE(ShowNumbersViewFailure(current_));
  EnterWindowPort(current_);
  ASSERT_EQ(LineCountOf(kShownLines), 1);
  CountedString text;
  ASSERT_TRUE(LineText(0, &text));
  EXPECT_EQ(fixtures::TextOf(text), "{Failed to calculate}");
  // One line against the relation's 40 cases: no state word is read for it.
  EXPECT_EQ(LineWord(0) & 0x0FFF, 0);
  // One line in ten rows leaves nothing to scroll: 1 + 1 - 10 is held at 0.
  EXPECT_EQ(ScrollBarOf(true)->maximum, 0);
  EXPECT_EQ(FreshRows(), PixelsOf(RowsInMainWindow()));
}

// Reads a column's lines as strings for comparison. A line that cannot be read is reported but
// still added, so the result keeps one entry for each line.
std::vector<std::string> LinesOf(int32_t column) {
  std::vector<std::string> lines;
  const LineColumn from = LoadLineColumn(column);
  for (int32_t i = 0; i < from.count(); ++i) {
    CountedString text;
    EXPECT_TRUE(GetTextVectorItem(from.text, i, &text));
    lines.push_back(fixtures::TextOf(text));
  }
  return lines;
}

TEST_F(VariableWindows, ColumnOperationsMoveTextAndWordsTogether) {
  OpenMember(5);
  using Lines = std::vector<std::string>;
  ASSERT_TRUE(InsertEmptyLines(kShownLines, 2, 2));
  EXPECT_EQ(LinesOf(kShownLines), (Lines{"0", "1", "", "", "2", "3", "4"}));
  EXPECT_EQ(LineWord(2), DefaultCaseWord());
  ASSERT_TRUE(DeleteLines(kShownLines, 2, 2));
  EXPECT_EQ(LinesOf(kShownLines), (Lines{"0", "1", "2", "3", "4"}));
  EXPECT_FALSE(DeleteLines(kShownLines, 4, 2));  // past the end: nothing changes
  ASSERT_TRUE(ClearLineWords());
  ASSERT_TRUE(SelectLine(1));
  ASSERT_TRUE(SelectLine(3));
  ASSERT_TRUE(CopySelectedLines(kShownLines, kScratchLines));
  EXPECT_EQ(LinesOf(kScratchLines), (Lines{"1", "3"}));
  int32_t first = -1;
  ASSERT_TRUE(DeleteSelectedLines(kShownLines, &first));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(LinesOf(kShownLines), (Lines{"0", "2", "4"}));
  // One line, the "2", is replaced by both scratch lines, so the column grows from three lines to
  // four.
  ASSERT_TRUE(ReplaceLines(kShownLines, 1, 1, kScratchLines));
  EXPECT_EQ(LinesOf(kShownLines), (Lines{"0", "1", "3", "4"}));
  EXPECT_EQ(LineWord(1) & kLineSelectedBit, kLineSelectedBit);  // the words came along
  EXPECT_EQ(LineWord(3) & kLineSelectedBit, 0);
  ASSERT_TRUE(CopyLineRange(kShownLines, 2, 2, kUndoLines));
  EXPECT_EQ(LinesOf(kUndoLines), (Lines{"3", "4"}));
  // The shown lines go to the undo column, the undo lines to the scratch column, and the scratch
  // lines, still "1" and "3", become the shown ones.
  RotateLineColumns(kShownLines, kUndoLines, kScratchLines);
  EXPECT_EQ(LinesOf(kUndoLines), (Lines{"0", "1", "3", "4"}));
  EXPECT_EQ(LinesOf(kScratchLines), (Lines{"3", "4"}));
  EXPECT_EQ(LinesOf(kShownLines), (Lines{"1", "3"}));
  SwapLineColumns(kShownLines, kUndoLines);
  EXPECT_EQ(LinesOf(kShownLines), (Lines{"0", "1", "3", "4"}));
  ASSERT_TRUE(DuplicateLineColumn(kShownLines, kScratchLines));
  EXPECT_EQ(LinesOf(kScratchLines), LinesOf(kShownLines));
  FreeLineColumn(kScratchLines);
  EXPECT_EQ(LineCountOf(kScratchLines), 0);
  ASSERT_TRUE(ToggleLines(0, 2));
  EXPECT_EQ(LineWord(0) & kLineSelectedBit, kLineSelectedBit);
  ASSERT_TRUE(ClearLineSelection());
  for (int32_t line = 0; line < 4; ++line) EXPECT_EQ(LineWord(line) & kLineSelectedBit, 0);
}

}  // namespace
}  // namespace korvel
