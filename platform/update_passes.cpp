#include "platform/update_passes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/task_levels.h"
#include "platform/desktop_pattern.h"
#include "platform/frame_buffer.h"
#include "platform/frame_styles.h"
#include "platform/kind_placement.h"
#include "platform/palette_drawing.h"
#include "platform/pixel_rects.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_list_order.h"
#include "platform/window_opening.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "platform/window_work_marks.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// Without the icon windows there is nothing to draw again: the flag simply goes.
bool NoIconsToUpdate() { return true; }
Upcall<bool()> iconUpdatePass{NoIconsToUpdate};

ScreenRegion RootRegion() {
  const OpenWindowRecord* root = WindowRecordOf(GetWindowManagerState().rootRecord);
  return root != nullptr ? root->visibleRegion : kNoRegion;
}

PixelRect erasedRect;

void EraseDarkContent() {
  FillRectInColour(erasedRect, kWhite);
  PixelRect inside = erasedRect;
  ShrinkRect(&inside, 1, 1);
  FillRectWithFillColour(inside);
}

// The content under a newly uncovered area, erased at once in the root port (main-window
// coordinates), within the clip the caller set.
void EraseUncoveredContent(const OpenWindowRecord& record) {
  if (record.kind == kDesktopWindowKind) {
    FillDesktopPattern(record.rect);
    return;
  }
  if (record.darkBackground == 0) {
    FillWithBackground(record.rect);
    return;
  }
  erasedRect = record.rect;
  DrawViaOffscreenBuffer(record.rect, EraseDarkContent);
}

// The palette being redrawn is the port's record.
void DrawPortPaletteContent() {
  if (const OpenWindowRecord* palette = WindowRecordOf(PortRecord())) {
    DrawPaletteContent(palette->owner);
  }
}

// The update region, met with the visible region, becomes the clip for the kind's drawing;
// the caller's clip comes back afterwards and the update region is empty.
void RedrawThroughUpdateRegion(OpenWindowRecord* record, void (*draw)()) {
  IntersectRegions(record->updateRegion, record->visibleRegion, record->updateRegion);
  if (RegionIsEmpty(record->updateRegion)) return;
  TemporaryRegion previous;
  const bool hadClip = previous.made() && GetClipRegion(previous.get());
  ApplyPortClip(record->updateRegion);
  draw();
  if (hadClip) {
    SetClipRegion(previous.get());
  } else {
    ApplyPortClip(record->visibleRegion);
  }
  MakeRegionEmpty(record->updateRegion);
}

}  // namespace

void TakeFramesInFront(WindowRecordId record, ScreenRegion region) {
  PixelRect box;
  if (!GetRegionBox(region, &box)) return;
  WindowRecordId at = GetWindowManagerState().listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && at != record && steps <= kMaxWindowRecords;
       ++steps) {
    const OpenWindowRecord* front = WindowRecordOf(at);
    if (front == nullptr) return;
    if (front->shown != 0 && RectsOverlap(box, front->frameRect)) {
      SubtractRegion(region, front->frameRegion, region);
    }
    at = front->next;
  }
}

namespace {

// The frame pass walks the list front to back and nothing it does relinks it or changes a
// frame, so the frames it has passed are the frames in front of the record it is at. Kept
// side by side, edge by edge, they are tested against a region's box many at a time instead
// of walking the list again for every record.
struct PassedFrames {
  std::vector<int16_t> tops;
  std::vector<int16_t> lefts;
  std::vector<int16_t> bottoms;
  std::vector<int16_t> rights;
  std::vector<WindowRecordId> records;
  std::vector<uint8_t> meets;
  size_t count = 0;

