/*
 * Keeps two kinds of deferred work and runs each from its own task level: a linked stack of small
 * records, and a growing array of object ids. A post takes a record from the free list or
 * allocates one, fills it and makes it the head; RunQueuedEvents hands the head to a handler by
 * kind, and dropping it returns it to the free list. Ids are appended at the end of the array and
 * RunPendingUpdates takes them from the front. Both runners may return early with work left, and
 * clear their task level only once nothing waits.
 */
#include "platform/event_queue.h"
#include "platform/queued_update_slides.h"

#include <algorithm>

#include "foundation/task_levels.h"
#include "platform/kind_placement.h"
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

// A record is in the queue or in the free list, except between TakeEventRecord and
// PushEventRecord, when only the caller holds its handle. Both chains use the same next field and
// end in kNoMemHandle.
EventQueueState state;

// The fallback has to drop the record: one that did nothing would leave it at the head, where
// RunQueuedEvents stops, and the records below would never be reached.
void DropHeadRecord() { DropQueuedEvent(); }

QueuedEventRows rows{Upcall<void()>(DropHeadRecord), Upcall<void()>(DropHeadRecord),
                     Upcall<void()>(DropHeadRecord)};

void WriteEventRecord(MemHandle record, const QueuedEvent& event) {
  SetMemHandleLong(record, 0, static_cast<int32_t>(event.next));
  SetMemHandleLong(record, 1, event.kind);
  SetMemHandleLong(record, 2, event.value);
}

bool PostRecord(QueuedEventKind kind, int32_t value) {
  MemHandle record = kNoMemHandle;
  if (!TakeEventRecord(&record)) return false;
  // A recycled record still carries its free-list link here; PushEventRecord replaces it with the
  // queue's.
  QueuedEvent event = ReadEventRecord(record);
  event.kind = static_cast<int16_t>(kind);
  event.value = value;
  WriteEventRecord(record, event);
  PushEventRecord(record);
  return true;
}

// The record's own handle, released when the record leaves the queue.
void ReleaseRecordValue(const QueuedEvent& event) {
  if (event.kind == static_cast<int16_t>(QueuedEventKind::MoveWindow)) {
    FreeMemHandleIfAny(static_cast<MemHandle>(event.value));
  }
}

// The record after the one given (the head when none) is unlinked onto the free list.
void UnlinkRecordAfter(MemHandle previous, MemHandle record) {
  QueuedEvent event = ReadEventRecord(record);
  ReleaseRecordValue(event);
  if (previous == kNoMemHandle) {
    state.queueHead = event.next;
  } else {
    QueuedEvent before = ReadEventRecord(previous);
    before.next = event.next;
    WriteEventRecord(previous, before);
  }
  // The queue has already been joined around the record, so its link can now be reused for the
  // free list. Kind and value are zeroed too, so the record no longer refers to a handle that was
  // just freed.
  event = QueuedEvent{state.freeList, 0, 0};
  WriteEventRecord(record, event);
  state.freeList = record;
}

bool NamesObject(const QueuedEvent& event, CellId object) {
  switch (static_cast<QueuedEventKind>(event.kind)) {
    case QueuedEventKind::Locate:
    case QueuedEventKind::Socket:
      return event.value == object;
    case QueuedEventKind::MoveWindow: {
      CellId named = kNoCell;
      PixelRect rect;
      return ReadEventHandle(static_cast<MemHandle>(event.value), &named, &rect) &&
             named == object;
    }
    default:
      return false;
  }
}

// Kind 2: the window of a live object takes the rect; the record is dropped either way.
void MoveWindowOfHeadEvent() {
  CellId object = kNoCell;
  PixelRect rect;
  if (ReadEventHandle(static_cast<MemHandle>(HeadEventValue()), &object, &rect) &&
      IsObjectCell(object)) {
    // The record is dropped only after this call, so its handle is still allocated while the
    // window is being moved.
    RunInObjectWindow(object, MoveWindowFromEvent);
  }
  DropQueuedEvent();
}

// The queue must not be empty. A kind outside the enumeration is dropped, so it cannot block the
// head.
void HandleHeadEvent() {
  switch (static_cast<QueuedEventKind>(ReadEventRecord(state.queueHead).kind)) {
    case QueuedEventKind::Locate:
      rows.locateRequest();
      break;
    case QueuedEventKind::MoveWindow:
      MoveWindowOfHeadEvent();
      break;
    case QueuedEventKind::Model:
      rows.modelEvent();
      break;
    case QueuedEventKind::Socket:
      rows.socketEvent();
      break;
    default:
      DropQueuedEvent();
      break;
  }
}

