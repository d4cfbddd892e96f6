/*
 * Checks the tables that map a window kind to its routines, and the wrappers that look a routine
 * up for the current window. The first test compares the table rows, kind by kind, with chains of
 * expected routines. The fixture tests start from a new document, make an object of some kind,
 * open a record for it where the case needs one, enter its port and call a wrapper. Where a row is
 * swapped for a recording routine, that routine leaves its findings in file-level or static
 * variables, which the test reads afterwards. Entering comes before the call because the wrappers
 * work on whichever window is current.
 */
#include "desktop/buttons.h"
#include "desktop/corkboards.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_view.h"
#include "desktop/links.h"
#include "desktop/picture_windows.h"
#include "desktop/sliders.h"
#include "desktop/sockets.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/variable_window_drawing.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_typing.h"
#include "platform/window_operations.h"
#include "plots/button_window.h"
#include "plots/frame_popups.h"
#include "plots/link_window.h"
#include "plots/note_popups.h"
#include "plots/slider_window.h"
#include "plots/small_window_popups.h"
#include "plots/socket_window.h"
#include "plots/variable_table_window.h"
#include "plots/window_recompute.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "desktop/icon_clicks.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "desktop/name_editing.h"
#include "foundation/hooks.h"
#include "foundation/shared_helpers.h"
#include "platform/port_geometry.h"
#include "platform/scroll_bars.h"
#include "platform/shell_state.h"
#include "platform/text_records.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_scratch.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/property_table.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using RoutineTable = WindowKindTable<WindowRoutine>;

// Kinds 0 to 40 and the root record's 0xFFFF: what every lookup answers.
std::vector<int64_t> EveryKind() {
  std::vector<int64_t> kinds;
  for (int64_t kind = 0; kind <= 40; ++kind) kinds.push_back(kind);
  // No expectation below names this kind, so it must come out as each table's default:
  // LoadWindowScratch for portEnter, InvertOpenByte for openCloseHook and an empty routine in the
  // others.
  kinds.push_back(0xFFFF);
  return kinds;
}

// Kinds in rows must answer row and the others fallback, so a stray extra row fails just as a
// missing one does. With rows {34}, kind 34 must give row while 33 and 35 must give fallback. An
// empty set demands the default throughout, and the row argument then has no effect.
template <typename Routine>
void ExpectTable(const WindowKindTable<Routine>& table, Routine fallback,
                 const std::set<int64_t>& rows, Routine row, const char* name) {
  for (int64_t kind : EveryKind()) {
    EXPECT_EQ(table.Lookup(kind), rows.count(kind) == 1 ? row : fallback) << name << " " << kind;
  }
}

// The five kinds that share the text window routines. Three tables split the group: 14, 15 and 28
// have rows for recompute and frameClick and scroll on a click, while 13 and 17 have neither of
// those rows and take ClickNoteContent.
bool IsText(int64_t kind) {
  return kind == 13 || kind == 14 || kind == 15 || kind == 17 || kind == 28;
}

