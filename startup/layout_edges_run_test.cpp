// Edge cases of a layout in whole runs of the program, by the user's hand: selected items
// dragged past the bottom of the view, which steps 12 at each move there and at the end of the
// range grows the canvas, the items landing at the pointer's canvas position; a text item linked by
// Control-click to a selected window picture, a right click on it and, locked, a plain click
// scrolling to the picture's page column; two variables with open windows dropped together,
// their pictures kept in the windows' arrangement under their captions.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_drops.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_records.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/window_snapshots.h"
#include "os/headless/headless.h"
#include "platform/event_queue.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pictures.h"
#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_walks.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/layout_runs.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {
namespace {

CellId layout = kNoCell;
std::vector<CellId> variables;
int32_t originH = 0;
int32_t originV = 0;
std::vector<std::string> failures;

void Check(bool ok, const std::string& what) {
  if (!ok) failures.push_back(what);
}

template <typename Body>
void InLayout(Body body) {
  InWindowPortOf(layout, body);
}

LayoutState State() {
  LayoutState state;
  InLayout([&] { ReadCurrentLayout(&state); });
  return state;
}

LayoutItem Item(int32_t index) {
  LayoutItem item;
  Check(ReadLayoutItem(State(), index, &item), "item " + std::to_string(index));
  return item;
}

BlockId PictureOf(int32_t width, int32_t height) {
  return SolidPictureForTest(width, height, 0x00336699u);
}

CellId NewVariable(const char* name) { return ThreeCaseVariableForTest(name); }

void MakeLayout() { layout = NewQueuedLayoutForTest(); }

void Wait() {}

void NoteOrigin() {
  Check(WindowOriginForTest(layout, &originH, &originV), "the layout's window");
}

class LayoutEdgesRun : public testing::Test {
 protected:
  void SetUp() override {
    layout = kNoCell;
    variables.clear();
    failures.clear();
  }
  void Run(std::span<const ScenarioStep> steps) {
    RunLayoutSteps(steps, failures);
  }
};

// Dragging past the bottom ----------------------------------------------------------------------

struct DragSeen {
  int32_t scrollV = 0;
  int32_t range = 0;
  int32_t top = 0;
  int16_t pressV = 0, releaseV = 0;
};
DragSeen drag;

// A selected picture two arrow steps short of the end of the vertical range, in the view.
void ScrollNearTheEnd() {
  NoteOrigin();
  InLayout([] {
    LayoutState state;
    ReadCurrentLayout(&state);
    drag.range = LayoutScrollRangeV(state);
    const int32_t scrollV = drag.range - 24;
    Check(AddPictureItem(state, PictureOf(30, 20), 20, scrollV + 20, true), "a picture");
    WriteCurrentLayout(state);
    ScrollLayoutTo(0, scrollV);
  });
}

// Pressed in the picture, taken below the view and on down in small moves, each a step of the
// view, and let go there.
void DragPastTheBottom() {
  const LayoutState state = State();
  drag.scrollV = state.scrollV;
  drag.top = Item(0).top;
  drag.pressV = 25;
  const int32_t below = state.content.bottom + 2;
  drag.releaseV = static_cast<int16_t>(below + 8);
  QueueLeftPressAndMoves(originH + 30, originV + drag.pressV, originH + 30, originV + below, 2);
  QueueHeldMoves(originH + 30, originV + below, originH + 30, originV + drag.releaseV, 8);
  QueueLeftRelease(originH + 30, originV + drag.releaseV);
}

void LookDragged() {
  const LayoutState state = State();
  const int32_t scrolled = state.scrollV - drag.scrollV;
  Check(scrolled > 24 && scrolled % 12 == 0,
        "stepped 12 at a time past the range's end, " + std::to_string(scrolled));
  Check(state.scrollV > drag.range, "the canvas grown under the view");
  // Where the pointer was let go on the canvas, the item is, as far from it as at the press.
  Check(Item(0).top - (drag.releaseV + state.scrollV) == drag.top - (drag.pressV + drag.scrollV),
        "the item at the pointer's canvas position");
  // The extent is again whole pages over the items, the scroll within it.
  const int32_t bottom = Item(0).top + Item(0).height;
  Check(state.extentHeight == (bottom / 1024 + 1) * 1024, "whole pages");
  Check(state.scrollV <= LayoutScrollRangeV(state), "within the range");
}

TEST_F(LayoutEdgesRun, DraggingPastTheBottomStepsTwelveGrowsTheCanvasAndLandsAtThePointer) {
  const ScenarioStep steps[] = {MakeLayout,        Wait,       ScrollNearTheEnd, Wait,
                                DragPastTheBottom, LookDragged};
  Run(steps);
}

// Links and scrolling to the linked item ---------------------------------------------------

constexpr int16_t kPictureLeft = 1100;
constexpr int16_t kPictureTop = 600;

// A selected window picture of a closed variable, far off on the second page column.
void AddFarWindowPicture() {
  NoteOrigin();
  variables.push_back(NewVariable("far"));
  InLayout([] {
    LayoutState state;
    ReadCurrentLayout(&state);
    BlockId label = kNoBlock;
    Check(MakeNameLabel(variables[0], &label), "a name label");
    Check(AddWindowPictureItem(layout, state, label, kPictureLeft, kPictureTop - 16, true,
                               variables[0], 6),
          "the window picture added");
    WriteCurrentLayout(state);
  });
}

void TypeText() {
  for (char c : std::string("see")) QueueTypedCharacter(static_cast<unsigned char>(c));
}
// A Shift-press near the view's bottom-right corner, where nothing is: the field closes and
// the selection stays.
void ShiftPressEmpty() {
  const LayoutState state = State();
  os::Headless().AdvanceClock(5000);
  QueueShiftClick(originH + state.content.right - 20, originV + state.content.bottom - 20);
}
// The typed item is selected with the picture; Control-click on the text links the two.
void ControlClickText() {
  os::Headless().AdvanceClock(5000);
  QueueControlClick(originH + 30, originV + 34);
}
void LookLinked() {
  const LayoutState state = State();
  Check(state.itemCount == 2, "two items");
  Check(ItemLinkIndex(state, 1) == 0 && ItemLinkIndex(state, 0) == 1, "linked both ways");
  Check(IsButtonLikeItem(Item(1)), "the linked text drawn as a button");
}
void RightClickText() {
  os::Headless().AdvanceClock(5000);
  QueueRightClick(originH + 30, originV + 34);
}
// The start of the picture's page column, the top of its caption band a third of the view
// below the view's top.
void LookScrolledToPicture() {
  const LayoutState state = State();
  const int32_t viewHeight = state.content.bottom - state.content.top;
  Check(state.scrollH == 1024, "the second page column, " + std::to_string(state.scrollH));
  Check(state.scrollV == kPictureTop - 16 - viewHeight / 3,
        "a third of the view above the caption, " + std::to_string(state.scrollV));
}
// The locked byte is saved: locking marks the document changed.
void LockAndScrollBack() {
  InLayout([] {
    ScrollLayoutTo(0, 0);
    MutableDocumentState().changed = false;
    ToggleLayoutLock();
    Check(GetDocumentState().changed, "locking marks the document changed");
  });
}
void ClickText() {
  os::Headless().AdvanceClock(5000);
  QueueLeftClick(originH + 30, originV + 34);
}
void LookLockedAndScrolled() {
  Check(State().locked == 1 && !AnyItemSelected(State()), "locked with nothing selected");
  LookScrolledToPicture();
}

TEST_F(LayoutEdgesRun, ALinkedTextItemScrollsToItsWindowPictureByRightClickAndLockedByClick) {
  const ScenarioStep steps[] = {MakeLayout,
                                Wait,
                                AddFarWindowPicture,
                                TypeText,
                                ShiftPressEmpty,
                                ControlClickText,
                                LookLinked,
                                RightClickText,
                                LookScrolledToPicture,
                                LockAndScrollBack,
                                ClickText,
                                LookLockedAndScrolled};
  Run(steps);
}

// Two open windows dropped --------------------------------------------------------------------

void OpenTwoVariables() {
  variables.push_back(NewVariable("first"));
  variables.push_back(NewVariable("second"));
  for (CellId v : variables) QueueObjectUpdate(v);
}

void DropBoth() {
  Check(ObjectHasWindow(variables[0]) && ObjectHasWindow(variables[1]), "both windows open");
  SelectObjectWindow(layout);
  InLayout([] {
    DeselectAllIcons();
    for (CellId v : variables) SelectIconAsY(v);
    SetClickPhase(kDropPhase);
    ClickLayoutContent();
    SetClickPhase(kMouseDownPhase);
  });
}

void LookPlaced() {
  const LayoutState state = State();
  Check(state.itemCount == 2, "two items");
  if (state.itemCount != 2) return;
  PixelRect rects[2];
  for (size_t i = 0; i < 2; ++i) GetOpenOrSavedWindowRect(variables[i], &rects[i]);
  const int32_t left = std::min(rects[0].left, rects[1].left);
  const int32_t top = std::min(rects[0].top, rects[1].top);
  const std::vector<int32_t> listed = IdsInProperty(layout, kFirstListKey);
  for (int32_t i = 0; i < 2; ++i) {
    const std::string name = "item " + std::to_string(i) + ": ";
    const LayoutItem item = Item(i);
    WindowPictureRecord record;
    if (!ReadWindowPictureRecord(item, &record)) {
      Check(false, name + "a window picture");
      continue;
    }
    const PixelRect& rect = rects[static_cast<size_t>(i)];
    Check(record.object == variables[static_cast<size_t>(i)], name + "its variable");
    Check(record.flags == (kTitleShown | kPictureShown), name + "a snapshot with its title");
    // In the windows' arrangement from the view's top-left, the picture under its caption.
    Check(item.left == rect.left - left && item.top == rect.top - top + 16,
          name + "placed as its window");
    Check(item.selected == 1, name + "selected");
    const PixelRect caption = ItemCaptionRect(item, state);
    Check(caption.right > caption.left && caption.bottom == item.top - state.scrollV &&
              caption.top == item.top - state.scrollV - 16,
          name + "a caption band above it");
    PixelRect bounds;
    Check(GetPictureBounds(record.picture, &bounds) && item.width == bounds.right - bounds.left &&
              item.height == bounds.bottom - bounds.top,
          name + "as large as its snapshot");
  }
  Check(listed == std::vector<int32_t>{variables[0], variables[1]}, "both listed in -47");
}

TEST_F(LayoutEdgesRun, TwoOpenWindowsDroppedKeepTheirArrangementUnderCaptions) {
  const ScenarioStep steps[] = {MakeLayout, Wait, OpenTwoVariables, Wait, DropBoth, LookPlaced};
  Run(steps);
}

}  // namespace
}  // namespace korvel
