/*
 * Keeps the regions of the window records in step with the list while windows are shown, hidden,
 * moved, resized or reordered. A change is turned into a screen region that is passed down the
 * list from front to back, where each shown frame it meets uses up its part. Covering takes the
 * region out of what the records behind show; uncovering leaves their visible regions alone and
 * sets a dirty bit. Whatever reaches the end of the list concerns the grey region, which is
 * recomputed by a posted frame pass. Frame regions and uncovered regions are in screen
 * coordinates, visible regions are relative to the top left of the record's rect.
 */
#include "platform/window_regions.h"

#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "platform/main_window.h"
#include "platform/main_window_geometry.h"
#include "platform/pixel_rects.h"
#include "platform/window_frames.h"
#include "platform/window_invalidation.h"
#include "platform/window_list_order.h"
#include "platform/window_work_marks.h"
#include "platform/window_port.h"

namespace korvel {

namespace {

// A record that is not live gives none, so a walk over the links ends there just as it does at the
// end of the list.
WindowRecordId NextOf(WindowRecordId record) {
  const OpenWindowRecord* at = WindowRecordOf(record);
  return at != nullptr ? at->next : kNoWindowRecord;
}

// The union of the frame regions of the shown records from the first up to the stop; with
// a box, of those among them whose frame meets it.
void UnionOfFrames(WindowRecordId first, WindowRecordId stop, ScreenRegion out,
                   const PixelRect* box = nullptr) {
  std::vector<const os::Region*> frames;
  WindowRecordId at = first;
  // The step limit ends the walk even if the links formed a ring, as the pool holds no more than
  // kMaxWindowRecords records.
  for (uint32_t steps = 0; at != kNoWindowRecord && at != stop && steps <= kMaxWindowRecords;
       ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    if (record->shown != 0 && (box == nullptr || RectsOverlap(*box, record->frameRect))) {
      // The pointers refer to the stored regions themselves, so no region may change between here
      // and the union below.
      if (const os::Region* frame = RegionPixels(record->frameRegion)) frames.push_back(frame);
    }
    at = record->next;
  }
  SetRegionPixels(out, os::UnionOfRegions(frames));
}

// Whether the record lies in the list from the first up to (not including) the stop.
bool ListedBetween(WindowRecordId record, WindowRecordId first, WindowRecordId stop) {
  // With first equal to stop the range is empty and the answer is false. kNoWindowRecord is never
  // found, because the walk ends on reaching it.
  WindowRecordId at = first;
  for (uint32_t steps = 0; at != kNoWindowRecord && at != stop && steps <= kMaxWindowRecords;
       ++steps) {
    if (at == record) return true;
    at = NextOf(at);
  }
  return false;
}

// An id without a record sets the list head, which lets callers treat kNoWindowRecord as the place
// before the first record. ForgetListOrder goes with the link change, as the order it concerns no
// longer holds.
void SetLink(WindowRecordId record, WindowRecordId next) {
  ForgetListOrder();
  if (OpenWindowRecord* at = MutableWindowRecordOf(record)) {
    at->next = next;
  } else {
    MutableWindowManagerState().listHead = next;
  }
}

// Hides the record at its old place and shows it at the new one, so both areas are passed down the
// list. A record that is not shown just gets the new rect; its frame is worked out when it is next
// shown.
void ReplaceRect(WindowRecordId record, const PixelRect& rect) {
  OpenWindowRecord* changed = MutableWindowRecordOf(record);
  if (changed == nullptr) return;
  const bool shown = changed->shown != 0;
  // Hiding works from frameRect and clears shown, which is why the flag was copied first and the
  // rect is replaced afterwards.
  if (shown) HideCurrentWindowRecord(record);
  changed->rect = rect;
  if (shown) ShowCurrentWindowRecord(record);
  if (PortRecord() == record) RefreshPortPlacement();
}

}  // namespace

// Marks the record as shown and takes its frame away from the records behind it. Its own visible
// region is not computed here, the dirty bit set at the end stands for that work.
void ShowCurrentWindowRecord(WindowRecordId record) {
  OpenWindowRecord* shown = MutableWindowRecordOf(record);
  if (shown == nullptr) return;
  shown->frameRect = ExpandToFrameRect(shown->rect, shown->frameStyle);
  shown->shown = 1;
  // NoteShownFrame is given only the id, so shown and frameRect have to be up to date before the
  // call.
  NoteShownFrame(record);
  SetRegionToRect(shown->frameRegion, shown->frameRect);
  CoverBehind(shown->next, kNoWindowRecord, shown->frameRegion);
  SetDirtyBits(record, kDirtyUncovered);
}

void HideCurrentWindowRecord(WindowRecordId record) {
  OpenWindowRecord* hidden = MutableWindowRecordOf(record);
  if (hidden == nullptr) return;
  hidden->shown = 0;
  NoteShownFrame(record);
  TemporaryRegion frame;
  if (frame.made()) {
    // frameRect still describes where the record was last shown, which is the area the records
    // behind get back.
    SetRegionToRect(frame.get(), hidden->frameRect);
    UncoverBehind(hidden->next, kNoWindowRecord, frame.get());
  }
  MakeRegionEmpty(hidden->visibleRegion);
  MakeRegionEmpty(hidden->uncoveredRegion);
  // When the port is on this record its clip has to follow the region just emptied, or drawing
  // would go on in the old area.
  if (PortRecord() == record) ApplyPortClip(hidden->visibleRegion);
}

namespace {

// The handle's region less the area; a handle that is not live posts the system error.
void SubtractFrom(ScreenRegion target, const os::Region& area) {
  const os::Region* pixels = RegionPixels(target);
  if (pixels == nullptr) {
    PostUnknownSystemError();
    return;
  }
  SetRegionPixels(target, os::SubtractRegion(*pixels, area));
}

// The place of the first record from the given one on whose regions the box may touch:
// one not live (the walks stop there) or whose shown frame meets the box, or the end. The
// walks pass over most of the list here, with the arrays held in registers.
size_t NextTouchedRecord(std::span<const WindowRecordId> records, size_t from,
                         std::span<const PixelRect> frames, const PixelRect& box) {
  const std::vector<uint8_t>& live = GetWindowManagerState().live;
  const uint8_t* const liveData = live.data();
  const size_t liveCount = live.size();
  const PixelRect* const frameData = frames.data();
  const size_t frameCount = frames.size();
  for (size_t i = from; i < records.size(); ++i) {
    // Record 0 is none: its index wraps past every array.
    const size_t index = size_t{records[i]} - 1;
    // An index outside either array counts as touched, so the caller decides what to do. Record 3
    // is looked up at index 2; record 0 wraps to the largest size_t and is returned at once.
    if (index >= liveCount || liveData[index] == 0 || index >= frameCount ||
        RectsOverlap(box, frameData[index])) {
      return i;
    }
  }
  return records.size();
}

}  // namespace

// Takes a screen area out of the records from first up to stop, front to back. A frame uses up its
// part, so records further back lose only what was not already hidden: if the area spans 0 to 100
// and the first frame covers 0 to 60, the next record loses at most 60 to 100.
void CoverBehind(WindowRecordId first, WindowRecordId stop, ScreenRegion area) {
  const os::Region* given = RegionPixels(area);
  if (given == nullptr) {
    PostUnknownSystemError();
    return;
  }
  os::Region left = *given;
  if (left.IsEmpty()) return;
  PixelRect box = PixelRectOf(left.BoundingBox());
  const ListedRecords listed = ListedFrom(first, stop);
  const std::span<const PixelRect> frames = ShownFrames();
  // A record's regions lie inside its frame: one the area's box misses keeps them.
  for (size_t i = NextTouchedRecord(listed.records, 0, frames, box); i < listed.records.size();
       i = NextTouchedRecord(listed.records, i + 1, frames, box)) {
    const WindowRecordId at = listed.records[i];
    // Returns instead of leaving the loop, so a broken list does not reach the grey region with an
    // area that was not fully handed out.
    if (!IsLiveWindowRecord(at)) return;
    OpenWindowRecord* record = MutableWindowRecordOf(at);
    if (record->shown == 0 || !RectsOverlap(box, record->frameRect)) continue;
    SubtractFrom(record->uncoveredRegion, left);
    // The visible region is local, so the area is shifted first: with the rect at left 40, top 30,
    // the screen point 50, 35 becomes 10, 5.
    SubtractFrom(record->visibleRegion,
                 os::OffsetRegion(left, -int32_t{record->rect.left}, -int32_t{record->rect.top}));
    if (PortRecord() == at) ApplyPortClip(record->visibleRegion);
    if (const os::Region* frame = RegionPixels(record->frameRegion)) {
      left = os::SubtractRegion(left, *frame);
    } else {
      PostUnknownSystemError();
    }
    if (left.IsEmpty()) return;
    // A smaller box lets the search for the next record pass over more of the list.
    box = PixelRectOf(left.BoundingBox());
  }
  const WindowManagerState& state = GetWindowManagerState();
  // With a stop inside the list there are still records behind it, so what is left must not be
  // taken from the grey region.
  if (listed.toEnd && state.greyRegion != kNoRegion) SubtractFrom(state.greyRegion, left);
}

// Hands a freed screen area to the records from first up to stop. Each record whose frame meets it
// is marked and uses up its part, so one lying behind it is marked only if some of the area is
// left for it.
void UncoverBehind(WindowRecordId first, WindowRecordId stop, ScreenRegion area) {
  const os::Region* given = RegionPixels(area);
  if (given == nullptr) {
    PostUnknownSystemError();
    return;
  }
  os::Region left = *given;
  if (left.IsEmpty()) return;
  PixelRect box = PixelRectOf(left.BoundingBox());
  const ListedRecords listed = ListedFrom(first, stop);
  const std::span<const PixelRect> frames = ShownFrames();
  for (size_t i = NextTouchedRecord(listed.records, 0, frames, box); i < listed.records.size();
       i = NextTouchedRecord(listed.records, i + 1, frames, box)) {
    const WindowRecordId at = listed.records[i];
    if (!IsLiveWindowRecord(at)) return;
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record->shown == 0 || !RectsOverlap(box, record->frameRect)) continue;
    const os::Region* frame = RegionPixels(record->frameRegion);
    if (frame == nullptr) {
      PostUnknownSystemError();
      continue;
    }
    // Overlapping boxes are not enough: after earlier subtractions the area may be L-shaped, and a
    // frame in its open corner gains nothing.
    if (!os::RegionsMeet(left, *frame)) continue;
    SetDirtyBits(at, kDirtyUncovered);
    left = os::SubtractRegion(left, *frame);
    if (left.IsEmpty()) return;
    box = PixelRectOf(left.BoundingBox());
  }
  if (listed.toEnd) {
    // Unlike covering, which edits the grey region at once, this leaves it to the frame pass. The
    // flag is set before the task is posted.
    MutableWindowManagerState().greyRecompute = true;
    PostTask(kFramePassTaskLevel);
  }
}