// The tables as start-up leaves them while only the relation's Select All, the scroll bars,
// the text windows and the variable window are built: the empty routine everywhere else, the
// scratch record's load for PortEnter but for the kinds of their own, and the open hook's
// default.
TEST(WindowKindTables, EveryKindAnswersItsRowOrTheDefault) {
  const WindowKindRoutineTables& tables = WindowKindRoutines();
  const WindowOperations& ops = tables.operations;
  // The declared type picks the DoNothing that takes no argument. The contentResized check further
  // down cannot use this value, because its routines take a rect.
  const WindowRoutine empty = DoNothing;
  for (const auto& [table, name] :
       {std::pair{&ops.keyReleased, "KeyReleased"}}) {
    // The empty set of rows states that no kind has a key release routine of its own; a kind that
    // gains one has to be added here.
    ExpectTable<WindowRoutine>(*table, empty, {}, empty, name);
  }
  // The slider's own.
  ExpectTable<WindowRoutine>(ops.applyAxisSettings, empty, {34}, LayoutSlider,
                             "ApplyAxisSettings");
  // The icon windows fetch the text record of a name edited in them; the slider moves on.
  for (int64_t kind : EveryKind()) {
    // The conditions exclude one another, so their order has no effect on the result: 14 fetches
    // the front text record, 25 and 34 have their own ticks, and 12 falls through to empty.
    EXPECT_EQ(ops.idleTick.Lookup(kind), kind == 10 || kind == 11 || IsText(kind)
                                             ? FetchFrontTextRecord
                                         : kind == 25 ? VariableWindowIdleTick
                                         : kind == 34 ? SliderIdleTick
                                         : kind == 31 ? LayoutIdleTick
                                                      : empty)
        << "IdleTick " << kind;
  }
  // The icon windows' and the variable window's own.
  ExpectTable<WindowRoutine>(ops.portLeave, empty, {25}, LeaveVariableWindowPort, "PortLeave");
  // Kinds 13 and 17 are left out although they are text kinds, so the set is written out instead
  // of using IsText.
  ExpectTable<WindowRoutine>(ops.recompute, empty, {14, 15, 18, 25, 28, 31}, RecomputeIfRequested,
                             "Recompute");
  for (int64_t kind : EveryKind()) {
    // Kinds 14, 15 and 28 are named one by one because IsText would also let in 13 and 17, which
    // must answer the empty routine here.
    EXPECT_EQ(ops.frameClick.Lookup(kind),
              kind == 18                              ? VariableTablePopup
              : kind == 25                            ? VariableWindowFrameClick
              : kind == 34                            ? SliderFrameClick
              : kind == 14 || kind == 15 || kind == 28 ? ShowTextWindowPopup
              : kind == 12                            ? CorkboardFrameClick
              : kind == 31                            ? ShowLayoutPopup
                                                       : empty)
        << "FrameClick " << kind;
  }
  for (int64_t kind : EveryKind()) {
    // Here the whole text group shares one routine, 13 and 17 included. Kind 18 answers empty,
    // although it has rows for drawing and clicking.
    EXPECT_EQ(ops.keyPressed.Lookup(kind), kind == 10 || kind == 11 ? IconWindowKey
                                           : kind == 25             ? VariableWindowKey
                                           : kind == 34             ? SliderKeyPressed
                                           : IsText(kind)           ? TextWindowKeyPressed
                                           : kind == 31             ? LayoutKeyPressed
                                                                    : empty)
        << "KeyPressed " << kind;
    // Kind 20 is absent and so expects the empty routine, even though it has rows for clicks,
    // activation and deactivation.
    const WindowRoutine drawn = kind == 10   ? DrawDesktop
                                : kind == 11 ? DrawFolderContent
                                : kind == 18 ? DrawVariableTable
                                : kind == 25 ? DrawVariableWindowContent
                                : kind == 34 ? DrawSliderContent
                                : kind == 12 ? DrawCorkboard
                                : kind == 33 ? DrawPictureWindow
                                : kind == 16 ? DrawLink
                                : kind == 21 ? DrawSocket
                                : kind == 31 ? DrawLayoutContent
                                : kind == 35 ? DrawButtonWindow
                                : IsText(kind) ? DrawTextWindow
                                             : empty;
    EXPECT_EQ(ops.drawContent.Lookup(kind), drawn) << "DrawContent " << kind;
    // Kinds that share the scrolling click. Kind 10 is tested before this set, and 13 and 17 are
    // the text kinds outside it, so they reach the note routine instead.
    const std::set<int64_t> scrolling = {11, 14, 15, 18, 20, 25, 28, 31};
    const WindowRoutine click = kind == 10                  ? ClickDesktop
                                : scrolling.count(kind) == 1 ? ClickScrollingWindow
                                : kind == 34                 ? ClickSliderContent
                                : kind == 13 || kind == 17   ? ClickNoteContent
                                : kind == 12                 ? ClickCorkboard
                                : kind == 33                 ? ClickPictureWindow
                                : kind == 16                 ? ClickLink
                                : kind == 21                 ? ClickSocket
                                : kind == 35                 ? ClickButton
                                                             : empty;
    EXPECT_EQ(ops.clickContent.Lookup(kind), click) << "ClickContent " << kind;
    // Kind 11 shares its activation with 18 and 20 but not its deactivation, where it has
    // DeactivateFolderWindow. That is why the deactivation chain names 18 and 20 directly and does
    // not reuse this flag.
    const bool bars = kind == 11 || kind == 18 || kind == 20;
    EXPECT_EQ(tables.activateContent.Lookup(kind),
              kind == 25     ? ActivateVariableWindow
              : kind == 34   ? ActivateSliderWindow
              : bars         ? ActivateWindowScrollBars
              : IsText(kind) ? ActivateTextWindow
              : kind == 16   ? InvertLinkFrame
              : kind == 31   ? ActivateLayout
                             : empty)
        << "Activate " << kind;
    // Kind 10 has a row here but none for activation, and kind 16 has the same routine in both
    // tables.
    const WindowRoutine deactivated = kind == 10                ? DeactivateDesktop
                                      : kind == 11              ? DeactivateFolderWindow
                                      : kind == 25              ? DeactivateVariableWindow
                                      : kind == 18 || kind == 20 ? DeactivateWindowScrollBars
                                      : IsText(kind)            ? DeactivateTextWindow
                                      : kind == 16              ? InvertLinkFrame
                                      : kind == 31              ? DeactivateLayout
                                                                 : empty;
    EXPECT_EQ(tables.deactivateContent.Lookup(kind), deactivated) << "Deactivate " << kind;
    // For these five kinds the empty routine is a row in its own right, since the default of
    // portEnter is LoadWindowScratch. Dropping such a row would make the kind load the scratch
    // record on entry.
    const bool ownEnter = kind == 12 || kind == 16 || kind == 21 || kind == 33 || kind == 35;
    EXPECT_EQ(ops.portEnter.Lookup(kind),
              kind == 25 ? EnterVariableWindowPort : ownEnter ? empty : LoadWindowScratch)
        << "PortEnter " << kind;
    // The fallback has to be the DoNothing instance that takes a rect, to match the table's
    // routine type. Kind 16 ends there, although it has rows for drawing and clicking.
    const ContentResizedRoutine resized = kind == 10   ? DesktopContentResized
                                          : kind == 11 ? FolderContentResized
                                          : kind == 18 ? VariableTableResized
                                          : kind == 25 ? VariableWindowResized
                                          : kind == 34 ? SliderContentResized
                                          : IsText(kind) ? ResizeTextWindow
                                          : kind == 31 ? ResizeLayout
                                          : kind == 12 || kind == 21 || kind == 33 || kind == 35
                                              ? InvalidateSmallWindowContent
                                                       : DoNothing<const PixelRect&>;
    EXPECT_EQ(ops.contentResized.Lookup(kind), resized) << "ContentResized " << kind;
    // The default is not empty here: a kind without a row gets InvertOpenByte, which flips the
    // open byte, so kinds 10 and 12 still open and close.
    const OpenCloseRoutine openClose = kind == 11   ? OpenCloseFolderWindow
                                       : kind == 18 ? AttachVariableTableScrollBars
                                       : kind == 25 ? VariableWindowOpenClose
                                       : kind == 34 ? SliderOpenClose
                                       : IsText(kind) ? OpenCloseTextWindow
                                       : kind == 31 ? OpenCloseLayout
                                                    : InvertOpenByte;
    EXPECT_EQ(tables.openCloseHook.Lookup(kind), openClose) << "OpenClose " << kind;
    // Kinds whose Select All works on the cases of a relation. Kind 18 is not among them and
    // expects the empty routine. Kind 22, used by the Select All test below, is.
    const std::set<int64_t> relations = {19, 20, 22, 23, 24, 26, 27, 29};
    const WindowRoutine all = kind == 10 || kind == 11       ? SelectAllInIconWindow
                              : kind == 25                   ? VariableWindowSelectAll
                              : relations.count(kind) == 1 ? SelectAllFrontRelationCases
                              : IsText(kind)               ? SelectAllTextWindow
                              : kind == 31                 ? LayoutSelectAll
                                                           : empty;
    EXPECT_EQ(tables.selectAll.Lookup(kind), all) << "SelectAll " << kind;
  }
  // Starts at -1 and ends at 5 to look on both sides of the four owners with a routine; -1, 0 and
  // 5 must all answer empty, so Lookup has to accept a negative index.
  for (int64_t owner = -1; owner <= 5; ++owner) {
    EXPECT_EQ(tables.undoByOwner.Lookup(owner), owner == 1   ? UndoTextWindowEdit
                                                : owner == 2 ? UndoNameEditing
                                                : owner == 3 ? VariableWindowUndo
                                                : owner == 4 ? LayoutUndo
                                                             : empty)
        << owner;
  }
  // Two calls take the byte from 0 to 1 and back to 0, which shows that the default hook toggles
  // and does not just set the byte.
  uint8_t open = 0;
  InvertOpenByte(&open);
  EXPECT_EQ(open, 1);
  InvertOpenByte(&open);
  EXPECT_EQ(open, 0);
}

