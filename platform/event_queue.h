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
  // capacity in entries. It grows by a quarter (at least one entry) and never shrinks.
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

// Appends the object, asks for the opening's zoom animation and posts level 11; false,
// nothing stored, when the list cannot grow. The same object may be queued more than once.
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
// The entry queued last, while unhandled entries wait.
bool LastPendingUpdate(CellId* out);
// The first unhandled entry the predicate accepts.
bool FindPendingUpdate(bool (*predicate)(CellId object), CellId* out);
void ClearPendingUpdates();
void DropAllQueuedEvents();
void RunQueuedEvents();
// Task level 11: takes the entries in order and opens each object's window, or refreshes and
// selects it when open, activating it for the last entry while the application is active.
// An entry no longer a live object, or of a slide show not shown, is only taken. Pre-empted,
// it enters the active window again and returns with the level still set.
void RunPendingUpdates();

}  // namespace korvel