void SetRecordRectAt(WindowRecordId record, PixelPoint topLeft) {
  const OpenWindowRecord* moved = WindowRecordOf(record);
  if (moved == nullptr) return;
  // The shift is the target less the present top left, so the size is kept: from left 40, top 30
  // to h 25, v 50 the shift is -15 and 20.
  ReplaceRect(record, ShiftedRect(moved->rect, int32_t{topLeft.h} - moved->rect.left,
                                  int32_t{topLeft.v} - moved->rect.top));
}

void SetRecordRectSize(WindowRecordId record, int32_t width, int32_t height) {
  const OpenWindowRecord* sized = WindowRecordOf(record);
  if (sized == nullptr) return;
  PixelRect rect = sized->rect;
  // The sum is formed in 32 bits and then pinned: left 32000 with a width of 900 gives 32900,
  // which becomes 32767.
  rect.right = PinToShort(int32_t{rect.left} + width);
  rect.bottom = PinToShort(int32_t{rect.top} + height);
  ReplaceRect(record, rect);
}

// Moves the run of records after predecessor, up to and including last, to directly behind another
// record. None as predecessor means the run starts at the head, none as behind means it goes
// there. In A, B, C, D, moving B behind C links A to C, C to B and B to D.
void MoveRecordInList(WindowRecordId predecessor, WindowRecordId behind, WindowRecordId last) {
  if (behind == predecessor) return;
  const WindowRecordId first =
      predecessor != kNoWindowRecord ? NextOf(predecessor) : GetWindowManagerState().listHead;
  // The second half of the next test needs a live last; it then makes sure that last is found at
  // or after first, so the run really is one piece.
  if (first == kNoWindowRecord || !IsLiveWindowRecord(last)) return;
  // The target must lie outside the segment, or the list would close on itself.
  if (ListedBetween(behind, first, NextOf(last)) || !ListedBetween(last, first, kNoWindowRecord)) {
    return;
  }
  // This link, and the direction asked for below, belong to the old order and have to be read
  // before the first SetLink.
  const WindowRecordId oldAfter = NextOf(last);
  const WindowRecordId head = GetWindowManagerState().listHead;
  const bool forward = behind == kNoWindowRecord || ListedBetween(behind, head, first);
  SetLink(predecessor, oldAfter);
  // Read before the link of behind is overwritten with first, otherwise the rest of the list would
  // be lost.
  const WindowRecordId newAfter =
      behind != kNoWindowRecord ? NextOf(behind) : GetWindowManagerState().listHead;
  SetLink(behind, first);
  SetLink(last, newAfter);
  TemporaryRegion passed;
  TemporaryRegion inFront;
  TemporaryRegion taken;
  TemporaryRegion segment;
  if (!passed.made() || !inFront.made() || !taken.made() || !segment.made()) return;
  UnionOfFrames(first, newAfter, segment.get());
  // What the records passed give or take lies inside the segment's frames: frames that miss
  // their box add nothing to it.
  PixelRect segmentBox;
  GetRegionBox(segment.get(), &segmentBox);
  if (forward) {
    // The records passed now lie behind the segment, from its new successor to its old one.
    UnionOfFrames(newAfter, oldAfter, passed.get(), &segmentBox);
    UnionOfFrames(GetWindowManagerState().listHead, first, inFront.get());
    // Records further forward still hide their part, so the segment gains nothing there.
    SubtractRegion(passed.get(), inFront.get(), passed.get());
    UncoverBehind(first, newAfter, passed.get());
    // The records passed lose just the ground the segment's frames cover. Without the intersection
    // they would lose their own frames entirely.
    IntersectRegions(passed.get(), segment.get(), taken.get());
    CoverBehind(newAfter, oldAfter, taken.get());
    return;
  }
  // Moved back: the records passed, from the old successor up to the segment, now lie in
  // front of it; they gain what the segment covered and the segment loses what they cover.
  UnionOfFrames(oldAfter, first, passed.get(), &segmentBox);
  UnionOfFrames(GetWindowManagerState().listHead, oldAfter, inFront.get());
  SubtractRegion(passed.get(), inFront.get(), passed.get());
  SubtractRegion(segment.get(), inFront.get(), segment.get());
  // With A, B, C and A moved behind B, the old successor is B: B is marked where A lay over it, A
  // then loses what B covers, and C is not touched, because the walks stop before it.
  UncoverBehind(oldAfter, first, segment.get());
  CoverBehind(first, newAfter, passed.get());
}

