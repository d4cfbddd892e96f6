#include "platform/event_queue.h"

#include "foundation/task_levels.h"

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
