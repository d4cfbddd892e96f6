/*
 * Plays eight acts against a headless run of the program and notes where the pointer went in each.
 * Acts take no arguments, so RunLayoutProgramScenario lends them the caller's points through
 * `pressed` for the length of the run. Each act works out its position from the windows open at
 * that moment, so it depends on what the acts before it left behind. kSteps describes the screen
 * after the act at the same index in kActs, and the two tables must keep the same order.
 */
#include "testing/layout_program_scenario.h"

#include <iterator>
#include <string>
#include <vector>

#include "desktop/icon_windows.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_records.h"
#include "desktop/layout_windows.h"
#include "os/headless/headless.h"
#include "platform/port_geometry.h"
#include "platform/window_frames.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "testing/desktop_program_scenario.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_for_test.h"

namespace korvel {

namespace {

constexpr uint16_t kPalettes = 289;  // Palettes, Ctrl+M
constexpr uint16_t kNewLayout = 1352;
constexpr const char* kDropped = "height";
constexpr const char* kFolder = "data";
// Measured from the top-left of the folder window's frame, so that the press lands in its title;
// the move below is added to the press point.
constexpr int32_t kTitlePressH = 60;
constexpr int32_t kTitlePressV = 7;
constexpr int32_t kFolderMoveH = 340;
constexpr int32_t kFolderMoveV = 100;
// The frame popup of a new layout, whose icon makes it a main view: Make Comments, Lock Layout.
constexpr int kLockLayoutItem = 2;
// Where the steps press in the layout's content, from its top-left: the empty place below
// the word's field, and where the icon is let go.
constexpr int32_t kEmptyPlaceH = 200;
constexpr int32_t kEmptyPlaceV = 20;
constexpr int32_t kDropH = 60;
constexpr int32_t kDropV = 90;

// Null outside a run and when the caller wants no points, so each act tests it before writing.
LayoutProgramPoints* pressed = nullptr;

// The first document-layer window, in record order, whose owner is a layout. Null when none is
// open, which callers must test for.
const OpenWindowRecord* LayoutRecord() {
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && WindowKindOfObject(open->owner) == kLayoutWindowKind) {
      return open;
    }
  }
  return nullptr;
}

// Takes h before v, while PixelPoint is filled v first: with the layout's rect at top 50, left 10,
// InLayout(200, 20) gives v 70, h 210. Without a layout the empty point comes back, and callers
// recognise it by its h of zero.
PixelPoint InLayout(int32_t h, int32_t v) {
  const OpenWindowRecord* layout = LayoutRecord();
  if (layout == nullptr) return {};
  return PixelPoint{static_cast<int16_t>(layout->rect.top + v),
                    static_cast<int16_t>(layout->rect.left + h)};
}

void ReopenedPalettesPutAway() { QueueMenuCommand(kPalettes); }

// data's window dragged by its title out of the place where the new layout opens.
void MoveFolder() {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(DocumentObjectNamed(kFolder), &record)) return;
  const OpenWindowRecord* folder = WindowRecordOf(record);
  // With no window to drag nothing is queued, and folderTitle stays as the caller passed it.
  if (folder == nullptr) return;
  // A frame at left 20, top 30 is pressed at h 80, v 37 and let go at h 420, v 137.
  const int32_t h = folder->frameRect.left + kTitlePressH;
  const int32_t v = folder->frameRect.top + kTitlePressV;
  const ScenarioDrag drag{h, v, h + kFolderMoveH, v + kFolderMoveV, 10};
  if (pressed != nullptr) pressed->folderTitle = drag;
  QueueLeftDrag(drag.h, drag.v, drag.toH, drag.toV, drag.moves);
}
void NewLayoutFromMenu() { QueueMenuCommand(kNewLayout); }
void TypeWord() {
  // One key per character up to the closing zero; the plain cast is enough because the word is
  // ASCII.
  for (const char* c = kLayoutProgramWord; *c != 0; ++c) {
    QueueTypedKey(static_cast<char32_t>(*c));
  }
}

void ClickEmptyPlace() {
  const PixelPoint at = InLayout(kEmptyPlaceH, kEmptyPlaceV);
  // An h of zero means there was no layout to click in.
  if (at.h == 0) return;
  if (pressed != nullptr) pressed->emptyPlace = at;
  QueueLeftClick(at.h, at.v);
}

// Needs both ends before it queues anything: the drop point inside the layout and the icon's
// rectangle as shown. The icon is taken by its middle, so one from left 100 to right 132 is
// pressed at h 116.
void DragIconOntoLayout() {
  PixelRect icon;
  const PixelPoint to = InLayout(kDropH, kDropV);
  if (to.h == 0 || !ShownIconRect(DocumentObjectNamed(kDropped), &icon)) return;
  const ScenarioDrag drag{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2, to.h, to.v,
                          10};
  if (pressed != nullptr) pressed->drag = drag;
  QueueLeftDrag(drag.h, drag.v, drag.toH, drag.toV, drag.moves);
}

