/*
 * Runs the window manager's pending passes until they settle, and checks the regions they leave by
 * working them out again from the window rectangles. The check walks the record list from front to
 * back, gathering the frames already passed, and compares each stored region with the one
 * computed. It only reads the state, so the passes should be run first.
 */
#include "testing/update_passes_for_test.h"

#include "foundation/task_levels.h"
#include "platform/window_records.h"

namespace korvel {

namespace {

// A region without pixels counts as empty, so the comparisons need no null case.
os::Region PixelsOf(ScreenRegion region) {
  const os::Region* pixels = RegionPixels(region);
  return pixels != nullptr ? *pixels : os::Region{};
}

os::Region RectRegion(const PixelRect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return os::Region{};
  return os::Region::FromRect(RegionRectOf(rect));
}

}  // namespace

// Each turn starts again from level 14, because running one pass may make a higher one pending.
// The limit of 1000 turns ends a run whose passes keep setting each other off.
bool RunUpdatePassesForTest() {
  for (int turn = 0; turn < 1000; ++turn) {
    TaskLevel level = kNoTaskLevel;
    for (TaskLevel pass : {TaskLevel{14}, TaskLevel{13}, TaskLevel{5}}) {
      if (TaskIsPending(pass)) {
        level = pass;
        break;
      }
    }
    if (level == kNoTaskLevel) return true;
    RunTaskNow(level);
  }
  return false;
}

int64_t RegionAreaForTest(const os::Region& region) {
  int64_t area = 0;
  for (const os::RegionRect& rect : region.Rects()) {
    // Widened to 64 bits before the multiplication, so a large area cannot overflow.
    area += int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
  }
  return area;
}

int64_t RegionAreaForTest(ScreenRegion region) { return RegionAreaForTest(PixelsOf(region)); }

std::string RegionFormulaMismatchesForTest() {
  const WindowManagerState& state = GetWindowManagerState();
  const OpenWindowRecord* root = WindowRecordOf(state.rootRecord);
  if (root == nullptr) return "no root record";
  const os::Region rootRegion = PixelsOf(root->visibleRegion);
  std::string mismatches;
  os::Region inFront;
  os::Region tiled;
  int64_t tiledArea = 0;
  WindowRecordId at = state.listHead;
  // The step limit ends the walk even if the list's links form a loop.
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    const std::string name = "record " + std::to_string(at) + ": ";
    // A hidden record must hold no pixels, and its frame is not added to inFront, so it covers
    // nothing behind it.
    if (record->shown == 0) {
      if (!PixelsOf(record->visibleRegion).IsEmpty()) mismatches += name + "hidden but visible\n";
      if (!PixelsOf(record->uncoveredRegion).IsEmpty()) {
        mismatches += name + "hidden but uncovered\n";
      }
    } else {
      const os::Region frame = RectRegion(record->frameRect);
      if (!(PixelsOf(record->frameRegion) == frame)) mismatches += name + "frame region\n";
      const os::Region uncovered =
          os::SubtractRegion(os::IntersectRegions(frame, rootRegion), inFront);
      if (!(PixelsOf(record->uncoveredRegion) == uncovered)) mismatches += name + "uncovered\n";
      // The visible region is kept relative to the content's own corner: with the content at left
      // 20 and top 40, the screen pixel at h 25, v 47 is stored as h 5, v 7.
      const os::Region visible = os::OffsetRegion(
          os::IntersectRegions(RectRegion(record->rect), uncovered), -record->rect.left,
          -record->rect.top);
      if (!(PixelsOf(record->visibleRegion) == visible)) mismatches += name + "visible\n";
      // Added only after this record's own checks, or the window would count as covering itself.
      inFront = os::UnionRegions(inFront, frame);
      tiled = os::UnionRegions(tiled, PixelsOf(record->uncoveredRegion));
      tiledArea += RegionAreaForTest(record->uncoveredRegion);
    }
    at = record->next;
  }
  const os::Region grey = os::SubtractRegion(rootRegion, inFront);
  if (!(PixelsOf(state.greyRegion) == grey)) mismatches += "grey region\n";
  tiled = os::UnionRegions(tiled, PixelsOf(state.greyRegion));
  tiledArea += RegionAreaForTest(state.greyRegion);
  // The union alone would miss an overlap: two regions sharing 10 pixels can still cover the root,
  // but their areas then add up to 10 too many.
  if (!(tiled == rootRegion) || tiledArea != RegionAreaForTest(rootRegion)) {
    mismatches += "the uncovered and grey regions do not tile the root region\n";
  }
  return mismatches;
}

}  // namespace korvel