  // Room for every record at once, so that adding one is five stores.
  void Reserve(size_t capacity) {
    for (std::vector<int16_t>* edges : {&tops, &lefts, &bottoms, &rights}) edges->resize(capacity);
    records.resize(capacity);
    meets.resize(capacity);
  }
  // The arrays' storage, held apart from the vectors so that a run of stores does not load
  // them again at every record.
  struct Columns {
    int16_t* tops;
    int16_t* lefts;
    int16_t* bottoms;
    int16_t* rights;
    WindowRecordId* records;
    void Store(size_t at, const PixelRect& frame, WindowRecordId record) const {
      tops[at] = frame.top;
      lefts[at] = frame.left;
      bottoms[at] = frame.bottom;
      rights[at] = frame.right;
      records[at] = record;
    }
  };
  Columns Storage() {
    return Columns{tops.data(), lefts.data(), bottoms.data(), rights.data(), records.data()};
  }
  void Add(const PixelRect& frame, WindowRecordId record) {
    if (count == records.size()) Reserve(2 * count + 1);
    Storage().Store(count, frame, record);
    ++count;
  }
  // Room for that many more, so that a run of records is added with plain stores.
  void MakeRoom(size_t more) {
    if (count + more > records.size()) Reserve(std::max(2 * count + 1, count + more));
  }
};

void TakePassedFrames(PassedFrames& passed, ScreenRegion region) {
  PixelRect box;
  if (!GetRegionBox(region, &box)) return;
  const size_t count = passed.count;
  const int16_t* tops = passed.tops.data();
  const int16_t* lefts = passed.lefts.data();
  const int16_t* bottoms = passed.bottoms.data();
  const int16_t* rights = passed.rights.data();
  uint8_t* meets = passed.meets.data();
  for (size_t i = 0; i < count; ++i) {
    // Both tests are taken without a branch, so that the loop runs over many frames at once.
    const int across = std::min(rights[i], box.right) > std::max(lefts[i], box.left);
    const int down = std::min(bottoms[i], box.bottom) > std::max(tops[i], box.top);
    meets[i] = static_cast<uint8_t>(across & down);
  }
  // Few frames meet the box: the search for the next one runs over the bytes.
  const uint8_t* end = meets + count;
  for (const uint8_t* at = meets; at < end; ++at) {
    at = static_cast<const uint8_t*>(std::memchr(at, 1, static_cast<size_t>(end - at)));
    if (at == nullptr) break;
    const OpenWindowRecord* front = WindowRecordOf(passed.records[static_cast<size_t>(at - meets)]);
    if (front != nullptr) SubtractRegion(region, front->frameRegion, region);
  }
}

// The uncovered region from the formula, with the frames in front as the list gives them or,
// in the frame pass, as it has passed them.
void RecomputeUncoveredRegionWith(WindowRecordId record, PassedFrames* passed);

}  // namespace

void DrawFrameParts(WindowRecordId record) {
  MutableWindowManagerState().framePassRecord = record;
  ClickFrameByStyle(FrameMode::kDraw);
}

void RecomputeUncoveredRegion(WindowRecordId record) {
  RecomputeUncoveredRegionWith(record, nullptr);
}

namespace {

void RecomputeUncoveredRegionWith(WindowRecordId record, PassedFrames* passed) {
  OpenWindowRecord* changed = MutableWindowRecordOf(record);
  if (changed == nullptr) return;
  if (changed->shown == 0) {
    changed->dirty &= static_cast<uint16_t>(~kDirtyUncovered);
    return;
  }
  TemporaryRegion now;
  TemporaryRegion exposed;
  if (!now.made() || !exposed.made() || RootRegion() == kNoRegion) return;
  IntersectRegions(changed->frameRegion, RootRegion(), now.get());
  if (passed != nullptr) {
    TakePassedFrames(*passed, now.get());
  } else {
    TakeFramesInFront(record, now.get());
  }
  SubtractRegion(now.get(), changed->uncoveredRegion, exposed.get());
  CopyRegion(now.get(), changed->uncoveredRegion);
  if (!RegionIsEmpty(exposed.get())) {
    SetClipRegion(exposed.get());
    const uint16_t dirty = changed->dirty;
    changed->dirty = kFramePartsMask;
    DrawFrameParts(record);
    if (OpenWindowRecord* drawn = MutableWindowRecordOf(record)) {
      drawn->dirty = dirty;
      EraseUncoveredContent(*drawn);
    }
    SetDirtyBits(record, kDirtyVisible);
  }
  if (OpenWindowRecord* done = MutableWindowRecordOf(record)) {
    done->dirty &= static_cast<uint16_t>(~kDirtyUncovered);
  }
}

}  // namespace