// Compares the main window's client area with the one stored in the root record and passes on the
// difference both ways. If the area grows from 800 to 1000 wide, the strip from 800 to 1000 is
// uncovered and the covering step is skipped.
void SyncRootRegion() {
  WindowManagerState& state = MutableWindowManagerState();
  OpenWindowRecord* root = MutableWindowRecordOf(state.rootRecord);
  if (root == nullptr) return;
  TemporaryRegion now;
  TemporaryRegion change;
  if (!now.made() || !change.made()) return;
  SetRegionToClientArea(now.get());
  GetMainClientRect(&root->rect);
  SubtractRegion(now.get(), root->visibleRegion, change.get());
  if (!RegionIsEmpty(change.get())) UncoverBehind(state.listHead, kNoWindowRecord, change.get());
  SubtractRegion(root->visibleRegion, now.get(), change.get());
  if (!RegionIsEmpty(change.get())) CoverBehind(state.listHead, kNoWindowRecord, change.get());
  // The stored region is replaced last, since both differences are taken against the old one.
  CopyRegion(now.get(), root->visibleRegion);
  if (PortRecord() == state.rootRecord) RefreshPortPlacement();
}

// Shares a screen area out among the shown records from the front, so that a point is invalidated
// for the foremost frame containing it and not for those behind.
void InvalidateScreenRegion(ScreenRegion area) {
  SyncRootRegion();
  TemporaryRegion left;
  TemporaryRegion part;
  if (!left.made() || !part.made()) return;
  // Works on a copy that shrinks as frames use it up; the caller's region keeps its contents.
  CopyRegion(area, left.get());
  PixelRect box;
  if (!GetRegionBox(left.get(), &box)) return;
  WindowRecordId at = GetWindowManagerState().listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    if (RegionIsEmpty(left.get())) return;
    OpenWindowRecord* record = MutableWindowRecordOf(at);
    if (record == nullptr) return;
    if (record->shown != 0 && RectsOverlap(box, record->frameRect)) {
      IntersectRegions(left.get(), record->frameRegion, part.get());
      if (!RegionIsEmpty(part.get())) {
        SetDirtyBits(at, kDirtyUncovered);
        // Has to come before the shift below, which moves part in place: the uncovered region is
        // in screen coordinates, while InvalidateRegionOfRecord is given local ones.
        SubtractRegion(record->uncoveredRegion, part.get(), record->uncoveredRegion);
        OffsetRegion(part.get(), -int32_t{record->rect.left}, -int32_t{record->rect.top});
        InvalidateRegionOfRecord(at, part.get());
        SubtractRegion(left.get(), record->frameRegion, left.get());
        GetRegionBox(left.get(), &box);
      }
    }
    at = record->next;
  }
  WindowManagerState& state = MutableWindowManagerState();
  if (RegionIsEmpty(left.get())) return;
  // What no frame claimed is taken out of the grey region now and left for the frame pass to work
  // out again.
  if (state.greyRegion != kNoRegion) SubtractRegion(state.greyRegion, left.get(), state.greyRegion);
  state.greyRecompute = true;
  PostTask(kFramePassTaskLevel);
}

}  // namespace korvel
