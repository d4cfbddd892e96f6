#pragma once
// The event-record queue (task level 10) and the pending-update list (task level 11).
// Nothing posts to them yet; the error clean-up and the module reset already empty them.

#include <cstdint>

#include "foundation/handles.h"

namespace korvel {

struct EventQueueState {
  uint32_t queuedRecords = 0;
  uint32_t firstPendingUpdate = 0;
  uint32_t pendingUpdateEnd = 0;
  MemHandle eventRecords = kNoMemHandle;
};

const EventQueueState& GetEventQueueState();
void ResetEventQueueState();
// Start-up: the event records as an empty handle; false when it cannot be made.
bool InitEventQueue();

bool PendingUpdatesWaiting();
void ClearPendingUpdates();
void DropAllQueuedEvents();
void RunQueuedEvents();
void RunPendingUpdates();

}  // namespace korvel
