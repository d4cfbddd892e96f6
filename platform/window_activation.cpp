/*
 * Changes which open window is active and how far forward it lies. Selecting a document window
 * first reorders the corkboard groups around it and then hands activation over, the old active
 * record being deactivated before the new one is set. Drawing follows at once unless a
 * DeferredDrawingScope has set the shared drawingDeferred flag. Losing the main window's focus
 * leaves no record active, and regaining it selects from the front of the list again.
 */
#include "platform/window_activation.h"

#include "platform/event_queue.h"
#include "platform/frame_highlight.h"
#include "platform/message_boxes.h"
#include "platform/update_passes.h"
#include "platform/window_operations.h"
#include "platform/window_ordering.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "store/current_window.h"
#include "store/block_table.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr int32_t kLockedFlagBit = 0;
constexpr int kInternalErrorList = 17;
constexpr int kInternalErrorItem = 6;

WindowManagerState& State() { return MutableWindowManagerState(); }

bool IsDocumentRecord(const OpenWindowRecord* record) {
  return record != nullptr && record->layer == kDocumentLayer;
}

// The object's entry moves to the end of the corkboard's member list; false when it is no
// member.
bool MoveMemberToEnd(CellId corkboard, CellId object) {
  int32_t block = kNoBlock;
  int32_t index = -1;
  if (!GetProperty(corkboard, kCorkboardMembersKey, &block) ||
      !FindIdInBlock(block, object, &index)) {
    return false;
  }
  return MoveIdToEnd(block, index);
}

}  // namespace

// The earlier value is kept and put back by the destructor, so an inner scope that ends does not
// switch drawing on for an outer one.
DeferredDrawingScope::DeferredDrawingScope() : saved_(State().drawingDeferred) {
  State().drawingDeferred = true;
}

DeferredDrawingScope::~DeferredDrawingScope() { State().drawingDeferred = saved_; }

void ActivateRecord(WindowRecordId record) {
  if (record == ActiveWindowRecord()) return;
  DeactivateActive();
  // Checked only after the deactivation, so passing kNoWindowRecord still leaves no window active.
  if (!IsLiveWindowRecord(record)) return;
  SetActiveRecord(record);
  SetHighlightChain(record, 1);
  EnterRecord(record);
  ActivateWindowContent();
}

void DeactivateActive() {
  const WindowRecordId active = ActiveWindowRecord();
  if (active == kNoWindowRecord) return;
  // EnterRecord changes the current window, so the caller's pair is saved first and restored last.
  const SavedWindowPair saved = CurrentWindowPair();
  EnterRecord(active);
  if (active != GetWindowManagerState().desktopRecord) SetHighlightChain(active, 0);
  SetPortToRecord(active);
  DeactivateWindowContent();
  LeaveWindowPort();
  // Cleared only after the content has run its deactivation, which therefore still finds this
  // record active.
  SetActiveRecord(kNoWindowRecord);
  RestoreWindowState(saved);
}

void BringGroupForward(WindowRecordId record) {
  const WindowManagerState& state = GetWindowManagerState();
  if (!IsLiveWindowRecord(record) || record == state.desktopRecord) return;
  WindowRecordId at = record;
  // The step limit, one more than the pool's size, ends the climb even if the enclosing links form
  // a loop.
  for (size_t steps = 0; steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* inner = WindowRecordOf(at);
    const WindowRecordId enclosing = inner != nullptr ? inner->enclosing : kNoWindowRecord;
    const OpenWindowRecord* corkboard = WindowRecordOf(enclosing);
    if (corkboard == nullptr) break;
    // A locked corkboard keeps its members' order, but the climb goes on, so the group as a whole
    // still comes forward.
    if (!TestObjectFlagOf(corkboard->owner, kLockedFlagBit) &&
        MoveMemberToEnd(corkboard->owner, inner->owner)) {
      MoveRecordBehind(at, PredecessorOfRecord(enclosing));
    }
    at = enclosing;
  }
  // Here at is the outermost record reached, which is the record itself when no corkboard encloses
  // it.
  MoveRecordBehind(at, BackmostPaletteRecord());
}

void BringForwardAndActivate(WindowRecordId record, bool activate) {
  BringGroupForward(record);
  if (!activate) return;
  ActivateRecord(record);
  if (!GetWindowManagerState().drawingDeferred) {
    RedrawFramePass();
    UpdateCurrentWindowNow();
  }
  EnterActiveWindow();
}

void SelectWindowRecord(WindowRecordId record) {
  const OpenWindowRecord* selected = WindowRecordOf(record);
  if (selected == nullptr || record == ActiveWindowRecord()) return;
  if (selected->layer == kDocumentLayer) {
    BringForwardAndActivate(record, true);
  } else if (selected->layer == kPaletteLayer) {
    MoveRecordInList(PredecessorOfRecord(record), kNoWindowRecord, record);
  }
}

void SelectObjectWindow(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (GetObjectWindowRecord(object, &record)) SelectWindowRecord(record);
}

bool SelectOrQueueObjectWindow(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) {
    QueueObjectUpdate(object);
    return true;
  }
  // Success is judged by the current record, not the active one; a window that is current already
  // needs no selection.
  if (record == CurrentWindowRecord()) return true;
  SelectWindowRecord(record);
  if (CurrentWindowRecord() == record) return true;
  ShowListedMessage(kInternalErrorList, kInternalErrorItem);
  return false;
}

void SelectFrontDocument() {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  for (size_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) return;
    // Goes by the enclosing record, while SelectFrontIfNoneActive asks for the parent property on
    // the owner.
    if (IsDocumentRecord(record) && record->enclosing == kNoWindowRecord) {
      SelectWindowRecord(at);
      return;
    }
    at = record->next;
  }
}

void SelectFrontIfNoneActive() {
  if (ActiveWindowRecord() != kNoWindowRecord) return;
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  for (size_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) return;
    if (IsDocumentRecord(record) && !HasProperty(record->owner, kWindowParentKey)) {
      SelectWindowRecord(at);
      return;
    }
    at = record->next;
  }
}

void MainWindowActivationChanged(bool active) {
  if (active) {
    SelectFrontDocument();
  } else {
    DeactivateActive();
  }
}

}  // namespace korvel
