#pragma once
// The event-record queue (task level 10): small records asking for work to be done later,
// outside the code that noticed the need, handled last in first out; and the pending-update
// list (task level 11): the objects whose windows are to be opened or refreshed, in the order
// they were queued.

#include <cstdint>
#include <span>

#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"
#include "foundation/handles.h"
#include "store/cell_space.h"

namespace korvel {

// A record's kind, and what its value holds.
enum class QueuedEventKind : int16_t {
  Locate = 0,      // an object whose icon is to be revealed
  MoveWindow = 2,  // a 12-byte handle: the object id and the PixelRect its window takes
  Model = 3,       // nothing: a step of the linear-model windows
  Socket = 4,      // a socket to refresh
};

// One record, a 12-byte handle of its own: made once, recycled through the free list and
// never released. Next is the next record's handle in the queue or in the free list.
struct QueuedEvent {
  MemHandle next = kNoMemHandle;
  int16_t kind = 0;
  int32_t value = 0;
};
inline constexpr int32_t kQueuedEventBytes = 12;

struct EventQueueState {
  MemHandle queueHead = kNoMemHandle;  // the record pushed last
  MemHandle freeList = kNoMemHandle;
  // The pending-update list: 32-bit object ids, the first unhandled entry, the end and the
  // capacity in entries. It grows by a quarter (at least one entry) and never shrinks.
  MemHandle pendingUpdates = kNoMemHandle;
  uint32_t firstPendingUpdate = 0;
  uint32_t pendingUpdateEnd = 0;
  uint32_t pendingUpdateCapacity = 0;
};

const EventQueueState& GetEventQueueState();
void ResetEventQueueState();
// Start-up: the pending updates as an empty handle; false when it cannot be made.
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

// The handlers of kinds 0, 3 and 4, which drop their record (DropQueuedEvent) when done and
// leave it at the head when they cannot finish yet. Unfilled, the record is dropped.
struct QueuedEventRows {
  Upcall<void()> locateRequest;
  Upcall<void()> modelEvent;
  Upcall<void()> socketEvent;
};
QueuedEventRows& QueuedEventRoutines();

// The first record of the free list, else a new one; false when memory is exhausted.
bool TakeEventRecord(MemHandle* out);
// The record becomes the head of the queue; level 10 is posted.
void PushEventRecord(MemHandle record);
QueuedEvent ReadEventRecord(MemHandle record);
// Each takes a record and pushes it; false, nothing posted, when none can be had.
bool PostQueuedEvent(CellId object);
// The object and the rect are copied into a new 12-byte handle first, released again when
// no record can be had.
bool PostEventHandle(CellId object, const PixelRect& rect);
bool PostModelEvent();
bool PostSocketEvent(CellId object);
// The head record's value; 0 when the queue is empty.
int32_t HeadEventValue();
// The object and rect of a kind-2 handle; false when the handle is not one.
bool ReadEventHandle(MemHandle handle, CellId* object, PixelRect* rect);
// The head record goes to the free list; a kind-2 record's handle is released first.
void DropQueuedEvent();
void DropAllQueuedEvents();
// Every record naming the object (a kind-0 or kind-4 object, or a kind-2 handle's) is
// dropped: the object has been discarded and its id may be given to the next object.
void DropQueuedEventsOf(CellId object);
// The number of records waiting.
int32_t QueuedEventCount();
// Task level 10: the head record handled by its kind until the queue is empty, polling for
// pre-emption after each; a record its handler leaves at the head is tried again later.
void RunQueuedEvents();
// Task level 11: takes the entries in order and opens each object's window, or refreshes and
// selects it when open, activating it for the last entry while the application is active.
// An entry no longer a live object, or of a slide show not shown, is only taken. Pre-empted,
// it enters the active window again and returns with the level still set.
void RunPendingUpdates();

}  // namespace korvel