void RecomputeVisibleRegion(WindowRecordId record) {
  OpenWindowRecord* changed = MutableWindowRecordOf(record);
  if (changed == nullptr) return;
  TemporaryRegion now;
  TemporaryRegion gained;
  if (!now.made() || !gained.made()) return;
  SetRegionToRect(now.get(), changed->rect);
  IntersectRegions(now.get(), changed->uncoveredRegion, now.get());
  OffsetRegion(now.get(), -int32_t{changed->rect.left}, -int32_t{changed->rect.top});
  SubtractRegion(now.get(), changed->visibleRegion, gained.get());
  CopyRegion(now.get(), changed->visibleRegion);
  if (PortRecord() == record) ApplyPortClip(changed->visibleRegion);
  if (!RegionIsEmpty(gained.get())) {
    UnionRegions(changed->updateRegion, gained.get(), changed->updateRegion);
    CountContentWork(changed);
    PostTask(kContentPassLevel);
  }
  changed->dirty &= static_cast<uint16_t>(~kDirtyVisible);
}

void RecomputeGreyRegion() {
  WindowManagerState& state = MutableWindowManagerState();
  TemporaryRegion now;
  TemporaryRegion exposed;
  if (!now.made() || !exposed.made() || RootRegion() == kNoRegion) return;
  if (state.greyRegion == kNoRegion) state.greyRegion = NewEmptyRegion();
  if (state.greyRegion == kNoRegion) return;
  CopyRegion(RootRegion(), now.get());
  TakeFramesInFront(kNoWindowRecord, now.get());
  SubtractRegion(now.get(), state.greyRegion, exposed.get());
  CopyRegion(now.get(), state.greyRegion);
  if (!RegionIsEmpty(exposed.get())) {
    TemporaryRegion previous;
    const bool hadClip = previous.made() && GetClipRegion(previous.get());
    SetClipRegion(exposed.get());
    FillRegionGrey(exposed.get());
    if (hadClip) SetClipRegion(previous.get());
  }
  state.greyRecompute = false;
}