// What the swapped rows saw.
struct Seen {
  int calls = 0;
  // The window that was current at the latest call, kNoCell until a call has been made.
  CellId window = kNoCell;
  PixelPoint local;
};
// Kept at file level because a row is a plain function pointer and cannot carry state of its own.
// SetUp clears it, so counts do not run on from one test to the next.
Seen seen;
// Reads the current window and the mouse point while the wrapper is still running, so a value that
// the wrapper sets just for the call can be seen.
void Note() {
  ++seen.calls;
  seen.window = GetCurrentWindow();
  seen.local = LocalMousePoint();
}

// Gives each test a cleared record of calls and a new document. A failed ASSERT in SetUp keeps the
// test body from running, so the bodies can rely on the document being there.
class WindowWrappers : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    seen = Seen{};
    ASSERT_TRUE(NewDocument());
  }
  // Makes the object only; no window record is opened for it, which lets a test look at the state
  // before the record exists. It checks with EXPECT because the ASSERT macros cannot be used in a
  // function that returns a value.
  static CellId Window(uint16_t kind) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kind, &object));
    return object;
  }
  // Returns the shared tables by reference, so a row swapped through it is the row that the
  // wrappers look up.
  static WindowOperations& Operations() { return WindowKindRoutines().operations; }
};

TEST_F(WindowWrappers, KeysNeedTheDesktopAndReleasesAndIdleTicksARecord) {
  // All three rows lead to the same probe, so the count is a running total over the three
  // wrappers: 1 after the first part, then 1 + 3 = 4 once the record is open.
  SwappedRow<RoutineTable, WindowRoutine> pressed(Operations().keyPressed, 22, Note);
  SwappedRow<RoutineTable, WindowRoutine> released(Operations().keyReleased, 22, Note);
  SwappedRow<RoutineTable, WindowRoutine> idle(Operations().idleTick, 22, Note);
  const CellId plot = Window(22);
  // An object without a record: KeyPressed only.
  EnterWindowPort(plot);
  KeyPressedInCurrentWindow();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.window, plot);
  KeyReleasedInCurrentWindow();
  IdleTickCurrentWindow();
  // Still 1: neither the release nor the idle tick reached its row while the object had no record.
  EXPECT_EQ(seen.calls, 1);
  // With its record: all three.
  LeaveWindowPort();
  // The record has to exist before the port is entered again, because entering looks up the
  // object's record at that moment and keeps none if it finds none.
  OpenWindowRecordForTest(plot);
  EnterWindowPort(plot);
  KeyPressedInCurrentWindow();
  KeyReleasedInCurrentWindow();
  IdleTickCurrentWindow();
  EXPECT_EQ(seen.calls, 4);
  // Without the desktop no key reaches a window.
  CloseDesktopWindow();
  EnterWindowPort(plot);
  // The total must stay at 4. The idle tick is left out here because without a desktop it makes a
  // new document, as the next test shows.
  KeyPressedInCurrentWindow();
  KeyReleasedInCurrentWindow();
  EXPECT_EQ(seen.calls, 4);
}

