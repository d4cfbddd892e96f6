/*
 * Keeps the pool of window records and the front-to-back list built from them. A new record is
 * taken from the pool, given its regions, linked and made the port; freeing undoes this in an
 * order that leaves each step the data it needs. One shared state holds the pool, the list head,
 * the slots that name records and the counts of records with pass work, and setting dirty bits
 * updates those counts and posts the tasks. Walks along the list are bounded by the pool's size,
 * so a chain that loops still ends.
 */
#include "platform/window_records.h"

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "platform/text_styles.h"
#include "platform/window_port.h"
#include "store/property_table.h"

namespace korvel {

WindowManagerState windowManagerState;

namespace {

WindowManagerState& state = windowManagerState;

// Record 1 is at index 0. The record must not be kNoWindowRecord, since 0 - 1 wraps round to a
// huge index.
size_t IndexOf(WindowRecordId record) { return static_cast<size_t>(record) - 1; }

// A record from the free list, else a new one; none when the pool is full.
WindowRecordId TakeRecord() {
  WindowRecordId record = state.freeList;
  if (record != kNoWindowRecord) {
    // The next free record is read out before the slot is wiped below, because a free record's
    // next is the free list's link.
    state.freeList = state.pool[IndexOf(record)].next;
  } else {
    if (state.pool.size() >= kMaxWindowRecords) return kNoWindowRecord;
    // Reserved whole at once, so that the pool never moves its records.
    if (state.pool.capacity() < kMaxWindowRecords) state.pool.reserve(kMaxWindowRecords);
    state.pool.emplace_back();
    // The two vectors grow together, as IsLiveWindowRecord checks a number against live and then
    // indexes pool with it.
    state.live.push_back(0);
    record = static_cast<WindowRecordId>(state.pool.size());
  }
  state.pool[IndexOf(record)] = OpenWindowRecord{};
  state.live[IndexOf(record)] = 1;
  return record;
}

void ReturnRecord(WindowRecordId record) {
  OpenWindowRecord& freed = state.pool[IndexOf(record)];
  // The counts go down before the record is wiped, since the wipe also clears the flags that say
  // it was counted. Regions and title must already be deleted, because their handles are lost here
  // too.
  if (freed.frameWorkCounted != 0) --state.frameWorkRecords;
  if (freed.contentWorkCounted != 0) --state.contentWorkRecords;
  freed = OpenWindowRecord{};
  freed.next = state.freeList;
  state.live[IndexOf(record)] = 0;
  state.freeList = record;
}

void DeleteRegions(OpenWindowRecord* record) {
  for (ScreenRegion* region : {&record->visibleRegion, &record->frameRegion,
                               &record->uncoveredRegion, &record->updateRegion}) {
    // A record whose creation failed halfway has regions that were never made, and those are
    // skipped.
    if (*region != kNoRegion) DeleteSystemObject(*region);
    *region = kNoRegion;
  }
}

// Every slot and link of the window manager that names the record comes free.
void ForgetRecord(WindowRecordId record) {
  // Numbers are handed out again, so a slot left as it was would soon name an unrelated window.
  // The list head and next links are not covered here; Unlink deals with them.
  for (WindowRecordId* slot :
       {&state.currentRecord, &state.activeRecord, &state.hitRecord, &state.framePassRecord,
        &state.waitingForActivation, &state.desktopRecord, &state.rootRecord, &state.port,
        &state.openingEnclosing}) {
    if (*slot == record) *slot = kNoWindowRecord;
  }
  for (WindowRecordId& palette : state.palettes) {
    if (palette == record) palette = kNoWindowRecord;
  }
  for (size_t i = 0; i < state.pool.size(); ++i) {
    if (state.live[i] == 0) continue;
    OpenWindowRecord& other = state.pool[i];
    if (other.enclosing == record) other.enclosing = kNoWindowRecord;
    if (other.backLink == record) other.backLink = kNoWindowRecord;
  }
}

void Unlink(WindowRecordId record) {
  // Holding a pointer to the link, and not to a record, lets the head and a link in the middle be
  // changed by the same code. A record outside the list is not found, and nothing changes.
  WindowRecordId* link = &state.listHead;
  for (uint32_t steps = 0; *link != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    if (*link == record) {
      *link = state.pool[IndexOf(record)].next;
      state.pool[IndexOf(record)].next = kNoWindowRecord;
      return;
    }
    link = &state.pool[IndexOf(*link)].next;
  }
}

void LinkBehind(WindowRecordId record, WindowRecordId behind) {
  OpenWindowRecord& linked = state.pool[IndexOf(record)];
  if (OpenWindowRecord* before = MutableWindowRecordOf(behind)) {
    // The old successor is taken over before the link is overwritten. With the list 3, 1, putting
    // 4 behind 3 gives 3, 4, 1.
    linked.next = before->next;
    before->next = record;
  } else {
    linked.next = state.listHead;
    state.listHead = record;
  }
}

}  // namespace

// With live empty again, a record number kept from before is no longer live until the pool hands
// it out anew.
void ResetWindowManagerState() { state = WindowManagerState{}; }

void CountContentWork(OpenWindowRecord* record) {
  // The flag makes repeated calls count a record once, so the total stays the number of flagged
  // records.
  if (record->contentWorkCounted != 0) return;
  record->contentWorkCounted = 1;
  ++state.contentWorkRecords;
}

void UncountFrameWorkIfDone(OpenWindowRecord* record) {
  // Bits outside the mask do not keep a record counted: with only kDirtyPlacement (0x8) left, it
  // is uncounted. The pass must clear the bits it served before calling this.
  if (record->frameWorkCounted == 0 || (record->dirty & kFramePassMask) != 0) return;
  record->frameWorkCounted = 0;
  --state.frameWorkRecords;
}

bool HasContentWork(const OpenWindowRecord& record) {
  return (record.dirty & (kDirtyRelayout | kDirtyVisible)) != 0 ||
         !RegionIsEmpty(record.updateRegion);
}

void UncountContentWorkIfDone(OpenWindowRecord* record) {
  if (record->contentWorkCounted == 0 || HasContentWork(*record)) return;
  record->contentWorkCounted = 0;
  --state.contentWorkRecords;
}

void SetDirtyBits(WindowRecordId record, uint16_t bits) {
  OpenWindowRecord* dirty = MutableWindowRecordOf(record);
  if (dirty == nullptr || bits == 0) return;
  dirty->dirty |= bits;
  // The tests look at the bits passed in, not at those already set, so setting a bit again posts
  // its level again but does not count the record twice. For example, 0x24 (relayout and
  // uncovered) adds to both counts and posts levels 13 and 14.
  if ((bits & kFramePassMask) != 0 && dirty->frameWorkCounted == 0) {
    dirty->frameWorkCounted = 1;
    ++state.frameWorkRecords;
  }
  if ((bits & (kDirtyRelayout | kDirtyVisible)) != 0) CountContentWork(dirty);
  if ((bits & (kDirtyPlacement | kDirtyJustOpened)) != 0) PostTask(kPlacementPassLevel);
  if ((bits & (kDirtyRelayout | kDirtyVisible)) != 0) PostTask(kContentPassLevel);
  if ((bits & kFramePassMask) != 0) PostTask(kFramePassTaskLevel);
}

bool NewUnlinkedWindowRecord(const PixelRect& rect, uint16_t frameStyle, uint16_t kind,
                             WindowRecordId* out) {
  *out = kNoWindowRecord;
  const WindowRecordId record = TakeRecord();
  if (record == kNoWindowRecord) {
    PostError(kOutOfMemory);
    return false;
  }
  OpenWindowRecord& made = state.pool[IndexOf(record)];
  // The layer stays kNoLayer, so OwnerObjectOfRecord and GetObjectWindowRecord refuse the record
  // until the caller sets its layer.
  made.kind = kind;
  made.frameStyle = frameStyle;
  made.rect = rect;
  for (ScreenRegion* region :
       {&made.visibleRegion, &made.frameRegion, &made.uncoveredRegion, &made.updateRegion}) {
    *region = NewEmptyRegion();
    if (*region == kNoRegion) {
      // Regions made so far are deleted before ReturnRecord wipes their handles, and out still
      // says none.
      DeleteRegions(&made);
      ReturnRecord(record);
      return false;
    }
  }
  *out = record;
  return true;
}

bool NewOpenWindowRecord(const PixelRect& rect, uint16_t frameStyle, uint16_t kind,
                         WindowRecordId* out, WindowRecordId insertBehind) {
  if (!NewUnlinkedWindowRecord(rect, frameStyle, kind, out)) return false;
  LinkBehind(*out, insertBehind);
  // The new record has to be the port by the time the plain text style is applied.
  SetPortToRecord(*out);
  ApplyPlainTextStyle();
  return true;
}

void FreeOpenWindowRecord(WindowRecordId record) {
  OpenWindowRecord* freed = MutableWindowRecordOf(record);
  if (freed == nullptr) return;
  // The port moves away while the record is still whole. When the root itself is freed, there is
  // nothing to fall back on and the port becomes none.
  if (state.port == record) SetPortToRecord(state.rootRecord != record ? state.rootRecord
                                                                       : kNoWindowRecord);
  // Must come before ReturnRecord, which reuses next for the free list and would cut off the
  // windows behind.
  Unlink(record);
  DeleteRegions(freed);
  FreeMemHandleIfAny(freed->title);
  freed->title = kNoMemHandle;
  ForgetRecord(record);
  ReturnRecord(record);
}

bool RecordLiesInside(WindowRecordId record, WindowRecordId container) {
  const OpenWindowRecord* inner = WindowRecordOf(record);
  for (uint32_t steps = 0; inner != nullptr && steps <= state.pool.size(); ++steps) {
    // The link is tested, not the record itself, so a record does not lie inside itself. If 2 is
    // enclosed by 3 and 3 by 7, then 2 lies inside 7 at the second step.
    if (inner->enclosing == container && container != kNoWindowRecord) return true;
    inner = WindowRecordOf(inner->enclosing);
  }
  return false;
}

WindowRecordId GroupFrontOfRecord(WindowRecordId record) {
  WindowRecordId at = state.listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    // In the list 5, 2, 3 with 2 enclosed by 3, the front of 3's group is 2.
    if (at == record || RecordLiesInside(at, record)) return at;
    at = state.pool[IndexOf(at)].next;
  }
  return kNoWindowRecord;
}

