#include "platform/event_queue.h"

#include <algorithm>

#include "foundation/task_levels.h"
#include "store/object_accessors.h"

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

}  // namespace

const EventQueueState& GetEventQueueState() { return state; }
void ResetEventQueueState() { state = EventQueueState{}; }

bool InitEventQueue() {
  return AllocEmptyMemHandle(&state.eventRecords) && AllocEmptyMemHandle(&state.pendingUpdates);
}

bool AppendPendingUpdate(CellId object) {
  const uint64_t wanted = uint64_t{state.pendingUpdateEnd} + 1;
  if (wanted > state.pendingUpdateCapacity) {
    if (wanted > INT32_MAX / 4 ||
        (state.pendingUpdates == kNoMemHandle && !AllocEmptyMemHandle(&state.pendingUpdates)) ||
        !ResizeMemHandle(state.pendingUpdates, static_cast<int32_t>(wanted * 4))) {
      return false;
    }
    state.pendingUpdateCapacity = static_cast<uint32_t>(wanted);
  }
  SetMemHandleLong(state.pendingUpdates, static_cast<int32_t>(state.pendingUpdateEnd), object);
  ++state.pendingUpdateEnd;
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
    ++state.firstPendingUpdate;
    if (state.firstPendingUpdate >= state.pendingUpdateEnd) ClearPendingUpdates();
    if (PollTaskPreemption()) return;
  }
  ClearTask(kPendingUpdatesLevel);
}

}  // namespace korvel