std::span<int32_t> PendingEntries() {
  std::span<uint8_t> bytes = MemHandleBytes(state.pendingUpdates);
  // The end is held to what the handle really contains, so the span never reaches past the
  // allocation.
  const size_t end = std::min<size_t>(state.pendingUpdateEnd, bytes.size() / 4);
  return {reinterpret_cast<int32_t*>(bytes.data()), end};
}

// An object of a slide show waits until its slide show is the one shown.
bool OfSlideNotShown(CellId object) {
  int32_t slide = kNoCell;
  // An object with no slide, or with kNoCell as its slide, is not held back.
  if (!GetProperty(object, kSlideKey, &slide) || slide == kNoCell) return false;
  return !IsRoleObject(kCurrentSlideRole, slide);
}

}  // namespace

const EventQueueState& GetEventQueueState() { return state; }
void ResetEventQueueState() {
  state = EventQueueState{};
  rows.locateRequest.Clear();
  rows.modelEvent.Clear();
  rows.socketEvent.Clear();
}

bool InitEventQueue() { return AllocEmptyMemHandle(&state.pendingUpdates); }

QueuedEventRows& QueuedEventRoutines() { return rows; }

bool TakeEventRecord(MemHandle* out) {
  if (state.freeList != kNoMemHandle) {
    *out = state.freeList;
    state.freeList = ReadEventRecord(*out).next;
    return true;
  }
  return AllocMemHandle(kQueuedEventBytes, out);
}

void PushEventRecord(MemHandle record) {
  QueuedEvent event = ReadEventRecord(record);
  event.next = state.queueHead;
  WriteEventRecord(record, event);
  state.queueHead = record;
  PostTask(kQueuedEventsLevel);
}

QueuedEvent ReadEventRecord(MemHandle record) {
  // A handle too small for a record reads as an empty one, whose missing next ends a walk along
  // the chain.
  if (MemHandleSize(record) < kQueuedEventBytes) return QueuedEvent{};
  return QueuedEvent{static_cast<MemHandle>(GetMemHandleLong(record, 0)),
                     static_cast<int16_t>(GetMemHandleLong(record, 1)),
                     GetMemHandleLong(record, 2)};
}

bool PostQueuedEvent(CellId object) { return PostRecord(QueuedEventKind::Locate, object); }

bool PostEventHandle(CellId object, const PixelRect& rect) {
  MemHandle handle = kNoMemHandle;
  if (!AllocMemHandle(kQueuedEventBytes, &handle)) return false;
  SetMemHandleLong(handle, 0, object);
  // Each half goes through uint16_t so that a negative top cannot spread its sign into left. Top
  // -3 and left 700 become 0xFFFD and 0x02BC, stored as 0x02BCFFFD.
  SetMemHandleLong(handle, 1, static_cast<int32_t>(static_cast<uint16_t>(rect.top) |
                                                   uint32_t{static_cast<uint16_t>(rect.left)} << 16));
  SetMemHandleLong(handle, 2, static_cast<int32_t>(static_cast<uint16_t>(rect.bottom) |
                                                   uint32_t{static_cast<uint16_t>(rect.right)} << 16));
  // Once posted, the record owns the handle and frees it when unlinked; until then it is freed
  // here.
  if (PostRecord(QueuedEventKind::MoveWindow, static_cast<int32_t>(handle))) return true;
  FreeMemHandle(handle);
  return false;
}

bool PostModelEvent() { return PostRecord(QueuedEventKind::Model, 0); }

bool PostSocketEvent(CellId object) { return PostRecord(QueuedEventKind::Socket, object); }

int32_t HeadEventValue() {
  return state.queueHead == kNoMemHandle ? 0 : ReadEventRecord(state.queueHead).value;
}

bool ReadEventHandle(MemHandle handle, CellId* object, PixelRect* rect) {
  if (handle == kNoMemHandle || !IsLiveMemHandle(handle) ||
      MemHandleSize(handle) < kQueuedEventBytes) {
    return false;
  }
  *object = GetMemHandleLong(handle, 0);
  // Read back unsigned, so the shift brings in zeros; the int16_t casts then restore the sign,
  // 0xFFFD becoming -3.
  const auto topLeft = static_cast<uint32_t>(GetMemHandleLong(handle, 1));
  const auto bottomRight = static_cast<uint32_t>(GetMemHandleLong(handle, 2));
  *rect = PixelRect{static_cast<int16_t>(topLeft & 0xFFFF), static_cast<int16_t>(topLeft >> 16),
                    static_cast<int16_t>(bottomRight & 0xFFFF),
                    static_cast<int16_t>(bottomRight >> 16)};
  return true;
}