void LockFromFramePopup() {
  const OpenWindowRecord* layout = LayoutRecord();
  if (layout == nullptr) return;
  const PixelRect box = TitleBarPartsOf(*layout).updateBox;
  // A box without width means the title bar has no update box to press.
  if (box.right <= box.left) return;
  const PixelPoint at{static_cast<int16_t>((box.top + box.bottom) / 2),
                      static_cast<int16_t>((box.left + box.right) / 2)};
  if (pressed != nullptr) pressed->updateBox = at;
  // Scripted before the click is queued, so that the answer is already waiting when the click
  // opens the popup.
  os::Headless().ScriptPopupAnswer({kLockLayoutItem});
  QueueLeftClick(at.h, at.v);
}

// The middle of the layout's window-picture item, in main-window coordinates.
PixelPoint LabelMiddle() {
  const OpenWindowRecord* layout = LayoutRecord();
  PixelPoint at;
  if (layout == nullptr) return at;
  // The layout is read with its own window current, and the port's origin turns view coordinates
  // into main-window ones: an origin v of 40 and an item from 10 to 50 give v 70. The plus sign
  // makes the lambda a plain function pointer, which cannot capture, so the result leaves through
  // the pointer argument. The first window-picture item is taken. If the layout cannot be read or
  // has no such item, the point stays as it was constructed.
  CallInObjectWindow(layout->owner, &at, +[](PixelPoint* out) {
    LayoutState state;
    std::vector<LayoutItem> items;
    if (!ReadCurrentLayout(&state) || !ReadLayoutItems(state, &items)) return;
    const PortGeometry& port = GetPortGeometry();
    for (const LayoutItem& item : items) {
      if (item.kind != kWindowPictureItem) continue;
      const PixelRect rect = ItemViewRect(item, state);
      *out = PixelPoint{static_cast<int16_t>(port.originV + (rect.top + rect.bottom) / 2),
                        static_cast<int16_t>(port.originH + (rect.left + rect.right) / 2)};
      return;
    }
  });
  return at;
}

void ClickLabel() {
  const PixelPoint at = LabelMiddle();
  if (at.h == 0) return;
  if (pressed != nullptr) pressed->label = at;
  QueueLeftClick(at.h, at.v);
}

constexpr LayoutProgramStep kSteps[] = {
    {"layout_program_01_reopened",
     "Korvel started on the variable table run's datafile, the window of data showing height "
     "and weight, the palettes put away"},
    {"layout_program_02_folder_moved",
     "data's window dragged by its title to the right, out of the new layout's place"},
    {"layout_program_03_new_layout",
     "Data > New > Layout: an empty, untitled layout open and active at the top left, its "
     "bars at their start"},
    {"layout_program_04_typed",
     "\"Heights\" typed: an open field 28 below and 12 right of the view's top-left, the "
     "caret after the word"},
    {"layout_program_05_text_item",
     "a click on an empty place of the layout: the word a text item where the field stood, "
     "unselected, with its popup box"},
    {"layout_program_06_dropped",
     "height's icon dragged from data's window onto the layout: a name label in its rounded "
     "frame with its popup box where the icon was let go; data's window active, height's "
     "icon selected"},
    {"layout_program_07_locked",
     "Lock Layout from the layout's frame popup (Make Comments, Lock Layout): the layout "
     "active, no popup boxes, the rounded frame stays"},
    {"layout_program_08_window",
     "a click on the name label in the locked layout: height's window open in front at the "
     "top left"},
};
// Only the lengths are checked here; a swapped pair of entries would still compile and give
// pictures the wrong description.
static_assert(std::size(kSteps) == kLayoutProgramStepCount);
// The order matters: the folder is moved away before the layout opens, the word is typed while the
// new layout is active, the click ends the editing before the icon is dropped, and the lock comes
// before the click on the label.
constexpr ScenarioStep kActs[] = {ReopenedPalettesPutAway, MoveFolder,         NewLayoutFromMenu,
                                  TypeWord,                ClickEmptyPlace,    DragIconOntoLayout,
                                  LockFromFramePopup,      ClickLabel};
static_assert(std::size(kActs) == kLayoutProgramStepCount);

}  // namespace

std::span<const LayoutProgramStep> LayoutProgramSteps() { return kSteps; }

os::Surface RunLayoutProgramScenario(const std::string& datafile, size_t steps,
                                     LayoutProgramPoints* points) {
  // Cleared again after the run, so that no later act writes through a pointer to points that may
  // be gone.
  pressed = points;
  os::Surface taken =
      RunProgramScenario(kLayoutProgramWidth, kLayoutProgramHeight, kActs, steps, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
