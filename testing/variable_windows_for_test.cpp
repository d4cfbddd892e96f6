/*
 * Sets up a headless program with a new document and drives variable windows in it for tests.
 * OpenAt makes a window current, and the presses, drags and row readings that follow all work on
 * that current window. Points are given in the window's local coordinates and shifted by its
 * content rect into main-window ones. A press runs the content click directly and returns when
 * that is done, so a drag's later events must be queued beforehand. Selections are read from the
 * relation's case states, drawn results from the headless surface.
 */
#include "testing/variable_windows_for_test.h"

#include <optional>
#include <string>

#include "desktop/variable_relations.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "foundation/error_state.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/update_passes.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_operations.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/block_views.h"
#include "store/case_state_blocks.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/test_support.h"
#include "testing/update_passes_for_test.h"

namespace korvel {

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// With a clock step of 0 in SetUp this keeps timing the same from run to run.
constexpr uint32_t kStartMs = 16000;

// Starts from a left-button event and converts it for the right button. A right press passes false
// for the left button's state, so only rightDown is set.
os::Event MouseEvent(os::EventKind kind, int32_t h, int32_t v, bool down, bool shift,
                     bool right) {
  os::Event event = os::LeftButtonEvent(kind, h, v, down && !right);
  if (right) {
    event.button = os::MouseButton::Right;
    event.rightDown = down;
  }
  event.shiftDown = shift;
  return event;
}

}  // namespace

// The order counts: modules are reset first, then the scratch file, main window, window manager
// and palette are there before the document is made. A failed ASSERT ends the setup at that step.
void VariableWindowTest::SetUp() {
  ResetAllModulesForTest();
  os::Headless().SetScreenSize(kScreenWidth, kScreenHeight);
  ASSERT_TRUE(CreateScratchFile());
  CreateMainWindow();
  ASSERT_TRUE(InitWindowManager());
  ASSERT_TRUE(CreateInterfacePalette());
  ASSERT_TRUE(NewDocument());
  os::Headless().SetClockStep(0);
  os::Headless().SetClock(kStartMs);
  ASSERT_FALSE(ErrorPending());
}

// Closes the document while its scratch file is still open, then clears errors so that none
// carries over into the next test.
void VariableWindowTest::TearDown() {
  CloseDocument();
  ClearError();
  CloseScratchFile();
  ResetAllModulesForTest();
}

CellId VariableWindowTest::NewRelation(int32_t cases) { return RelationObjectForTest(cases); }

// Joins the items into one run of characters with their end offsets. Twelve cases give
// "01234567891011" with ends 1 to 10, then 12 and 14. Each member is made with the name "v".
CellId VariableWindowTest::NewMember(CellId relationObject, int32_t cases) {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  for (int32_t i = 0; i < cases; ++i) {
    const std::string item = std::to_string(i);
    characters.insert(characters.end(), item.begin(), item.end());
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector text;
  EXPECT_TRUE(NewTextVectorFromParts(characters, ends, &text));
  CellId variable = kNoCell;
  EXPECT_TRUE(MakeVariableFromText(relationObject, text, fixtures::Counted("v"), &variable));
  return variable;
}

// The update passes may leave another port entered, so the variable's port is entered last. A
// failed ASSERT leaves only this method: the calling test goes on, with current_ unchanged.
void VariableWindowTest::OpenAt(CellId variable, const PixelRect& content) {
  OpenOrSelectObjectWindow(variable, true);
  ASSERT_TRUE(ObjectHasWindow(variable));
  SetObjectWindowContentRect(variable, content);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(variable);
  current_ = variable;
}

// Gives an empty rect when the variable has no window record.
PixelRect VariableWindowTest::ContentOf(CellId variable) const {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(variable, &record) || WindowRecordOf(record) == nullptr) return {};
  return WindowRecordOf(record)->rect;
}