void DropQueuedEvent() {
  if (state.queueHead != kNoMemHandle) UnlinkRecordAfter(kNoMemHandle, state.queueHead);
}

void DropQueuedEventsOf(CellId object) {
  MemHandle previous = kNoMemHandle;
  MemHandle at = state.queueHead;
  while (at != kNoMemHandle) {
    // The copy is taken before unlinking, which overwrites the record's next with the free list's
    // head. Following the record itself afterwards would lead into the free list.
    const QueuedEvent event = ReadEventRecord(at);
    if (NamesObject(event, object)) {
      UnlinkRecordAfter(previous, at);
    } else {
      // Previous moves only past records that stay. With 22, 21, 22 queued, dropping 22 first
      // moves the head to 21, then unlinks the last record behind 21.
      previous = at;
    }
    at = event.next;
  }
}

int32_t QueuedEventCount() {
  int32_t count = 0;
  for (MemHandle at = state.queueHead; at != kNoMemHandle; at = ReadEventRecord(at).next) {
    ++count;
  }
  return count;
}

bool AppendPendingUpdate(CellId object) {
  constexpr uint64_t kMostEntries = INT32_MAX / 4;
  // Counted in 64 bits so that neither the sum nor the growth can wrap. Capacity 8 grows to 10,
  // but 3 * 5 / 4 is still 3, so there the wanted 4 is used. The cap keeps the size in bytes
  // within int32_t.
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
    // Recorded only after the resize succeeded, so a failed append leaves the counters as they
    // were.
    state.pendingUpdateCapacity = static_cast<uint32_t>(grown);
  }
  SetMemHandleLong(state.pendingUpdates, static_cast<int32_t>(state.pendingUpdateEnd), object);
  ++state.pendingUpdateEnd;
  RequestZoomAnimation();
  PostTask(kPendingUpdatesLevel);
  return true;
}

namespace {
void NoSlideToSwitch(CellId) {}
Upcall<void(CellId)> queuedObjectSlideSwitcher{NoSlideToSwitch};
}  // namespace

Upcall<void(CellId)>& QueuedObjectSlideSwitcher() { return queuedObjectSlideSwitcher; }

void QueueObjectUpdate(CellId object) {
  // The switch comes before queuing because RunPendingUpdates passes over an object whose slide is
  // not the current one.
  queuedObjectSlideSwitcher(object);
  AppendPendingUpdate(object);
}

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

// The predicate must not append to or clear the list, since the loop walks the array in place.
// When nothing is accepted, out is left untouched.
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
  // The handle and its capacity are kept, so the next entries reuse the space from index 0.
  state.firstPendingUpdate = 0;
  state.pendingUpdateEnd = 0;
}

void DropAllQueuedEvents() {
  while (state.queueHead != kNoMemHandle) DropQueuedEvent();
}

void RunQueuedEvents() {
  while (state.queueHead != kNoMemHandle) {
    const MemHandle head = state.queueHead;
    // A handler that drops its record and posts another gets the same handle back from the free
    // list. That also looks like an unmoved head and ends the turn, with the level posted again by
    // the push.
    HandleHeadEvent();
    // A handler that cannot finish yet left its record: it is tried again on a later turn.
    if (state.queueHead == head || PollTaskPreemption()) return;
  }
  ClearTask(kQueuedEventsLevel);
}

void RunPendingUpdates() {
  while (PendingUpdatesWaiting()) {
    std::span<const int32_t> ids = PendingUpdateIds();
    // The counters claim entries the handle does not hold; they are reset, or the loop would never
    // end.
    if (ids.empty()) {
      ClearPendingUpdates();
      break;
    }
    const CellId object = ids.front();
    // The entry is taken before its window opens, so an object queued meanwhile goes behind the
    // remaining ones, or to index 0 of the cleared list, and this loop finds it.
    ++state.firstPendingUpdate;
    const bool last = state.firstPendingUpdate >= state.pendingUpdateEnd;
    if (last) ClearPendingUpdates();
    // An entry whose object was discarded since it was queued has no window to open.
    if (IsObjectCell(object) && !OfSlideNotShown(object)) {
      // Last goes by position, not by what gets opened: if the final entry is skipped, no earlier
      // window is activated in its place.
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
