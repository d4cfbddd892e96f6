/*
 * Moves and sizes windows in both their states: open with a record, or closed with a saved rect.
 * Relative moves put their distance into the window manager's state as a move delta;
 * MoveObjectWindowBy then applies that delta to an object and to its corkboard members, so a delta
 * must be in place before it is called. Moves to an absolute place are turned into distances
 * first. Open rects are in main-window coordinates and saved ones relative to the desktop, so
 * crossing between them goes through DesktopOffset.
 */
#include "platform/window_geometry.h"

#include <algorithm>
#include <vector>

#include "platform/corkboard_chain.h"
#include "platform/desktop_icon_area.h"
#include "platform/floating_palettes.h"
#include "platform/kind_placement.h"
#include "platform/main_window_geometry.h"
#include "platform/pixel_rects.h"
#include "platform/window_frames.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "platform/window_resizing.h"
#include "platform/window_walks.h"
#include "store/current_window.h"
#include "store/front_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kEdgeBand = 125;

WindowManagerState& State() { return MutableWindowManagerState(); }

// A fresh move delta for a scope; the one in progress comes back after (nested moves).
class MoveDeltaScope {
 public:
  // The initializers read the delta in progress before the body overwrites it. The moved flag
  // starts false, so inside the scope it tells of this move alone.
  MoveDeltaScope(int32_t dh, int32_t dv)
      : dh_(State().moveDh), dv_(State().moveDv), moved_(State().moveMoved) {
    State().moveDh = dh;
    State().moveDv = dv;
    State().moveMoved = false;
  }
  // The outer moved flag is restored too, so a flag raised inside the scope is gone once it ends.
  ~MoveDeltaScope() {
    State().moveDh = dh_;
    State().moveDv = dv_;
    State().moveMoved = moved_;
  }
  MoveDeltaScope(const MoveDeltaScope&) = delete;
  MoveDeltaScope& operator=(const MoveDeltaScope&) = delete;

 private:
  int32_t dh_;
  int32_t dv_;
  bool moved_;
};

// Takes its distance from the state, so it is only meaningful under a MoveDeltaScope. A saved rect
// is shifted by the same dh and dv without the desktop offset, because a distance is the same in
// both coordinate systems.
void MoveOneObjectWindow(CellId object) {
  const int32_t dh = State().moveDh;
  const int32_t dv = State().moveDv;
  WindowRecordId record = kNoWindowRecord;
  if (GetObjectWindowRecord(object, &record)) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    // The point lists vertical before horizontal, as the rects do. The sum is made in 32 bits and
    // pinned afterwards, so a far move stops at the 16-bit limit instead of wrapping.
    SetRecordRectAt(record, PixelPoint{PinToShort(open->rect.top + dv),
                                       PinToShort(open->rect.left + dh)});
  } else {
    PixelRect saved;
    if (GetSavedObjectViewRect(object, &saved)) {
      SetSavedObjectViewRect(object, ShiftedRect(saved, dh, dv));
    }
  }
  // Raised even when the object has neither a record nor a saved rect.
  State().moveMoved = true;
}

// For an old edge pair 0 to 800 that becomes 0 to 1000, a window at 700 to 780 starts beyond 675
// and ends before 800, so it moves by 200. One at 600 to 780 starts too early and follows the low
// edge, here by 0; so does one that touches or crosses the old high edge.
int32_t EdgeShift(int32_t low, int32_t high, int32_t oldLow, int32_t oldHigh, int32_t newLow,
                  int32_t newHigh) {
  if (low > oldHigh - kEdgeBand && high < oldHigh) return newHigh - oldHigh;
  return newLow - oldLow;
}

// The axes are judged apart, so a window can follow the right edge and the top edge at once. Both
// distances are taken from the frame before the record moves.
void ShiftOnEdges(WindowRecordId record, const PixelRect& oldRect, const PixelRect& newRect) {
  const OpenWindowRecord* window = WindowRecordOf(record);
  if (window == nullptr) return;
  const PixelRect& frame = window->frameRect;
  const int32_t dh = EdgeShift(frame.left, frame.right, oldRect.left, oldRect.right,
                               newRect.left, newRect.right);
  const int32_t dv = EdgeShift(frame.top, frame.bottom, oldRect.top, oldRect.bottom,
                               newRect.top, newRect.bottom);
  MoveWindowRecordBy(record, dh, dv);
}

