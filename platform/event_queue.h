#pragma once
// The event-record queue (task level 10) and the pending-update list (task level 11): the
// objects whose windows are to be opened or refreshed. Opening them comes with the window
// manager; the error clean-up and the module reset empty both.

#include <cstdint>

#include <vector>

#include "foundation/handles.h"
#include "store/cell_space.h"

namespace korvel {

struct EventQueueState {
  uint32_t queuedRecords = 0;
  uint32_t firstPendingUpdate = 0;
  uint32_t pendingUpdateEnd = 0;
  MemHandle eventRecords = kNoMemHandle;
  MemHandle pendingUpdates = kNoMemHandle;  // 32-bit object ids, made on first use
  uint32_t pendingUpdateCapacity = 0;
};

const EventQueueState& GetEventQueueState();
void ResetEventQueueState();
// Start-up: the event records as an empty handle; false when it cannot be made.
bool InitEventQueue();

bool PendingUpdatesWaiting();
// Appends the object to the pending-update list and posts level 11; the same object may be
// queued more than once. False, queuing nothing, when the list cannot grow.
bool AppendPendingUpdate(CellId object);
// AppendPendingUpdate of the object, or of the object bound in its -33.
void QueueObjectUpdate(CellId object);
void QueueBoundObjectUpdate(CellId object);
// The unhandled entries, first to last.
std::vector<CellId> PendingUpdateObjects();
void ClearPendingUpdates();
void DropAllQueuedEvents();
void RunQueuedEvents();
void RunPendingUpdates();

}  // namespace korvel
