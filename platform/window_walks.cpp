/*
 * Goes through the window list by record id and picks out the records in the document layer. The
 * functions that run a caller's routine or predicate first copy the ids they need, then check each
 * window again just before the call, because an earlier call may have closed it. Two checks serve
 * for this: one asks whether the object has a window at all, the other whether the same record
 * still belongs to it. The rect functions at the end stand apart from the walks and look up a
 * single object.
 */
#include "platform/window_walks.h"

#include "platform/pixel_rects.h"
#include "platform/window_manager.h"
#include "platform/window_records.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/name_table.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// The document records from the front, each with its object.
template <typename Visit>
void WalkDocumentRecords(Visit visit) {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  // The step count ends the walk even if the next links formed a ring: steps 0 to
  // kMaxWindowRecords let at most kMaxWindowRecords + 1 records be read.
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) return;
    if (record->layer == kDocumentLayer) visit(at, *record);
    // The link is read after visit returns, through the pointer fetched before it, so visit must
    // not open or close windows. The visitors in this file only compare and copy ids.
    at = record->next;
  }
}

// Asks by object and drops the record id, so an object whose window was closed and opened again
// under another record still passes here, though it fails StillShown.
bool StillOpen(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  return GetObjectWindowRecord(object, &record);
}

// A window of the walk whose record is still the object's: a routine run on an earlier one
// may have closed it, and its record may since serve another window.
struct WalkedWindow {
  WindowRecordId record = kNoWindowRecord;
  CellId object = kNoCell;
};

// If record 5 was gathered for object 70 and now serves object 80, the owners differ and the
// window is skipped.
bool StillShown(const WalkedWindow& window) {
  const OpenWindowRecord* record = WindowRecordOf(window.record);
  return record != nullptr && record->layer == kDocumentLayer && record->owner == window.object;
}

// The accept test runs once, while gathering. A window that gains an enclosing record later in the
// walk is still visited, since StillShown does not repeat that test.
template <typename Accept>
std::vector<WalkedWindow> WalkedWindows(Accept accept) {
  std::vector<WalkedWindow> windows;
  WalkDocumentRecords([&](WindowRecordId at, const OpenWindowRecord& record) {
    if (accept(at, record)) windows.push_back({at, record.owner});
  });
  return windows;
}

}  // namespace

std::vector<CellId> DocumentWindowObjects() {
  std::vector<CellId> objects;
  WalkDocumentRecords([&objects](WindowRecordId, const OpenWindowRecord& record) {
    objects.push_back(record.owner);
  });
  return objects;
}

std::vector<CellId> PlainWindowObjects() {
  std::vector<CellId> objects;
  const WindowRecordId desktop = GetWindowManagerState().desktopRecord;
  WalkDocumentRecords([&objects, desktop](WindowRecordId at, const OpenWindowRecord& record) {
    if (at != desktop && record.enclosing == kNoWindowRecord) objects.push_back(record.owner);
  });
  return objects;
}

// Leaves out untouched when no object is accepted. The predicate runs on a gathered list, so it
// may itself close windows.
bool FindWindowObject(WindowObjectPredicate predicate, CellId* out) {
  for (CellId object : DocumentWindowObjects()) {
    if (StillOpen(object) && predicate(object)) {
      *out = object;
      return true;
    }
  }
  return false;
}

void ForEachWindowObject(WindowObjectRoutine routine) {
  const auto windows = WalkedWindows([](WindowRecordId, const OpenWindowRecord&) { return true; });
  for (const WalkedWindow& window : windows) {
    if (StillShown(window)) routine(window.object);
  }
}

void ForEachPlainWindow(WindowObjectRoutine routine) {
  const WindowRecordId desktop = GetWindowManagerState().desktopRecord;
  const auto windows = WalkedWindows([desktop](WindowRecordId at, const OpenWindowRecord& record) {
    return at != desktop && record.enclosing == kNoWindowRecord;
  });
  for (const WalkedWindow& window : windows) {
    if (StillShown(window)) routine(window.object);
  }
}

void ForEachWindowInContainer(CellId object, WindowObjectRoutine routine) {
  int32_t corkboard = kNoCell;
  // A parent property that holds no object cell is treated like a missing one, and the plain
  // windows are walked instead.
  if (!IsObjectCell(object) || !GetProperty(object, kWindowParentKey, &corkboard) ||
      !IsObjectCell(corkboard)) {
    ForEachPlainWindow(routine);
    return;
  }
  // Members come in the order of the property's ids, not front to back, and those without a window
  // are passed over.
  for (int32_t member : IdsInProperty(corkboard, kCorkboardMembersKey)) {
    if (StillOpen(member)) routine(member);
  }
}

// Enclosed windows take no number: with A, B enclosed and C in the list, n = 2 gives C. The
// desktop is not skipped as it is in PlainWindowObjects. An n below 1 or past the last window
// returns false and leaves out untouched.
bool NthWindowObject(int32_t n, CellId* out) {
  int32_t count = 0;
  bool found = false;
  WalkDocumentRecords([&](WindowRecordId, const OpenWindowRecord& record) {
    // A visitor cannot stop the walk, so once the window is found the remaining visits return at
    // once.
    if (found || record.enclosing != kNoWindowRecord) return;
    if (++count == n) {
      *out = record.owner;
      found = true;
    }
  });
  return found;
}

bool IsNotInCorkboard(CellId object) { return !HasProperty(object, kWindowParentKey); }

// The caller owns the block after true, even when no object matched and it holds no ids. After
// false, out is kNoBlock. The context is used only during the call, so it may live on the caller's
// stack.
bool detail::CollectWindowObjectsCall(void* context, CollectPredicateCall predicate,
                                      BlockId* out) {
  *out = kNoBlock;
  BlockId block = kNoBlock;
  if (!NewCellIdBlock(0, &block)) return false;
  std::vector<CellId> objects;
  WalkDocumentRecords([&objects](WindowRecordId, const OpenWindowRecord& record) {
    if (record.enclosing == kNoWindowRecord) objects.push_back(record.owner);
  });
  for (CellId object : objects) {
    if (!StillOpen(object) || !predicate(context, object)) continue;
    if (!AppendIdToBlock(block, object)) {
      // The partly filled block has not been handed out yet, so it must be freed here or it would
      // leak.
      FreeBlock(block);
      return false;
    }
  }
  *out = block;
  return true;
}

void GetOpenOrSavedWindowRect(CellId object, PixelRect* out) {
  WindowRecordId record = kNoWindowRecord;
  if (GetObjectWindowRecord(object, &record)) {
    *out = WindowRecordOf(record)->rect;
    return;
  }
  int32_t nameRecord = -1;
  PixelRect saved;
  // An object without a name record and a name record without a saved rect both fall through to
  // the new-window rect.
  if (GetNameRecordIndex(object, &nameRecord) && GetObjectWindowRect(nameRecord, &saved)) {
    if (RectIsEmpty(saved)) {
      *out = saved;
      return;
    }
    const PixelPoint offset = DesktopOffset();
    *out = ShiftedRect(saved, offset.h, offset.v);
    return;
  }
  GetNewPlotWindowRect(out);
}

// A rect with top 40, left 60, bottom 240, right 360 becomes 0, 0, 200, 300, so bottom and right
// give the height and width.
void GetWindowLocalRect(CellId object, PixelRect* out) {
  PixelRect rect;
  GetOpenOrSavedWindowRect(object, &rect);
  *out = ShiftedRect(rect, -int32_t{rect.left}, -int32_t{rect.top});
}

}  // namespace korvel