// Returns a snapshot of ids, so callers can move windows without walking a list that may change
// under them; they look each id up again. The step bound ends the walk if the next links form a
// loop.
std::vector<WindowRecordId> ListRecords() {
  std::vector<WindowRecordId> records;
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  for (size_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    records.push_back(at);
    at = record->next;
  }
  return records;
}

// If low exceeds high, low wins, since the maximum is applied last.
int32_t PinInto(int32_t value, int32_t low, int32_t high) {
  return std::max(low, std::min(value, high));
}

// The frame's shift into the limit along one axis.
int32_t ShiftInside(int32_t low, int32_t high, int32_t limitLow, int32_t limitHigh) {
  // The low side is tested first, so a frame sticking out on both sides lines up with the low
  // limit. For limits 0 to 100, a frame at 90 to 120 shifts by -20, while one at 50 to 170 is too
  // long to fit and shifts by -50.
  if (low < limitLow) return limitLow - low;
  if (high > limitHigh) {
    return high - low <= limitHigh - limitLow ? limitHigh - high : limitLow - low;
  }
  return 0;
}

// A corkboard's member walk that never visits an object twice (a damaged datafile's loop).
void MoveObjectWindowAndMembers(CellId object, std::vector<CellId>* seen) {
  // One list of seen objects is handed down the whole recursion, so an object reachable through
  // two corkboards is not moved by the delta twice.
  MoveOneObjectWindow(object);
  for (CellId member : NewCorkboardMembers(object, seen)) {
    MoveObjectWindowAndMembers(member, seen);
  }
}

// Takes the rect by value to serve as the callback given to CallInObjectWindow.
void MoveAndSizeToRect(PixelRect rect) { MoveAndSizeCurrentWindow(rect); }

}  // namespace

void MoveWindowRecordBy(WindowRecordId record, int32_t dh, int32_t dv) {
  const OpenWindowRecord* window = WindowRecordOf(record);
  if ((dh == 0 && dv == 0) || window == nullptr) return;
  const MoveDeltaScope delta(dh, dv);
  // A document window goes through its owner so that its corkboard members come along; a record of
  // another layer moves alone.
  if (window->layer == kDocumentLayer) {
    MoveObjectWindowBy(window->owner);
    return;
  }
  SetRecordRectAt(record, PixelPoint{PinToShort(window->rect.top + dv),
                                     PinToShort(window->rect.left + dh)});
  State().moveMoved = true;
}

void MoveObjectWindowBy(CellId object) {
  if (!IsObjectCell(object)) return;
  // Seeding the list with the object itself keeps a corkboard that contains itself from moving
  // twice.
  std::vector<CellId> seen{object};
  MoveObjectWindowAndMembers(object, &seen);
}

void MoveObjectBy(CellId object, int32_t dh, int32_t dv) {
  WindowRecordId record = kNoWindowRecord;
  // MoveWindowRecordBy makes its own zero check and delta scope, so only the closed case below
  // needs them.
  if (GetObjectWindowRecord(object, &record)) {
    MoveWindowRecordBy(record, dh, dv);
    return;
  }
  if (dh == 0 && dv == 0) return;
  const MoveDeltaScope delta(dh, dv);
  MoveObjectWindowBy(object);
}

void MoveRecordTo(WindowRecordId record, int32_t h, int32_t v) {
  const OpenWindowRecord* window = WindowRecordOf(record);
  if (window == nullptr) return;
  MoveWindowRecordBy(record, h - window->rect.left, v - window->rect.top);
}

void MoveObjectWindowTo(CellId object, PixelPoint point) {
  WindowRecordId record = kNoWindowRecord;
  if (GetObjectWindowRecord(object, &record)) {
    MoveRecordTo(record, point.h, point.v);
    return;
  }
  PixelRect saved;
  if (!GetSavedObjectViewRect(object, &saved)) return;
  const PixelPoint offset = DesktopOffset();
  // The point is in main-window coordinates: with a desktop offset of h 10, a target h of 110
  // gives a saved left of 100.
  SetSavedObjectViewRect(object, ShiftedRect(saved, point.h - offset.h - saved.left,
                                             point.v - offset.v - saved.top));
}