WindowRecordId PredecessorOfRecord(WindowRecordId record) {
  const WindowRecordId front = GroupFrontOfRecord(record);
  WindowRecordId at = state.listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    const WindowRecordId next = state.pool[IndexOf(at)].next;
    // Compares with the group's front, so in the list 5, 2, 3 with 2 inside 3, the predecessor of
    // 3 is 5. No next link names the head, so a group there gives none.
    if (next == front) return at;
    at = next;
  }
  return kNoWindowRecord;
}

WindowRecordId BackmostWindowRecord() {
  WindowRecordId last = kNoWindowRecord;
  WindowRecordId at = state.listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    // Without a desktop this never matches and the walk runs to the end. With the desktop alone in
    // the list, the answer is none.
    if (at == state.desktopRecord) return last;
    last = at;
    at = state.pool[IndexOf(at)].next;
  }
  return last;
}

WindowRecordId BackmostPaletteRecord() {
  WindowRecordId last = kNoWindowRecord;
  WindowRecordId at = state.listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord& record = state.pool[IndexOf(at)];
    // Palettes are contiguous at the head, so the first record of another layer ends the search.
    if (record.layer != kPaletteLayer) break;
    last = at;
    at = record.next;
  }
  return last;
}

bool OwnerObjectOfRecord(WindowRecordId record, CellId* out) {
  const OpenWindowRecord* owned = WindowRecordOf(record);
  // A palette's owner is its number and not a cell, so it is refused and out is left untouched.
  if (owned == nullptr || owned->layer != kDocumentLayer) return false;
  *out = owned->owner;
  return true;
}

bool GetObjectWindowRecord(CellId object, WindowRecordId* out) {
  *out = kNoWindowRecord;
  int32_t value = 0;
  // Most objects entered have no runtime attributes at all: their window is closed.
  if (!IsObjectCell(object) || GetRuntimeAttributeHead(object) == -1 ||
      !GetRuntimeAttribute(object, kOpenWindowAttribute, &value)) {
    return false;
  }
  const auto record = static_cast<WindowRecordId>(value);
  const OpenWindowRecord* open = WindowRecordOf(record);
  // The attribute may hold a number that has since gone to another window, so the record must also
  // name this object as its owner. A negative value becomes a huge number and is not live.
  if (open == nullptr || open->layer != kDocumentLayer || open->owner != object) return false;
  *out = record;
  return true;
}

void GetNewPlotWindowRect(PixelRect* out) { *out = state.newPlotWindowRect; }
void SetNewPlotWindowRect(const PixelRect& rect) { state.newPlotWindowRect = rect; }
void GetNewFolderWindowRect(PixelRect* out) { *out = state.newFolderWindowRect; }
void SetNewFolderWindowRect(const PixelRect& rect) { state.newFolderWindowRect = rect; }

}  // namespace korvel