// The idle tick without a desktop makes a new empty document, which opens its desktop.
TEST_F(WindowWrappers, AnIdleTickWithoutADesktopMakesANewDocument) {
  // SetUp has already opened a document, so it is closed first. The two fatal checks then make
  // sure that neither state the tick should bring about already holds.
  CloseDocument();
  ASSERT_FALSE(GetDocumentState().documentOpen);
  ASSERT_FALSE(IsDesktopWindowOpen());
  IdleTickCurrentWindow();
  EXPECT_TRUE(GetDocumentState().documentOpen);
  EXPECT_TRUE(IsDesktopWindowOpen());
  EXPECT_FALSE(GetDocumentState().named);
}

TEST_F(WindowWrappers, ActivationRunsOnlyInTheActiveWindow) {
  SwappedRow<RoutineTable, WindowRoutine> activate(WindowKindRoutines().activateContent, 22,
                                                   Note);
  SwappedRow<RoutineTable, WindowRoutine> deactivate(WindowKindRoutines().deactivateContent, 22,
                                                     Note);
  const CellId plot = Window(22);
  const WindowRecordId record = OpenWindowRecordForTest(plot);
  EnterWindowPort(plot);
  // The plot's window is current at this point but its record is not the active one, so neither
  // routine may run.
  ActivateWindowContent();
  DeactivateWindowContent();
  EXPECT_EQ(seen.calls, 0);
  // This only stores the record as active and runs no activation routine itself, so it adds
  // nothing to the count.
  SetActiveRecord(record);
  ActivateWindowContent();
  DeactivateWindowContent();
  EXPECT_EQ(seen.calls, 2);
}