// Adds the distance on each call, so it must run once per conversion. For an object at left 50,
// top 40 and an offset of h 10, v 20, members move by 40 and 20. Only direct members are listed
// here, as MoveObjectBy carries their own members along.
void OffsetMembersByContainer(CellId object) {
  PixelRect rect;
  GetOpenOrSavedWindowRect(object, &rect);
  const PixelPoint offset = DesktopOffset();
  std::vector<CellId> seen;
  for (CellId member : NewCorkboardMembers(object, &seen)) {
    MoveObjectBy(member, int32_t{rect.left} - offset.h, int32_t{rect.top} - offset.v);
  }
}

// The frame is fitted, not the content rect. The size stays the same, so the shift found for the
// frame also suits the content.
void KeepInsideRect(const PixelRect& limit, CellId object) {
  PixelRect frame;
  FrameRectOfObject(object, &frame);
  const int32_t dh = ShiftInside(frame.left, frame.right, limit.left, limit.right);
  const int32_t dv = ShiftInside(frame.top, frame.bottom, limit.top, limit.bottom);
  if (dh != 0 || dv != 0) MoveObjectBy(object, dh, dv);
}

void KeepInsideCorkboard(CellId object, CellId corkboard) {
  PixelRect rect;
  GetOpenOrSavedWindowRect(corkboard, &rect);
  KeepInsideRect(rect, object);
}

bool IsTitleReachable(const PixelRect& contentRect) {
  // A content rect {40, 60, 200, 300} gives the strip {25, 91, 40, 300}.
  const PixelRect strip{PinToShort(contentRect.top - 15), PinToShort(contentRect.left + 31),
                        contentRect.top, contentRect.right};
  PixelRect client;
  GetMainClientRect(&client);
  return RectsOverlap(strip, client);
}

void KeepTitleReachable(WindowRecordId record) {
  const OpenWindowRecord* window = WindowRecordOf(record);
  if (window == nullptr) return;
  if (IsTitleReachable(window->rect)) return;
  // A palette returns to its default place instead of being shifted. The desktop and records of
  // other layers stay where they are.
  if (window->layer == kPaletteLayer) {
    ResetPaletteToDefault(window->owner);
    return;
  }
  if (window->layer != kDocumentLayer || record == GetWindowManagerState().desktopRecord) return;
  PixelRect area;
  GetDesktopIconArea(&area);
  KeepInsideRect(area, window->owner);
}

// Works on the frame and converts back at the end. The limits and the frame extras follow the
// current window, so the rect must be meant for that window.
void LimitRectToWindowSize(int32_t width, int32_t height, PixelRect* rect) {
  WindowSizeLimits limits;
  MinimumWindowSize(&limits);
  width = PinInto(width, limits.minimumWidth, limits.maximumWidth);
  height = PinInto(height, limits.minimumHeight, limits.maximumHeight);
  int32_t extraWidth = 0;
  int32_t extraHeight = 0;
  FrameExtraSize(&extraWidth, &extraHeight);
  const int32_t frameWidth = width + extraWidth;
  const int32_t frameHeight = height + extraHeight;
  PixelRect area;
  GetDesktopIconArea(&area);
  const PixelRect frame = ContentToFrameRect(*rect);
  int32_t left = std::max(int32_t{frame.left}, int32_t{area.left});
  int32_t right = left + frameWidth;
  // A frame past the right side slides left, and is cut only if the area is too narrow. In an area
  // 0 to 500, a frame 102 wide at 450 ends up at 398 to 500, and one 600 wide at 0 to 500. The
  // vertical axis works alike.
  if (right > area.right) {
    right = area.right;
    left = std::max(right - frameWidth, int32_t{area.left});
  }
  int32_t top = std::max(int32_t{frame.top}, int32_t{area.top});
  int32_t bottom = top + frameHeight;
  if (bottom > area.bottom) {
    bottom = area.bottom;
    top = std::max(bottom - frameHeight, int32_t{area.top});
  }
  *rect = FrameToContentRect(
      PixelRect{PinToShort(top), PinToShort(left), PinToShort(bottom), PinToShort(right)});
}

