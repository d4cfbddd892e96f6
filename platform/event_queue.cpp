#include "platform/event_queue.h"

#include <cstring>

#include "foundation/task_levels.h"
#include "store/object_accessors.h"

namespace korvel {

namespace {

constexpr TaskLevel kQueuedEventsLevel = 10;
constexpr TaskLevel kPendingUpdatesLevel = 11;

EventQueueState state;

}  // namespace

const EventQueueState& GetEventQueueState() { return state; }
void ResetEventQueueState() { state = EventQueueState{}; }

bool InitEventQueue() { return AllocEmptyMemHandle(&state.eventRecords); }

bool PendingUpdatesWaiting() { return state.pendingUpdateEnd > state.firstPendingUpdate; }

bool AppendPendingUpdate(CellId object) {
  if (state.pendingUpdates == kNoMemHandle && !AllocEmptyMemHandle(&state.pendingUpdates)) {
    return false;
  }
  if (state.pendingUpdateEnd + 1 > state.pendingUpdateCapacity) {
    const auto bytes = static_cast<int32_t>((state.pendingUpdateEnd + 1) * sizeof(int32_t));
    if (!ResizeMemHandle(state.pendingUpdates, bytes)) return false;
    state.pendingUpdateCapacity = state.pendingUpdateEnd + 1;
  }
  std::memcpy(MemHandleBytes(state.pendingUpdates).data() + state.pendingUpdateEnd * sizeof(int32_t),
              &object, sizeof(int32_t));
  ++state.pendingUpdateEnd;
  PostTask(kPendingUpdatesLevel);
  return true;
}

void QueueObjectUpdate(CellId object) {
  // FIXME: an object of a slide show makes that slide show current first, which comes with
  // the slide show.
  AppendPendingUpdate(object);
}

void QueueBoundObjectUpdate(CellId object) { QueueObjectUpdate(BoundObjectOrSelf(object)); }

std::vector<CellId> PendingUpdateObjects() {
  std::vector<CellId> objects;
  for (uint32_t i = state.firstPendingUpdate; i < state.pendingUpdateEnd; ++i) {
    CellId object = kNoCell;
    std::memcpy(&object, MemHandleBytes(state.pendingUpdates).data() + i * sizeof(int32_t),
                sizeof(int32_t));
    objects.push_back(object);
  }
  return objects;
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
  if (!PendingUpdatesWaiting()) ClearTask(kPendingUpdatesLevel);
}

}  // namespace korvel
