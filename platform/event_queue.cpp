#include "platform/event_queue.h"

#include <algorithm>

#include "foundation/task_levels.h"
#include "platform/shell_state.h"
#include "platform/window_invalidation.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/object_accessors.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr TaskLevel kQueuedEventsLevel = 10;
constexpr TaskLevel kPendingUpdatesLevel = 11;

EventQueueState state;

std::span<int32_t> PendingEntries() {
  std::span<uint8_t> bytes = MemHandleBytes(state.pendingUpdates);
  const size_t end = std::min<size_t>(state.pendingUpdateEnd, bytes.size() / 4);
  return {reinterpret_cast<int32_t*>(bytes.data()), end};
}

// An object of a slide show waits until its slide show is the one shown.
bool OfSlideNotShown(CellId object) {
  int32_t slide = kNoCell;
  if (!GetProperty(object, kSlideKey, &slide) || slide == kNoCell) return false;
  return !IsRoleObject(kCurrentSlideRole, slide);
}

}  // namespace

const EventQueueState& GetEventQueueState() { return state; }
void ResetEventQueueState() { state = EventQueueState{}; }

bool InitEventQueue() {
  return AllocEmptyMemHandle(&state.eventRecords) && AllocEmptyMemHandle(&state.pendingUpdates);
}

bool AppendPendingUpdate(CellId object) {
  constexpr uint64_t kMostEntries = INT32_MAX / 4;
  const uint64_t wanted = uint64_t{state.pendingUpdateEnd} + 1;
  if (wanted > state.pendingUpdateCapacity) {
    // A quarter more at a time, so that queuing many objects copies the array a few times.
    const uint64_t grown =
        std::min(kMostEntries, std::max(wanted, uint64_t{state.pendingUpdateCapacity} * 5 / 4));
    if (wanted > kMostEntries ||
        (state.pendingUpdates == kNoMemHandle && !AllocEmptyMemHandle(&state.pendingUpdates)) ||
        !ResizeMemHandle(state.pendingUpdates, static_cast<int32_t>(grown * 4))) {
      return false;
    }
    state.pendingUpdateCapacity = static_cast<uint32_t>(grown);
  }
  SetMemHandleLong(state.pendingUpdates, static_cast<int32_t>(state.pendingUpdateEnd), object);
  ++state.pendingUpdateEnd;
  RequestZoomAnimation();
  PostTask(kPendingUpdatesLevel);
  return true;
}

void QueueObjectUpdate(CellId object) { AppendPendingUpdate(object); }

void QueueBoundObjectUpdate(CellId object) { QueueObjectUpdate(BoundObjectOrSelf(object)); }

bool PendingUpdatesWaiting() { return state.pendingUpdateEnd > state.firstPendingUpdate; }

std::span<const int32_t> PendingUpdateIds() {
  std::span<int32_t> entries = PendingEntries();
  if (state.firstPendingUpdate >= entries.size()) return {};
  return entries.subspan(state.firstPendingUpdate);
}

bool IsPendingUpdate(CellId object) {
  std::span<const int32_t> ids = PendingUpdateIds();
  return std::find(ids.begin(), ids.end(), object) != ids.end();
}

bool LastPendingUpdate(CellId* out) {
  std::span<const int32_t> ids = PendingUpdateIds();
  if (ids.empty()) return false;
  *out = ids.back();
  return true;
}

bool FindPendingUpdate(bool (*predicate)(CellId object), CellId* out) {
  for (int32_t id : PendingUpdateIds()) {
    if (CallWithArgument<bool, CellId>(id, predicate)) {
      *out = id;
      return true;
    }
  }
  return false;
}

void ClearPendingUpdates() {
  state.firstPendingUpdate = 0;
  state.pendingUpdateEnd = 0;
}

void DropAllQueuedEvents() { state.queuedRecords = 0; }

void RunQueuedEvents() {
  if (state.queuedRecords == 0) ClearTask(kQueuedEventsLevel);
}

void RunPendingUpdates() {
  while (PendingUpdatesWaiting()) {
    std::span<const int32_t> ids = PendingUpdateIds();
    if (ids.empty()) {
      ClearPendingUpdates();
      break;
    }
    const CellId object = ids.front();
    ++state.firstPendingUpdate;
    const bool last = state.firstPendingUpdate >= state.pendingUpdateEnd;
    if (last) ClearPendingUpdates();
    // An entry whose object was discarded since it was queued has no window to open.
    if (IsObjectCell(object) && !OfSlideNotShown(object)) {
      OpenOrSelectObjectWindow(object, last && GetShellState().activationApplied);
    }
    if (PollTaskPreemption()) {
      EnterActiveWindow();
      return;
    }
  }
  ClearTask(kPendingUpdatesLevel);
}

}  // namespace korvel