// For the click the local mouse point is the event's point in port coordinates.
TEST_F(WindowWrappers, AClickSeesTheEventPointInPortCoordinates) {
  SwappedRow<RoutineTable, WindowRoutine> click(Operations().clickContent, 22, Note);
  const CellId plot = Window(22);
  OpenWindowRecordForTest(plot, PixelRect{40, 60, 200, 300});
  EnterWindowPort(plot);
  // A point that the conversion below does not produce, so the test can tell the click's temporary
  // point from the one put back afterwards.
  SetLocalMousePoint(PixelPoint{-1, -2});
  // The record's top left is v 40, h 60, so the event at (45, 100) must be seen as (45 - 40, 100 -
  // 60) = (5, 40).
  MutableEventModifiers().eventPoint = PixelPoint{45, 100};
  ClickCurrentWindowContent();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.local, (PixelPoint{5, 40}));
  EXPECT_EQ(LocalMousePoint(), (PixelPoint{-1, -2}));
}

// Each operation's wrapper reaches the current kind's row, and only that row.
TEST_F(WindowWrappers, EachWrapperRunsTheCurrentKindsRoutine) {
  // Kind 27 has no row of its own in the tables tried here, so before a swap each wrapper reaches
  // a default.
  const CellId plot = Window(27);
  OpenWindowRecordForTest(plot);
  EnterWindowPort(plot);
  struct Case {
    RoutineTable* table;
    void (*wrapper)();
  };
  const Case cases[] = {
      {&Operations().drawContent, DrawCurrentWindowContent},
      {&Operations().frameClick, FrameClickCurrentWindow},
      {&Operations().recompute, RecomputeCurrentWindow},
      {&Operations().applyAxisSettings, ApplyAxisSettingsToCurrentWindow},
  };
  // Each wrapper runs once on the default row, which must leave the count at 0, and once after the
  // swap. The count is not cleared in between, so 1 also rules out a double call.
  for (const Case& c : cases) {
    seen = Seen{};
    c.wrapper();
    EXPECT_EQ(seen.calls, 0);
    SwappedRow<RoutineTable, WindowRoutine> row(*c.table, 27, Note);
    c.wrapper();
    EXPECT_EQ(seen.calls, 1);
  }
  // A lambda used as a row may not capture, since it has to turn into a plain function pointer
  // (the leading + forces that). Static variables can be used inside it without a capture.
  static PixelRect resized;
  SwappedRow<WindowKindTable<ContentResizedRoutine>, ContentResizedRoutine> resize(
      Operations().contentResized, 27, +[](const PixelRect& rect) { resized = rect; });
  NotifyContentResized(PixelRect{0, 0, 30, 40});
  EXPECT_EQ(resized, (PixelRect{0, 0, 30, 40}));
  // Starts at 7, which is neither byte value, so reading 1 afterwards proves that the hook ran and
  // was handed the caller's byte.
  static uint8_t hookSaw = 7;
  SwappedRow<WindowKindTable<OpenCloseRoutine>, OpenCloseRoutine> hook(
      WindowKindRoutines().openCloseHook, 27, +[](uint8_t* open) { hookSaw = *open; });
  uint8_t open = 1;
  OpenCloseCurrentWindow(&open);
  // The hook reads the byte without writing it, so the caller's value stays 1; the default hook
  // would have turned it to 0.
  EXPECT_EQ(hookSaw, 1);
  EXPECT_EQ(open, 1);  // this hook refuses
}