void ResizeCurrentWindow(int32_t width, int32_t height) {
  WindowSizeLimits limits;
  MinimumWindowSize(&limits);
  ApplyCurrentWindowSize(PinInto(width, limits.minimumWidth, limits.maximumWidth),
                         PinInto(height, limits.minimumHeight, limits.maximumHeight));
}

void MoveAndSizeCurrentWindow(const PixelRect& contentRect) {
  const WindowRecordId record = CurrentWindowRecord();
  const int32_t width = int32_t{contentRect.right} - contentRect.left;
  const int32_t height = int32_t{contentRect.bottom} - contentRect.top;
  if (record != kNoWindowRecord) {
    MoveRecordTo(record, contentRect.left, contentRect.top);
    ResizeCurrentWindow(width, height);
    return;
  }
  const CellId object = GetCurrentWindow();
  if (!IsObjectCell(object)) return;
  PixelRect old;
  // The old rect must be read before the new one replaces it, as the members' distance and the
  // size comparison depend on it.
  const bool hadRect = GetSavedObjectViewRect(object, &old);
  const PixelPoint offset = DesktopOffset();
  const PixelRect saved = ShiftedRect(contentRect, -int32_t{offset.h}, -int32_t{offset.v});
  SetSavedObjectViewRect(object, saved);
  if (!hadRect) return;
  if (HasProperty(object, kCorkboardMembersKey)) {
    std::vector<CellId> seen;
    for (CellId member : NewCorkboardMembers(object, &seen)) {
      // Both rects are relative to the desktop, so their difference is a plain distance.
      MoveObjectBy(member, int32_t{saved.left} - old.left, int32_t{saved.top} - old.top);
    }
  }
  // A pure move sends no notice. The rect passed on starts at 0, 0 and carries only the size.
  if (width != int32_t{old.right} - old.left || height != int32_t{old.bottom} - old.top) {
    NotifyContentResized(PixelRect{0, 0, PinToShort(height), PinToShort(width)});
  }
}

void SetObjectWindowContentRect(CellId object, const PixelRect& contentRect) {
  CallInObjectWindow(object, contentRect, MoveAndSizeToRect);
}

void SetObjectWindowFrame(CellId object, const PixelRect& frameRect) {
  // Uses the object's own style, since the object need not be the current window here.
  SetObjectWindowContentRect(object, ShrinkToContentRect(frameRect, FrameStyleOfObject(object)));
}

void FollowMainWindowEdges(const PixelRect& oldRect, const PixelRect& newRect) {
  const WindowManagerState& state = GetWindowManagerState();
  for (WindowRecordId record : ListRecords()) {
    const OpenWindowRecord* window = WindowRecordOf(record);
    // Windows with a parent are skipped because they already move with their corkboard and would
    // otherwise shift twice.
    if (window == nullptr || window->layer != kDocumentLayer || record == state.desktopRecord ||
        HasProperty(window->owner, kWindowParentKey)) {
      continue;
    }
    ShiftOnEdges(record, oldRect, newRect);
  }
  // Runs over a fresh list once the document windows have moved, and takes in records of every
  // layer.
  for (WindowRecordId record : ListRecords()) {
    const OpenWindowRecord* window = WindowRecordOf(record);
    if (window != nullptr && window->enclosing == kNoWindowRecord) {
      SetDirtyBits(record, kDirtyPlacement);
    }
  }
}

// Applies the same edge rule to palettes, but flags no placement check.
void FollowMainWindowEdgesPalettes(const PixelRect& oldRect, const PixelRect& newRect) {
  for (WindowRecordId record : ListRecords()) {
    const OpenWindowRecord* window = WindowRecordOf(record);
    if (window != nullptr && window->layer == kPaletteLayer) {
      ShiftOnEdges(record, oldRect, newRect);
    }
  }
}

}  // namespace korvel
