#include "platform/window_regions.h"

#include "foundation/task_levels.h"
#include "platform/window_frames.h"
#include "platform/window_port.h"

namespace korvel {

namespace {

WindowRecordId NextOf(WindowRecordId record) {
  const OpenWindowRecord* at = WindowRecordOf(record);
  return at != nullptr ? at->next : kNoWindowRecord;
}

// The part of the area inside the record's content, in its local coordinates, leaves its
// visible region.
void TakeFromVisible(OpenWindowRecord* record, ScreenRegion area) {
  TemporaryRegion local;
  if (!local.made()) return;
  CopyRegion(area, local.get());
  OffsetRegion(local.get(), -int32_t{record->rect.left}, -int32_t{record->rect.top});
  SubtractRegion(record->visibleRegion, local.get(), record->visibleRegion);
}

}  // namespace

void ShowCurrentWindowRecord(WindowRecordId record) {
  OpenWindowRecord* shown = MutableWindowRecordOf(record);
  if (shown == nullptr) return;
  shown->frameRect = ExpandToFrameRect(shown->rect, shown->frameStyle);
  shown->shown = 1;
  SetRegionToRect(shown->frameRegion, shown->frameRect);
  CoverBehind(shown->next, kNoWindowRecord, shown->frameRegion);
  SetDirtyBits(record, kDirtyUncovered);
}

void HideCurrentWindowRecord(WindowRecordId record) {
  OpenWindowRecord* hidden = MutableWindowRecordOf(record);
  if (hidden == nullptr) return;
  hidden->shown = 0;
  TemporaryRegion frame;
  if (frame.made()) {
    SetRegionToRect(frame.get(), hidden->frameRect);
    UncoverBehind(hidden->next, kNoWindowRecord, frame.get());
  }
  MakeRegionEmpty(hidden->visibleRegion);
  MakeRegionEmpty(hidden->uncoveredRegion);
  if (PortRecord() == record) ApplyPortClip(hidden->visibleRegion);
}

void CoverBehind(WindowRecordId first, WindowRecordId stop, ScreenRegion area) {
  TemporaryRegion left;
  if (!left.made()) return;
  CopyRegion(area, left.get());
  WindowRecordId at = first;
  for (uint32_t steps = 0; at != kNoWindowRecord && at != stop; ++steps) {
    if (RegionIsEmpty(left.get()) || steps > kMaxWindowRecords) return;
    OpenWindowRecord* record = MutableWindowRecordOf(at);
    if (record == nullptr) return;
    if (record->shown != 0) {
      SubtractRegion(record->uncoveredRegion, left.get(), record->uncoveredRegion);
      TakeFromVisible(record, left.get());
      if (PortRecord() == at) ApplyPortClip(record->visibleRegion);
      SubtractRegion(left.get(), record->frameRegion, left.get());
    }
    at = record->next;
  }
  const WindowManagerState& state = GetWindowManagerState();
  if (at == kNoWindowRecord && state.greyRegion != kNoRegion && !RegionIsEmpty(left.get())) {
    SubtractRegion(state.greyRegion, left.get(), state.greyRegion);
  }
}

void UncoverBehind(WindowRecordId first, WindowRecordId stop, ScreenRegion area) {
  TemporaryRegion left;
  TemporaryRegion met;
  if (!left.made() || !met.made()) return;
  CopyRegion(area, left.get());
  WindowRecordId at = first;
  for (uint32_t steps = 0; at != kNoWindowRecord && at != stop; ++steps) {
    if (RegionIsEmpty(left.get()) || steps > kMaxWindowRecords) return;
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) return;
    if (record->shown != 0) {
      IntersectRegions(left.get(), record->frameRegion, met.get());
      if (!RegionIsEmpty(met.get())) {
        SetDirtyBits(at, kDirtyUncovered);
        SubtractRegion(left.get(), record->frameRegion, left.get());
      }
    }
    at = NextOf(at);
  }
  if (at == kNoWindowRecord && !RegionIsEmpty(left.get())) {
    MutableWindowManagerState().greyRecompute = true;
    PostTask(kFramePassTaskLevel);
  }
}

}  // namespace korvel
