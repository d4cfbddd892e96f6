#pragma once
// The event-record queue (task level 10) and the pending-update list (task level 11): the
// objects whose windows are to be opened or refreshed, in the order they were queued. Nothing
// posts event records yet; the error clean-up and the module reset already empty them.

#include <cstdint>
#include <span>

#include "foundation/handles.h"
#include "store/cell_space.h"

namespace korvel {

struct EventQueueState {
  uint32_t queuedRecords = 0;
  MemHandle eventRecords = kNoMemHandle;
  // The pending-update list: 32-bit object ids, the first unhandled entry, the end and the
  // capacity in entries. It grows by one entry at a time and never shrinks.
  MemHandle pendingUpdates = kNoMemHandle;
  uint32_t firstPendingUpdate = 0;
  uint32_t pendingUpdateEnd = 0;
  uint32_t pendingUpdateCapacity = 0;
};

const EventQueueState& GetEventQueueState();
void ResetEventQueueState();
// Start-up: the event records and the pending updates as empty handles; false when they
// cannot be made.
bool InitEventQueue();

// Appends the object and posts level 11; false, nothing stored, when the list cannot grow.
bool AppendPendingUpdate(CellId object);
// AppendPendingUpdate. An object that belongs to a slide show makes that slide show current
// first, when slide shows exist.
void QueueObjectUpdate(CellId object);
// QueueObjectUpdate of the object bound in -33, else of the object itself.
void QueueBoundObjectUpdate(CellId object);
bool PendingUpdatesWaiting();
// The unhandled entries, oldest first; valid until the list changes.
std::span<const int32_t> PendingUpdateIds();
bool IsPendingUpdate(CellId object);
void ClearPendingUpdates();
void DropAllQueuedEvents();
void RunQueuedEvents();
// Task level 11: takes the entries in order. Opening or refreshing each object's window is
// the window manager's, which does not exist yet: until it does, an entry is only taken.
void RunPendingUpdates();

}  // namespace korvel
