/*
 * Closes document windows by kind or by icon selection, realigns variable windows and queues
 * updates for a block of objects. The group close commands pass CloseWindowsWhere a predicate, and
 * those for kinds all ask CloseAllClosesKind, so the kinds of each command are set in one place.
 * Alignment copies the list of open windows before it moves any.
 */
#include "desktop/window_commands.h"

#include <vector>

#include "foundation/pixel_geometry.h"
#include "platform/event_queue.h"
#include "platform/pixel_rects.h"
#include "platform/shell_state.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/object_kinds.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableWindowKind = 25;
constexpr int32_t kCloseAllDisplays = 1313;
constexpr int32_t kCloseAllVariables = 1314;
constexpr int32_t kCloseAllIconWindows = 1315;
constexpr int32_t kCloseAllWindows = 1316;

bool IsDisplayKind(uint16_t kind) {
  switch (kind) {
    case 18: case 19: case 20: case 22: case 23: case 24: case 26: case 27: case 29: case 31:
      return true;
    default:
      return false;
  }
}

bool ClosesDisplay(CellId object) {
  return CloseAllClosesKind(kCloseAllDisplays, WindowKindOfObject(object));
}
bool ClosesVariable(CellId object) {
  return CloseAllClosesKind(kCloseAllVariables, WindowKindOfObject(object));
}
bool ClosesIconWindow(CellId object) {
  return CloseAllClosesKind(kCloseAllIconWindows, WindowKindOfObject(object));
}

// The window walk calls a plain function with no context argument, so the ids are gathered here.
std::vector<CellId> openWindows;
void NoteOpenWindow(CellId object) { openWindows.push_back(object); }

// The open document windows, front to back, as they are now.
std::vector<CellId> OpenWindowsFrontToBack() {
  openWindows.clear();
  WindowManager().forEachWindowObject(NoteOpenWindow);
  std::vector<CellId> windows = std::move(openWindows);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  openWindows.clear();
  return windows;
}

}  // namespace

bool CloseAllClosesKind(int32_t command, uint16_t kind) {
  switch (command) {
    case kCloseAllDisplays: return IsDisplayKind(kind);
    case kCloseAllVariables: return kind == 15 || kind == kVariableWindowKind;
    case kCloseAllIconWindows: return kind == 11;
    case kCloseAllWindows: return true;
    default: return false;
  }
}

void CloseCommand() {
  if (!GetEventModifiers().xModifier) {
    CloseRecordWindows(ActiveWindowRecord());
    return;
  }
  CloseWindowsWhere(IsIconSelected);
}

void CloseAllDisplays() { CloseWindowsWhere(ClosesDisplay); }
void CloseAllVariables() { CloseWindowsWhere(ClosesVariable); }
void CloseAllIconWindows() { CloseWindowsWhere(ClosesIconWindow); }

// The limits are inclusive: 75 gives 40, 76 and 150 give 111, 151 gives 201. Each row maps to
// itself, so aligning twice moves nothing more.
int32_t AlignedEditingTop(int32_t top) {
  if (top <= 75) return 40;
  if (top <= 150) return 111;
  return 201;
}

void AlignEditingWindows() {
  for (const CellId window : OpenWindowsFrontToBack()) {
    if (!IsObjectCell(window) || WindowKindOfObject(window) != kVariableWindowKind) continue;
    PixelRect rect;
    GetOpenOrSavedWindowRect(window, &rect);
    const int32_t top = AlignedEditingTop(rect.top);
    // A window already on its row is not moved.
    if (top != rect.top) MoveObjectWindowTo(window, PixelPoint{PinToShort(top), rect.left});
  }
}

void QueueUpdateOfEach(BlockId objects) {
  const int32_t count = BlockLongCount(objects);
  for (int32_t i = 0; i < count; ++i) {
    int32_t object = kNoCell;
    // Entries that cannot be read or are not objects are skipped, and the rest are still queued.
    if (ReadBlockLong(objects, i, &object) && IsObjectCell(object)) {
      QueueBoundObjectUpdate(object);
    }
  }
}

}  // namespace korvel
