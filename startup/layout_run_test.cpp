// Layouts in whole runs of the program on the headless backend: a new layout's window, its
// bars and its one-page canvas; icons dropped on it (a closed variable becomes a name label,
// Control with no window to picture makes nothing, a locked layout takes nothing); the
// picture of two selected items; scrolling; Lock Layout; Copy, Clear, Undo and Select All.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_drops.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/variable_relations.h"
#include "foundation/handles.h"
#include "platform/frame_buffer.h"
#include "platform/kind_switchboard.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pictures.h"
#include "platform/scrap.h"
#include "platform/scroll_bars.h"
#include "platform/shell_state.h"
#include "platform/text_drawing.h"
#include "platform/text_styles.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/layout_runs.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {
namespace {

// Colours are written 0xRRGGBB. A picture may hold a near colour in place of the one asked for, so
// red and blue are compared through colourOf below.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// Steps are plain functions without arguments, so what one step makes reaches the next through
// these variables.
CellId layout = kNoCell;
CellId variable = kNoCell;
std::vector<std::string> failures;

// Notes a failure and carries on, so one run can report several. Code that would go wrong after a
// failed check has to return by itself.
void Check(bool ok, const std::string& what) {
  if (!ok) failures.push_back(what);
}


CellId NewVariable(const char* name) { return ThreeCaseVariableForTest(name); }

// Enters the layout's window before reading, as ReadCurrentLayout works on the current one, and
// does not go back to the window that was current before.
LayoutState Current() {
  LayoutState state;
  EnterWindowPort(layout);
  ReadCurrentLayout(&state);
  return state;
}

void MakeLayout() { layout = NewQueuedLayoutForTest(); }

// An empty step, placed after MakeLayout so that the layout is first looked at a step later than
// it was asked for.
void Wait() {}

// Runs the routine in the layout's window at a turn of the program.
template <typename Body>
void InLayout(Body body) {
  InWindowPortOf(layout, body);
}

class LayoutRun : public testing::Test {
 protected:
  // The variables outlive a single test, so each test starts with no cells and no noted failures.
  void SetUp() override {
    layout = kNoCell;
    variable = kNoCell;
    failures.clear();
  }
  void Run(std::span<const ScenarioStep> steps) {
    RunLayoutSteps(steps, failures);
  }
};

// No printer: the page is 1024 square, so an empty layout is one page of 1024 x 1024.
void LookAtNewLayout() {
  InLayout([] {
    LayoutState state;
    Check(ReadCurrentLayout(&state), "a layout's state block");
    PixelRect local;
    GetCurrentWindowLocalRect(&local);
    Check(state.head.status == 0, "recomputed once");
    Check(state.head.updateState == 0, "up to date");
    Check(state.extentWidth == 1024 && state.extentHeight == 1024, "one page");
    // Each bar takes 14 pixels, off the right and off the bottom of the window.
    Check(state.content.right == local.right - 14 && state.content.bottom == local.bottom - 14 &&
              state.content.left == 0 && state.content.top == 0,
          "the content less the bars");
    const ScrollBarRecord* vertical = ScrollBarOf(true);
    const ScrollBarRecord* horizontal = ScrollBarOf(false);
    Check(vertical != nullptr && horizontal != nullptr, "both bars");
    // The lines below read through both pointers, so a missing bar ends the look here.
    if (vertical == nullptr || horizontal == nullptr) return;
    // The range is the page less what is in view: with a content 300 high it would be 1024 - 300 =
    // 724, which brings the page's last row to the bottom of the view.
    Check(vertical->maximum == 1024 - state.content.bottom, "the vertical range");
    Check(horizontal->maximum == 1024 - state.content.right, "the horizontal range");
    Check(state.editedItem == -1, "no field");

    // An arrow step is 12 pixels, a page step the content's height; neither passes the range.
    StepLayoutScroll(true, true, false);
    // A step changes the layout's own state, not this copy, so the state is read again after each
    // one.
    ReadCurrentLayout(&state);
    Check(state.scrollV == 12 && vertical->value == 12, "an arrow step");
    StepLayoutScroll(true, true, true);
    ReadCurrentLayout(&state);
    // The content starts at 0, so its bottom is its height. The sum holds only while the range
    // allows it, 12 + height <= 1024 - height, that is for a content up to 506 high.
    Check(state.scrollV == 12 + state.content.bottom, "a page step");
    // Enough pages to reach the end even in a small window: with a content 25 high, 12 + 41 x 25 =
    // 1037 is past the range of 999.
    for (int i = 0; i < 40; ++i) StepLayoutScroll(true, true, true);
    ReadCurrentLayout(&state);
    Check(state.scrollV == LayoutScrollRangeV(state), "held at the range");
    // A step back along the other axis, which still stands at 0 and has to stay there.
    StepLayoutScroll(false, false, false);
    ReadCurrentLayout(&state);
    Check(state.scrollH == 0, "never before 0");
    ScrollLayoutTo(0, 0);
  });
}

TEST_F(LayoutRun, ANewLayoutOpensWithBothBarsOnOnePageAndScrollsWithinIt) {
  const ScenarioStep steps[] = {MakeLayout, Wait, LookAtNewLayout};
  Run(steps);
  EXPECT_NE(layout, kNoCell);
}

// Plays the end of an icon drag without a mouse: the variable is the only icon selected, the click
// phase says drop, and the click routine then handles it. Phase and modifier are shared by the
// program, so both are put back for later clicks.
void DropVariable(bool control) {
  InLayout([control] {
    DeselectAllIcons();
    SelectIconAsY(variable);
    MutableEventModifiers().yModifier = control;
    // Cleared before the drop so that nothing left from an earlier one takes part in it.
    ResetDropHiliteState();
    SetClickPhase(kDropPhase);
    ClickLayoutContent();
    SetClickPhase(kMouseDownPhase);
    MutableEventModifiers().yModifier = false;
  });
}

void MakeVariableAndDrop() {
  variable = NewVariable("height");
  // With Control a window's picture is asked for, and a closed window has none.
  DropVariable(true);
  // The drop that makes nothing comes first, so that the single item found in LookAtLabel can only
  // come from the drop without Control.
  Check(Current().itemCount == 0, "no item without a picture");
  DropVariable(false);
}

void LookAtLabel() {
  InLayout([] {
    LayoutState state;
    ReadCurrentLayout(&state);
    Check(state.itemCount == 1, "one item");
    LayoutItem item;
    WindowPictureRecord record;
    // Without a window picture record there is nothing further to compare, so the step ends here
    // with one failure noted.
    if (!ReadLayoutItem(state, 0, &item) || !ReadWindowPictureRecord(item, &record)) {
      Check(false, "a window picture");
      return;
    }
    Check(record.object == variable && record.flags == 6, "a name label of the variable");
    Check(IdsInProperty(layout, kFirstListKey) == std::vector<int32_t>{variable}, "listed in -47");
    Check(IsButtonLikeItem(item), "button-like");
    Check(ItemCaptionRect(item, state).right == 0, "no caption");
    // The label: the bold name plus 12 on each side, a label line (13) plus 4 above and below.
    CountedString name;
    ObjectNameText(variable, &name);
    TextStatePair saved;
    // Measuring needs the label's text style, so the current style is saved, changed and put back;
    // otherwise later drawing would take on the label's style.
    SaveBoldState(&saved);
    ApplyTextStyle(5);
    const int32_t width = MeasurePascalText(name) + 24;
    RestoreBoldState(saved);
    Check(item.width == width && item.height == 21, "the label's size");
    // Centred in the view, its picture below the caption band.
    const int32_t viewWidth = state.content.right - state.content.left;
    const int32_t viewHeight = state.content.bottom - state.content.top;
    // Halves are cut to whole pixels: a label 64 wide in a view 401 wide starts at 337 / 2 = 168.
    Check(item.left == (viewWidth - width) / 2, "centred across");
    // In a view 300 high the label starts at (300 - 21) / 2 + 16 = 155.
    Check(item.top == (viewHeight - 21) / 2 + 16, "centred down, below the band");
    Check(item.selected == 0, "not selected");

    // A locked layout takes no drop.
    ToggleLayoutLock();
  });
  DropVariable(false);
  Check(Current().itemCount == 1, "a locked layout takes nothing");
}

TEST_F(LayoutRun, AClosedVariableDroppedBecomesANameLabelAndNothingWithControl) {
  const ScenarioStep steps[] = {MakeLayout, Wait, MakeVariableAndDrop, LookAtLabel};
  Run(steps);
}

void AddTwoPicturesAndRender() {
  InLayout([] {
    LayoutState state;
    ReadCurrentLayout(&state);
    // The last argument decides whether the new item is selected: the first two are, the third is
    // not and so must be left out of the rendered picture.
    AddPictureItem(state, SolidPictureForTest(30, 20, kRed), 10, 10, true);
    AddPictureItem(state, SolidPictureForTest(20, 10, kBlue), 60, 40, true);
    AddPictureItem(state, SolidPictureForTest(10, 10, kRed), 200, 200, false);
    // RenderLayoutToPicture is given no state and works on the current layout, so the three items
    // have to be written back before it runs.
    WriteCurrentLayout(state);
    MemHandle picture = kNoMemHandle;
    Check(RenderLayoutToPicture(&picture), "rendered");
    BlockId block = kNoBlock;
    Check(AdoptHandleAsBlock(picture, &block), "adopted");
    IndexedBitmap bitmap;
    Check(PictureToBitmap(block, &bitmap), "a bitmap");
    // Just the two selected items, cut to their union: (10, 10) to (80, 50).
    Check(bitmap.width == 70 && bitmap.height == 40, "cut to the two items");
    // The pixel lookups below count on rows of 70 and on 40 of them; another size could send them
    // past the end.
    if (bitmap.width != 70 || bitmap.height != 40) return;
    const std::vector<uint32_t> rgb = IndexedBitmapRgb(bitmap);
    // Each item's colour as its own picture holds it (the nearest of the colour table's).
    auto colourOf = [](uint32_t colour) {
      IndexedBitmap one;
      const BlockId pixel = SolidPictureForTest(1, 1, colour);
      const bool read = PictureToBitmap(pixel, &one);
      FreeBlock(pixel);
      return read ? IndexedBitmapRgb(one).front() : 0u;
    };
    const uint32_t red = colourOf(kRed);
    const uint32_t blue = colourOf(kBlue);
    // Positions count from the corner of the union, row by row. The second item, at (60, 40) in
    // the layout, therefore starts at (50, 30) here.
    auto at = [&](int32_t h, int32_t v) { return rgb[static_cast<size_t>(v * 70 + h)]; };
    Check(at(0, 0) == red && at(29, 19) == red, "the first item");
    Check(at(50, 30) == blue && at(69, 39) == blue, "the second item");
    // Item edges are exclusive: 30 wide means columns 0 to 29, so column 30 and row 20 are the
    // first outside the red item.
    Check(at(30, 0) == kWhite && at(0, 20) == kWhite, "the first item's edges");
    Check(at(40, 5) == kWhite && at(5, 30) == kWhite, "nothing between them");
    FreeBlock(block);

    // Copy puts the same picture on the clipboard; Clear takes the selection, Undo brings it
    // back unselected, Select All selects all three.
    LayoutEditCommand(4);
    BlockId copied = kNoBlock;
    PixelRect frame;
    // The bounds are asked for only once a picture has come off the clipboard.
    Check(CopyPictureScrap(&copied) && GetPictureBounds(copied, &frame) &&
              frame.right - frame.left == 70 && frame.bottom - frame.top == 40,
          "copied as a picture");
    FreeBlock(copied);
    LayoutEditCommand(6);
    ReadCurrentLayout(&state);
    Check(!AnyItemSelected(state), "cleared");
    LayoutItem item;
    ReadLayoutItem(state, 0, &item);
    // Clear keeps the item in the array and turns its kind into -1 - kind. A plain picture is kind
    // 0, so it reads -1, and Undo can turn it back.
    Check(item.kind == -1, "kept for Undo");
    LayoutEditCommand(1);
    ReadCurrentLayout(&state);
    ReadLayoutItem(state, 0, &item);
    Check(item.kind == kPictureItem && item.selected == 0, "back unselected");
    LayoutEditCommand(7);
    ReadCurrentLayout(&state);
    int32_t selected = 0;
    for (int32_t i = 0; i < state.itemCount; ++i) {
      if (ReadLayoutItem(state, i, &item) && item.selected != 0) ++selected;
    }
    // Three, so the item that was not part of the earlier selection, clear and undo is included.
    Check(selected == 3, "all selected");
    // Locking deselects every item.
    ToggleLayoutLock();
    ReadCurrentLayout(&state);
    Check(state.locked == 1 && !AnyItemSelected(state), "locked, nothing selected");
    // A document opening unlocks every layout.
    ToggleLayoutLock();
    ResetDocumentWindowStates();
    ReadCurrentLayout(&state);
    Check(state.locked == 0, "unlocked as a document opens");
  });
}

TEST_F(LayoutRun, ThePictureOfTwoSelectedItemsIsCutToThemAndTheEditCommandsWork) {
  const ScenarioStep steps[] = {MakeLayout, Wait, AddTwoPicturesAndRender};
  Run(steps);
}

// The window's rectangle, noted by the first step so that later steps can turn places in the
// layout into mouse positions.
PixelRect content;
std::vector<LayoutItem> seen;

// Takes a fresh copy of the items. Each later step begins with it, to see what the click queued by
// the step before has done.
void NoteItems() {
  InLayout([] {
    LayoutState state;
    ReadCurrentLayout(&state);
    seen.clear();
    ReadLayoutItems(state, &seen);
  });
}

void AddThreeAndClickTheFirst() {
  InLayout([] {
    LayoutState state;
    ReadCurrentLayout(&state);
    AddPictureItem(state, SolidPictureForTest(30, 20, kRed), 10, 10, true);
    AddPictureItem(state, SolidPictureForTest(30, 20, kBlue), 100, 10, true);
    AddPictureItem(state, SolidPictureForTest(30, 20, kRed), 200, 10, true);
    // Adding with true leaves the items selected, so they are deselected first; otherwise the
    // click could not be seen to select one alone.
    DeselectAllItems(state);
    WriteCurrentLayout(state);
  });
  WindowRecordId record = kNoWindowRecord;
  // Without a window there is no place to click; the step then queues nothing, and the next step's
  // check notes the failure.
  if (!GetObjectWindowRecord(layout, &record)) return;
  content = WindowRecordOf(record)->rect;
  // (15, 15) lies within the first item, which covers (10, 10) to (40, 30).
  QueueLeftClick(content.left + 15, content.top + 15);
}

void ShiftClickTheSecond() {
  NoteItems();
  Check(seen.size() == 3 && seen[0].selected == 1 && seen[1].selected == 0 &&
            seen[2].selected == 0,
        "a click selects the item under it alone");
  // 105 lies within the second item, which spans 100 to 130 across.
  QueueShiftClick(content.left + 105, content.top + 15);
}

void DragTheSecond() {
  NoteItems();
  Check(seen.size() == 3 && seen[0].selected == 1 && seen[1].selected == 1 &&
            seen[2].selected == 0,
        "Shift adds the item to the selection");
  // The drag starts on an item that is already selected and moves 30 across and 20 down.
  QueueLeftDrag(content.left + 105, content.top + 15, content.left + 135, content.top + 35, 6);
}

void ClickTheThird() {
  NoteItems();
  // Both selected items move by the same amount, 10 + 30 = 40 and 100 + 30 = 130 across, 10 + 20 =
  // 30 down; the third was not selected and stays at (200, 10).
  Check(seen.size() == 3 && seen[0].left == 40 && seen[0].top == 30 && seen[1].left == 130 &&
            seen[1].top == 30 && seen[2].left == 200 && seen[2].top == 10,
        "the drag moves the selected items");
  // A plain click on the third item, which did not move, while the other two are still selected.
  QueueLeftClick(content.left + 205, content.top + 15);
}

void LookAtTheThird() {
  NoteItems();
  Check(seen.size() == 3 && seen[0].selected == 0 && seen[1].selected == 0 &&
            seen[2].selected == 1,
        "a click elsewhere selects that item alone");
}

TEST_F(LayoutRun, ClicksSelectShiftAddsAndADragMovesTheSelection) {
  // Order matters: each step checks the result of the click queued before it and then queues the
  // next, so the last one only looks.
  const ScenarioStep steps[] = {MakeLayout,    Wait,          AddThreeAndClickTheFirst,
                                ShiftClickTheSecond, DragTheSecond, ClickTheThird,
                                LookAtTheThird};
  Run(steps);
}

}  // namespace
}  // namespace korvel
