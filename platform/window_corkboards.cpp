/*
 * Keeps two views of which corkboard holds a window in step. The lasting one is a pair of
 * properties, the corkboard's member list and the member's parent; the other is the enclosing link
 * of each open record, which is derived from the parent property. The properties therefore have to
 * change first and the links be refreshed afterwards. Moving a window in or out wraps these two
 * steps with the changes to the window order, the highlight and the title bar's boxes.
 */
#include "platform/window_corkboards.h"

#include "platform/corkboard_chain.h"
#include "platform/event_queue.h"
#include "platform/frame_highlight.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_ordering.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// Gives the record itself when nothing encloses it. The bound on the steps ends the walk even if
// the links form a loop.
WindowRecordId OutermostEnclosing(WindowRecordId record) {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = record;
  for (size_t steps = 0; steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* inner = WindowRecordOf(at);
    if (inner == nullptr || inner->enclosing == kNoWindowRecord) break;
    at = inner->enclosing;
  }
  return at;
}

// Does nothing when no window is active.
void RefreshActiveHighlight(uint8_t value) {
  const WindowRecordId active = ActiveWindowRecord();
  if (active != kNoWindowRecord) SetHighlightChain(active, value);
}

}  // namespace

bool AddToCorkboard(CellId object, CellId corkboard) {
  if (!IsObjectCell(object) || !IsObjectCell(corkboard)) return false;
  // Holding a corkboard that holds the object would close a loop.
  if (CorkboardIsOwnedBy(corkboard, object)) return false;
  // When the list entry fails, the object's own property has not been touched.
  if (!AddIdToProperty(corkboard, kCorkboardMembersKey, object)) return false;
  return HasProperty(object, kWindowParentKey) ? SetProperty(object, kWindowParentKey, corkboard)
                                               : AddProperty(object, kWindowParentKey, corkboard);
}

bool RemoveFromCorkboard(CellId object) {
  int32_t corkboard = kNoCell;
  if (!IsObjectCell(object) || !GetProperty(object, kWindowParentKey, &corkboard)) return false;
  // The stored parent may no longer be an object; then only the member's property is removed.
  if (IsObjectCell(corkboard)) RemoveIdFromProperty(corkboard, kCorkboardMembersKey, object);
  RemoveProperty(object, kWindowParentKey);
  return true;
}

void RefreshEnclosingRecord(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return;
  WindowRecordId board = kNoWindowRecord;
  int32_t corkboard = kNoCell;
  // The condition also fills in the board's record. It is dropped when it is the record itself or
  // lies inside it: if A already lies in B, B is not linked to A, so walks outwards still end.
  if (GetProperty(object, kWindowParentKey, &corkboard) && IsObjectCell(corkboard) &&
      GetObjectWindowRecord(corkboard, &board) &&
      (board == record || RecordLiesInside(board, record))) {
    board = kNoWindowRecord;
  }
  // Written even when there is no board, which clears a link left from an earlier corkboard.
  if (OpenWindowRecord* open = MutableWindowRecordOf(record)) open->enclosing = board;
}

void RefreshEnclosingRecords() {
  for (CellId object : DocumentWindowObjects()) RefreshEnclosingRecord(object);
}

void MoveWindowIntoCorkboard(CellId object, CellId corkboard) {
  WindowRecordId record = kNoWindowRecord;
  WindowRecordId board = kNoWindowRecord;
  const bool open = GetObjectWindowRecord(object, &record);
  const bool boardOpen = GetObjectWindowRecord(corkboard, &board);
  if (open && boardOpen) {
    SetHighlightChain(record, 0);
    SetHighlightChain(board, 0);
    // The window goes right behind the palettes and the corkboard right behind the window, so the
    // member lies in front of its board.
    MoveRecordBehind(record, BackmostPaletteRecord());
    MoveRecordBehind(board, record);
    // Has to come before the refresh, which reads the new parent property.
    AddToCorkboard(object, corkboard);
    RefreshEnclosingRecords();
    RefreshActiveHighlight(1);
    SetWindowNoBoxes(object, 1);
    return;
  }
  if (open) {
    // The corkboard is not open here, so the window is closed first and the object joins
    // afterwards.
    CloseObjectWindow(object);
    AddToCorkboard(object, corkboard);
    return;
  }
  AddToCorkboard(object, corkboard);
  // Neither window is open at this point unless it is the corkboard's; the object is queued if its
  // board is open or is itself waiting for an update.
  if (boardOpen || IsPendingUpdate(corkboard)) QueueObjectUpdate(object);
}

void MoveWindowIntoCorkboardAndFit(CellId object, CellId corkboard) {
  MoveWindowIntoCorkboard(object, corkboard);
  KeepInsideCorkboard(object, corkboard);
}

bool TakeWindowOutOfCorkboard(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  // Without an open window only the properties change, and the result is true even if the object
  // was in no corkboard.
  if (!GetObjectWindowRecord(object, &record)) {
    RemoveFromCorkboard(object);
    return true;
  }
  // Must be read before the refresh clears the link; afterwards the record would be its own
  // outermost and would not be moved.
  const WindowRecordId outermost = OutermostEnclosing(record);
  RefreshActiveHighlight(0);
  RemoveFromCorkboard(object);
  RefreshEnclosingRecords();
  // The window takes its new place relative to the corkboard it came from; one that had no
  // enclosing record keeps its position.
  if (outermost != record) MoveRecordBehind(record, PredecessorOfRecord(outermost));
  SetWindowNoBoxes(object, 0);
  RefreshActiveHighlight(1);
  return true;
}

}  // namespace korvel