// Arguments are h then v, the reverse of PixelPoint's order. With the content at top 40, left 20,
// Press(30, 10) posts the event at h 50, v 50.
void VariableWindowTest::Press(int32_t h, int32_t v, bool shift, bool right) {
  const PixelRect content = ContentOf(GetCurrentWindow());
  os::PostEvent(MouseEvent(os::EventKind::MouseDown, content.left + h, content.top + v, true,
                           shift, right));
  std::optional<os::Event> taken;
  // Events queued ahead of the press are taken and dropped; the loop also ends when the queue runs
  // dry.
  do {
    taken = os::TakeEvent();
  } while (taken && taken->kind != os::EventKind::MouseDown);
  if (taken) RecordMouseState(*taken);
  // The modifiers, local point and click phase are set before the click is dispatched, because the
  // click code has only this shared state to go by: the call passes it nothing.
  SnapshotEventModifiers();
  SetLocalMousePoint(PixelPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
  SetClickPhase(kMouseDownPhase);
  ClickCurrentWindowContent();
}

// The first point is the press, the others are moves, and the last is used again for the release.
// Three points make a press, two moves and a release; a single point makes a press and release in
// place.
void VariableWindowTest::DragThrough(const std::vector<PixelPoint>& points, bool right) {
  if (points.empty()) return;
  const PixelRect content = ContentOf(GetCurrentWindow());
  // The hand moves while the drag watches: one event at each of its waits.
  for (size_t i = 1; i < points.size(); ++i) {
    os::Headless().QueueHandEvent(MouseEvent(os::EventKind::MouseMove, content.left + points[i].h,
                                             content.top + points[i].v, true, false, right));
  }
  const PixelPoint last = points.back();
  os::Headless().QueueHandEvent(MouseEvent(os::EventKind::MouseUp, content.left + last.h,
                                           content.top + last.v, false, false, right));
  // Comes last because Press returns only after the click has been handled; moves queued after it
  // would arrive too late for the drag.
  Press(points.front().h, points.front().v, false, right);
}

// A failure to get the relation, its states or the lock gives an empty list, just as no selection
// does.
std::vector<int32_t> VariableWindowTest::SelectedCases(CellId relationObject) {
  std::vector<int32_t> selected;
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!GetCachedRelation(relationObject, relation.out()) ||
      !GetRelationCaseStates(relation.id(), &count, &states)) {
    return selected;
  }
  LockedBlock locked(states, LockedBlock::Access::Read);
  if (!locked.ok()) return selected;
  const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
  // Bounded by both the case count and the block's size, so a block shorter than the count is not
  // read past its end.
  for (int32_t i = 0; i < count && static_cast<size_t>(i) < words.size(); ++i) {
    if ((words[static_cast<size_t>(i)] & kCaseSelectedBit) != 0) selected.push_back(i);
  }
  return selected;
}

// Row by row from the top, with right and bottom excluded: a rect 3 wide and 2 high gives 6
// pixels. Compare results of equally shaped rects only, as the shape is not kept.
std::vector<uint32_t> VariableWindowTest::PixelsOf(const PixelRect& rect) {
  const os::Surface& surface = os::Headless().ClientSurface();
  std::vector<uint32_t> pixels;
  for (int32_t v = rect.top; v < rect.bottom; ++v) {
    for (int32_t h = rect.left; h < rect.right; ++h) pixels.push_back(os::SurfacePixel(surface, h, v));
  }
  return pixels;
}

// The record's rows are local to the content, so both corners are shifted by the content's origin.
PixelRect VariableWindowTest::RowsInMainWindow() const {
  const PixelRect content = ContentOf(GetCurrentWindow());
  const PixelRect rows = CurrentVariableRecord().rows;
  return PixelRect{static_cast<int16_t>(content.top + rows.top),
                   static_cast<int16_t>(content.left + rows.left),
                   static_cast<int16_t>(content.top + rows.bottom),
                   static_cast<int16_t>(content.left + rows.right)};
}

// Redraws the window, so take PixelsOf(RowsInMainWindow()) before calling this to compare with
// what was on screen. The window's port is entered again after the passes because RowsInMainWindow
// reads the current window.
std::vector<uint32_t> VariableWindowTest::FreshRows() {
  const CellId window = GetCurrentWindow();
  InvalidateCurrentWindowContent();
  EXPECT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(window);
  return PixelsOf(RowsInMainWindow());
}

}  // namespace korvel