void RedrawFramePass() {
  RootPortScope root;
  // The arrays are kept from pass to pass; a pass run from inside one takes its own.
  static PassedFrames kept;
  static bool keptInUse = false;
  PassedFrames own;
  PassedFrames& passed = keptInUse ? own : kept;
  const bool usesKept = !keptInUse;
  keptInUse = true;
  struct Release {
    bool release;
    ~Release() {
      if (release) keptInUse = false;
    }
  } release{usesKept};
  passed.count = 0;
  if (passed.records.size() < GetWindowManagerState().pool.size()) {
    passed.Reserve(GetWindowManagerState().pool.size());
  }
  ListCursor cursor(GetWindowManagerState().listHead);
  for (uint32_t steps = 0; cursor.Current() != kNoWindowRecord && steps <= kMaxWindowRecords;
       ++steps, cursor.Advance()) {
    const WindowRecordId at = cursor.Current();
    // The records behind the last one with frame work have none: the pass is done.
    if (GetWindowManagerState().frameWorkRecords == 0) break;
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    MutableWindowManagerState().framePassRecord = at;
    // Frame dirty bits always come counted: a record not counted has no work, only its
    // frame to pass.
    if (record->frameWorkCounted == 0) {
      if (record->shown != 0) passed.Add(record->frameRect, at);
      // So are those after it up to the next with work, at once, read from the arrays
      // beside the records.
      const std::span<const WindowRecordId> ahead = cursor.Ahead();
      const std::span<const uint8_t> marks = FrameWorkMarks();
      const std::span<const PixelRect> frames = ShownFrames();
      const std::vector<uint8_t>& live = GetWindowManagerState().live;
      const size_t known = std::min({marks.size(), frames.size(), live.size()});
      passed.MakeRoom(ahead.size());
      const PassedFrames::Columns columns = passed.Storage();
      size_t count = passed.count;
      size_t skip = 1;
      for (; skip < ahead.size(); ++skip) {
        const WindowRecordId later = ahead[skip];
        // Record 0 is none: its index wraps past every array.
        const size_t index = size_t{later} - 1;
        if (index >= known || live[index] == 0 || marks[index] != 0) break;
        const PixelRect& frame = frames[index];
        if (frame.right > frame.left && frame.bottom > frame.top) {
          columns.Store(count++, frame, later);
        }
      }
      passed.count = count;
      if (skip > 1) {
        MutableWindowManagerState().framePassRecord = ahead[skip - 1];
        cursor.SkipAhead(skip - 1);
        steps += static_cast<uint32_t>(skip - 1);
      }
      continue;
    }
    if (record->shown != 0 && (record->dirty & kFramePassMask) != 0) {
      if ((record->dirty & kDirtyUncovered) != 0) {
        RecomputeUncoveredRegionWith(at, &passed);
        if (PollTaskPreemption()) return;
      }
      const OpenWindowRecord* now = WindowRecordOf(at);
      if (now != nullptr && (now->dirty & kFramePartsMask) != 0) {
        SetClipRegion(now->uncoveredRegion);
        DrawFrameParts(at);
        if (PollTaskPreemption()) return;
      }
    }
    if (OpenWindowRecord* front = MutableWindowRecordOf(at); front != nullptr) {
      UncountFrameWorkIfDone(front);
      if (front->shown != 0) passed.Add(front->frameRect, at);
    }
  }
  if (GetWindowManagerState().greyRecompute) RecomputeGreyRegion();
  ClearTask(kFramePassTaskLevel);
}

Upcall<bool()>& IconUpdatePassUpcall() { return iconUpdatePass; }

bool UpdateWindowRecord(WindowRecordId record) {
  const OpenWindowRecord* work = WindowRecordOf(record);
  if (work == nullptr) return true;
  if ((work->dirty & kDirtyRelayout) != 0 &&
      (work->kind == kDesktopWindowKind || work->kind == kDesktopWindowKind + 1)) {
    // The icons whose flag words changed are drawn again; a pass cut short keeps the flag.
    EnterRecord(record);
    if (!iconUpdatePass()) return false;
    ClearRelayoutFlag();
    if (PollTaskPreemption()) return false;
    work = WindowRecordOf(record);
    if (work == nullptr) return true;
  }
  if ((work->dirty & kDirtyVisible) != 0) {
    RecomputeVisibleRegion(record);
    if (PollTaskPreemption()) return false;
  }
  OpenWindowRecord* drawn = MutableWindowRecordOf(record);
  if (drawn == nullptr || RegionIsEmpty(drawn->updateRegion)) return true;
  if (drawn->layer == kPaletteLayer) {
    const WindowRecordId savedPort = PortRecord();
    SetPortToRecord(record);
    RedrawThroughUpdateRegion(drawn, DrawPortPaletteContent);
    SetPortToRecord(savedPort);
    return true;
  }
  EnterRecord(record);
  if (OpenWindowRecord* entered = MutableWindowRecordOf(record)) {
    if (PortRecord() != record) SetPortToRecord(record);
    RedrawThroughUpdateRegion(entered, DrawCurrentWindowContent);
  }
  return true;
}