// Undo follows the undo owner; owners 0 and 5 have no routine.
int undoneBy = -1;
// Each owner number gives a separate function, so four distinct pointers can go into the table and
// each reports which one ran.
template <int Owner>
void UndoOf() {
  undoneBy = Owner;
}

TEST_F(WindowWrappers, UndoRunsTheRoutineOfTheUndoOwner) {
  using UndoTable = KindTable<WindowRoutine, kUndoOwnerTableSize>;
  KindTable<WindowRoutine, kUndoOwnerTableSize>& undo = WindowKindRoutines().undoByOwner;
  // Only rows 1 to 4 are swapped. Owners 0 and 5 keep the default, so undoneBy has to stay at the
  // -1 set before each call.
  SwappedRow<UndoTable, WindowRoutine> one(undo, 1, UndoOf<1>);
  SwappedRow<UndoTable, WindowRoutine> two(undo, 2, UndoOf<2>);
  SwappedRow<UndoTable, WindowRoutine> three(undo, 3, UndoOf<3>);
  SwappedRow<UndoTable, WindowRoutine> four(undo, 4, UndoOf<4>);
  for (int16_t owner = 0; owner <= 5; ++owner) {
    undoneBy = -1;
    SetEditState(owner);
    UndoCommand();
    EXPECT_EQ(undoneBy, owner >= 1 && owner <= 4 ? owner : -1) << owner;
  }
  // The loop ends with owner 5; this goes back to 0, which has no undo routine.
  SetEditState(0);
}

// Select All in a plot selects every case of the window's relation; in the desktop nothing.
TEST_F(WindowWrappers, SelectAllFollowsTheCurrentKind) {
  const CellId plot = Window(22);
  const CellId relation = fixtures::RelationOf(5);
  // Ties the plot to its relation under property -46 before the window is opened and made active.
  ASSERT_TRUE(AddProperty(plot, -46, relation));
  const WindowRecordId record = OpenWindowRecordForTest(plot);
  SetActiveRecord(record);
  EnterActiveWindow();
  // Checks the starting state, so that the selection found after the command can only come from
  // the command.
  EXPECT_FALSE(FrontRelationHasSelection());
  // Runs the real row, not a probe: kind 22 is one of the relation kinds, so this reaches
  // SelectAllFrontRelationCases.
  SelectAllCommand();
  EXPECT_TRUE(FrontRelationHasSelection());
  // The desktop has no Select All: a row of another kind is not reached.
  SwappedRow<RoutineTable, WindowRoutine> folder(WindowKindRoutines().selectAll, 11, Note);
  // The desktop's object is read through its record without a null check, so this relies on the
  // desktop being open, as it is after NewDocument.
  EnterWindowPort(WindowRecordOf(GetWindowManagerState().desktopRecord)->owner);
  SelectAllCommand();
  EXPECT_EQ(seen.calls, 0);
}

}  // namespace
}  // namespace korvel