void UpdateWindowsFrontToBack() {
  const SavedWindowState saved;
  bool preempted = GetTaskState().preemptionFlag;
  ListCursor cursor(GetWindowManagerState().listHead);
  for (uint32_t steps = 0; cursor.Current() != kNoWindowRecord && steps <= kMaxWindowRecords;
       ++steps, cursor.Advance()) {
    const WindowRecordId at = cursor.Current();
    // The records behind the last one with content work have none: the pass is done.
    if (GetWindowManagerState().contentWorkRecords == 0) break;
    if (!IsLiveWindowRecord(at)) break;
    // A record with nothing to do takes no time: a higher level posted meanwhile is seen
    // without pumping for it. Only drawing and polling set the flag, so it is read again
    // after them.
    const std::span<const uint8_t> marks = ContentWorkMarks();
    const auto unmarked = [&](WindowRecordId record) {
      return IsLiveWindowRecord(record) && record - 1 < marks.size() && marks[record - 1] == 0;
    };
    if (unmarked(at)) {
      if (preempted) return;
      // So are those after it up to the next with work, at once.
      const std::span<const WindowRecordId> ahead = cursor.Ahead();
      size_t skip = 1;
      while (skip < ahead.size() && unmarked(ahead[skip])) ++skip;
      if (skip > 1) {
        cursor.SkipAhead(skip - 1);
        steps += static_cast<uint32_t>(skip - 1);
      }
      continue;
    }
    const bool finished = UpdateWindowRecord(at);
    if (OpenWindowRecord* done = MutableWindowRecordOf(at)) UncountContentWorkIfDone(done);
    if (!finished || PollTaskPreemption()) return;
    preempted = GetTaskState().preemptionFlag;
  }
  ClearTask(kContentPassLevel);
}

void UpdateCurrentWindowNow() {
  const SavedWindowState saved;
  const WindowRecordId record = CurrentWindowRecord();
  UpdateWindowRecord(record);
  if (OpenWindowRecord* done = MutableWindowRecordOf(record)) UncountContentWorkIfDone(done);
}

namespace {

// Dirty bit 3: a window inside a corkboard stays inside it; one waiting for its default place
// takes it; any other keeps its title reachable.
void CheckPlacement(WindowRecordId at) {
  const OpenWindowRecord* record = WindowRecordOf(at);
  if (record == nullptr) return;
  const OpenWindowRecord* corkboard = WindowRecordOf(record->enclosing);
  if (record->layer == kDocumentLayer && corkboard != nullptr) {
    KeepInsideRect(corkboard->rect, record->owner);
    return;
  }
  if (record->layer == kDocumentLayer && at != GetWindowManagerState().desktopRecord &&
      HasProperty(record->owner, kWaitsForDefaultPlaceKey)) {
    const CellId object = record->owner;
    EnterWindowPort(object);
    DefaultWindowRect();
    RemoveProperty(object, kWaitsForDefaultPlaceKey);
    return;
  }
  KeepTitleReachable(at);
}

}  // namespace

// FIXME: the open-window mark of dirty bit 4 comes with the icons; until then the bit is
// cleared.
void UpdatePassBackToFront() {
  const SavedWindowState saved;
  WindowManagerState& state = MutableWindowManagerState();
  WindowRecordId last = kNoWindowRecord;
  WindowRecordId at = state.listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    OpenWindowRecord* record = MutableWindowRecordOf(at);
    if (record == nullptr) break;
    record->backLink = last;
    last = at;
    at = record->next;
  }
  for (uint32_t steps = 0; last != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    OpenWindowRecord* record = MutableWindowRecordOf(last);
    if (record == nullptr) break;
    const WindowRecordId previous = record->backLink;
    if ((record->dirty & kDirtyPlacement) != 0) {
      CheckPlacement(last);
      if (OpenWindowRecord* checked = MutableWindowRecordOf(last)) {
        checked->dirty &= static_cast<uint16_t>(~kDirtyPlacement);
      }
      if (PollTaskPreemption()) return;
    }
    if (OpenWindowRecord* marked = MutableWindowRecordOf(last);
        marked != nullptr && (marked->dirty & kDirtyJustOpened) != 0) {
      marked->dirty &= static_cast<uint16_t>(~kDirtyJustOpened);
      if (marked->layer == kDocumentLayer) WindowOpenedOrClosedHook().Tell(marked->owner, true);
    }
    last = previous;
  }
  ClearTask(kPlacementPassLevel);
}

}  // namespace korvel
