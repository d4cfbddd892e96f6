/*
 * Follows the mouse from a press to its release for box presses, title drags, window growing and
 * rubber-band rects, and animates the zoom between icon and window. Each tracker loops on the
 * button state, shows feedback by inverting outlines or redrawing a box, and applies the result
 * only after release. Inverting the same outline twice restores the screen, so every drawn outline
 * is paired with an erase at its old position. Most feedback is drawn in the root port, so
 * coordinates and clip belong to the main window there and the former port is put back afterwards.
 */
#include "platform/window_tracking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "foundation/clamps.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "os/window.h"
#include "platform/cursors.h"
#include "platform/frame_parts.h"
#include "platform/kind_placement.h"
#include "platform/main_window_geometry.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/mouse_tracking.h"
#include "platform/palette_records.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/update_passes.h"
#include "platform/window_activation.h"
#include "platform/window_frames.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_regions.h"
#include "platform/window_resizing.h"
#include "platform/xor_feedback.h"
#include "store/current_window.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

constexpr uint32_t kTickMilliseconds = 16;
constexpr int32_t kPointerMargin = 4;
constexpr int32_t kCorkboardPinBand = 64;
// An offset of this value on either axis makes DragRegionOutline report failure.
constexpr int32_t kCancelledOffset = -32768;
constexpr int16_t kZoomPreference = 4;
constexpr int32_t kLockedFlagBit = 0;
constexpr int32_t kUserSizedFlagBit = 3;
constexpr uint16_t kLockedCorkboardMessage = 4;
constexpr int32_t kPaletteMinimumSide = 80;
constexpr int16_t kNoPressedPart = -1;

// The kind's size limits as a rect: top, left, bottom and right hold the minimum height and
// width and the maximum height and width.
void SizeLimitsAsRect(PixelRect* limits) {
  WindowSizeLimits kind;
  MinimumWindowSize(&kind);
  *limits = PixelRect{kind.minimumHeight, kind.minimumWidth, kind.maximumHeight,
                      kind.maximumWidth};
}

bool NoIconShown(CellId, PixelRect*) { return false; }
// Until another routine is installed through ShownIconRectUpcall, no object has an icon rect and
// AnimateZoomForObject draws nothing.
Upcall<bool(CellId, PixelRect*)> shownIconRect{NoIconShown};


PixelPoint MousePoint() { return GetInputState().mousePoint; }

ScreenRegion RootRegion() {
  const OpenWindowRecord* root = WindowRecordOf(GetWindowManagerState().rootRecord);
  return root != nullptr ? root->visibleRegion : kNoRegion;
}

// In the root port: the main window less the frames in front of the record becomes the clip.
void ClipToMainWindowBehindFrontFrames(WindowRecordId record, ScreenRegion scratch) {
  CopyRegion(RootRegion(), scratch);
  TakeFramesInFront(record, scratch);
  SetClipRegion(scratch);
}

void ClipToMainWindow() { SetClipRegion(RootRegion()); }

bool InRect(PixelPoint point, const PixelRect& rect) {
  return RectContainsPoint(PackPoint(point), rect);
}

// A negative amount grows the rect, which DragWindowByTitle uses for the band around its limit.
PixelRect InsetRect(PixelRect rect, int32_t by) {
  ShrinkRect(&rect, by, by);
  return rect;
}

// The corkboard a record is shown in, or none.
const OpenWindowRecord* EnclosingCorkboard(const OpenWindowRecord& record) {
  const OpenWindowRecord* enclosing = WindowRecordOf(record.enclosing);
  return enclosing != nullptr && enclosing->kind == kCorkboardKind ? enclosing : nullptr;
}

bool IsLockedCorkboard(const OpenWindowRecord& corkboard) {
  return IsObjectCell(corkboard.owner) && TestObjectFlagOf(corkboard.owner, kLockedFlagBit);
}

// The hit record's frame is drawn at once with the box shown as the pressed part says.
void ShowPressedPart(WindowRecordId record, int16_t part, uint16_t boxBit, ScreenRegion clip) {
  WindowManagerState& state = MutableWindowManagerState();
  // The tracking loop calls this on each round; without this test the box would be redrawn all the
  // while the button is held.
  if (state.hilitedFramePart == part) return;
  state.hilitedFramePart = part;
  SetDirtyBits(record, boxBit);
  const OpenWindowRecord* open = WindowRecordOf(record);
  if (open == nullptr) return;
  CopyRegion(open->uncoveredRegion, clip);
  SetClipRegion(clip);
  DrawFrameParts(record);
}

bool TrackBox(const PixelRect& box, int16_t part, uint16_t boxBit) {
  const WindowRecordId hit = GetWindowManagerState().hitRecord;
  // Declared outside the port scope, so the region is deleted only after the root port has been
  // left.
  TemporaryRegion clip;
  if (!clip.made()) return false;
  bool inside = false;
  {
    RootPortScope root;
    PixelPoint point = MousePoint();
    bool down = true;
    while (down) {
      down = MouseStillDownLocal(&point);
      inside = InRect(point, box);
      if (down) {
        ShowPressedPart(hit, inside ? part : kNoPressedPart, boxBit, clip.get());
        WaitForPointer();
      }
    }
    // The loop skips drawing on the round that sees the release, so a box last shown pressed is
    // redrawn here when the pointer ended outside it.
    if (!inside) ShowPressedPart(hit, kNoPressedPart, boxBit, clip.get());
  }
  if (!inside) return false;
  // On success the field is reset without drawing: the box keeps its pressed look and the dirty
  // bit leaves the redraw for later.
  MutableWindowManagerState().hilitedFramePart = kNoPressedPart;
  SetDirtyBits(hit, boxBit);
  return true;
}

// Each coordinate between the pointer limit and the outer rect is pulled back to the limit.
int16_t PullIntoBand(int32_t value, int16_t nearLimit, int16_t farLimit, int16_t nearOuter,
                     int16_t farOuter) {
  // The near limit is inclusive and the far one exclusive. With limits 10 to 100 and outer edges 0
  // to 150, 120 becomes 99 and 5 becomes 10, while 160 lies beyond the outer edge and passes
  // unchanged. When limits and outer edges are equal nothing is pulled.
  if (value >= farLimit && value < farOuter) return PinToShort(farLimit - 1);
  if (value < nearLimit && value >= nearOuter) return nearLimit;
  return PinToShort(value);
}

// Grow tracking from the press: the new size of the content whose frame outline follows the
// pointer, within the limits, the starting size where the pointer went past the start.
struct GrowTrack {
  PixelRect content;
  uint16_t frameStyle = kTitledFrame;
  PixelRect limits;
};

// A side that would turn negative falls back to the starting one before the limits apply. With a
// press at 200 and a start of 100, a pointer at 150 gives 50, but one at 50 gives -50 and so 100
// again. The low limit must not exceed the high one, as std::clamp requires.
int32_t GrownSide(int32_t pointer, int32_t press, int32_t start, int32_t low, int32_t high) {
  int32_t side = pointer - press + start;
  if (side < 0) side = start;
  return std::clamp(side, low, high);
}

PixelRect GrownFrame(const GrowTrack& track, int32_t width, int32_t height) {
  const PixelRect content{track.content.top, track.content.left,
                          PinToShort(track.content.top + height),
                          PinToShort(track.content.left + width)};
  return ExpandToFrameRect(content, track.frameStyle);
}

// The outline is drawn in the root port with the clip the caller chose; the size at release.
void TrackGrow(const GrowTrack& track, int32_t* width, int32_t* height) {
  const PixelPoint press = MousePoint();
  const int32_t startWidth = int32_t{track.content.right} - track.content.left;
  const int32_t startHeight = int32_t{track.content.bottom} - track.content.top;
  *width = startWidth;
  *height = startHeight;
  PixelRect outline = GrownFrame(track, startWidth, startHeight);
  InvertFrame(outline);
  PixelPoint last = press;
  PixelPoint point = press;
  bool down = true;
  while (down) {
    down = MouseStillDown(&point);
    // The test also runs on the round that sees the release, so the final pointer position counts
    // towards the size. An unmoved pointer leaves the outline alone, which avoids flicker.
    if (!(point == last)) {
      last = point;
      *width = GrownSide(point.h, press.h, startWidth, track.limits.left, track.limits.right);
      *height = GrownSide(point.v, press.v, startHeight, track.limits.top, track.limits.bottom);
      InvertFrame(outline);
      outline = GrownFrame(track, *width, *height);
      InvertFrame(outline);
    }
    if (down) WaitForPointer();
  }
  InvertFrame(outline);
}

// The grow tracked in the root port, clipped to the main window less the frames in front of
// the record. False when no clip region can be had.
bool TrackGrowBehindFrontFrames(WindowRecordId record, const GrowTrack& track, int32_t* width,
                                int32_t* height) {
  TemporaryRegion clip;
  if (!clip.made()) return false;
  RootPortScope root;
  ClipToMainWindowBehindFrontFrames(record, clip.get());
  TrackGrow(track, width, height);
  return true;
}

}  // namespace

// The rect is inverted only when the pointer crosses its edge, with one flag recording what is on
// screen. Whatever the outcome, the rect is left uninverted; the result says whether the release
// was inside.
bool TrackRectPress(const PixelRect& rect, InvertRectRoutine invert) {
  PixelPoint point = LocalMousePoint();
  bool inverted = false;
  bool inside = false;
  bool down = true;
  while (down) {
    down = MouseStillDownLocal(&point);
    inside = InRect(point, rect);
    if (down && inside != inverted) {
      invert(rect);
      inverted = inside;
    }
    if (down) WaitForPointer();
  }
  if (inverted) invert(rect);
  return inside;
}

bool TrackCloseBox(const PixelRect& box) { return TrackBox(box, kPressedCloseBox, kDirtyCloseBox); }

bool TrackZoomBox(const PixelRect& box) { return TrackBox(box, kPressedZoomBox, kDirtyZoomBox); }

bool WaitForDragStart(bool* released, PixelPoint* point) {
  const PixelPoint press = MousePoint();
  *released = false;
  for (;;) {
    const bool down = MouseStillDown(point);
    // Movement is tested before release, so a quick flick that ends within one sample still counts
    // as a drag, with the released flag set. A release within the slop is a plain click and gives
    // false.
    if (MovedPastDragSlop(*point, press)) {
      *released = !down;
      return true;
    }
    if (!down) return false;
    WaitForPointer();
  }
}

bool DragRegionOutline(ScreenRegion region, int32_t* dh, int32_t* dv,
                       DragFeedbackRoutine routine) {
  *dh = 0;
  *dv = 0;
  const PixelPoint press = MousePoint();
  bool released = false;
  PixelPoint point;
  if (!WaitForDragStart(&released, &point)) return false;
  // A drag already over by the time it is recognised skips the outline, but its offset is still
  // computed below.
  if (!released) {
    TemporaryRegion outline;
    if (!outline.made()) return false;
    // A copy is moved about, so the caller's region keeps its place.
    CopyRegion(region, outline.get());
    SavedPort saved;
    EnterRootPort(&saved);
    ClipToMainWindow();
    InvertRegionOutline(outline.get());
    PixelPoint last = press;
    bool down = true;
    while (down) {
      // On the first round the point is where the drag was recognised, so the outline jumps there
      // from the press at once and makes up the slop distance.
      if (!(point == last)) {
        // The outline is off the screen while the routine runs, so whatever the routine draws
        // cannot mix with the inverted pixels.
        InvertRegionOutline(outline.get());
        if (routine != nullptr) {
          SetPortToRecord(saved.port);
          const PortGeometry& geometry = GetPortGeometry();
          // The routine runs in the port that was current before the drag and gets the pointer in
          // that port's coordinates: with an origin of 100, a pointer at 130 arrives as 30.
          CallWithArgument<void, PixelPoint>(
              PixelPoint{PinToShort(int32_t{point.v} - geometry.originV),
                         PinToShort(int32_t{point.h} - geometry.originH)},
              routine);
          SetPortToRecord(GetWindowManagerState().rootRecord);
          // The clip is set again after the return to the root port, before the outline is drawn.
          ClipToMainWindow();
        }
        OffsetRegion(outline.get(), int32_t{point.h} - last.h, int32_t{point.v} - last.v);
        InvertRegionOutline(outline.get());
        last = point;
      }
      down = MouseStillDown(&point);
      if (down) WaitForPointer();
    }
    InvertRegionOutline(outline.get());
    RestorePort(&saved);
  }
  *dh = int32_t{point.h} - press.h;
  *dv = int32_t{point.v} - press.v;
  return *dh != kCancelledOffset && *dv != kCancelledOffset;
}

// The incoming rect supplies only the aspect ratio; the result is the band between the press and
// the final point and replaces it. Shift limits the band to one axis and Control keeps the ratio,
// both only when constraining is asked for, and Shift wins when both are held.
void TrackRectResize(const PixelRect& clip, PixelRect* rect, bool constrain) {
  const PixelPoint start = LocalMousePoint();
  const int32_t startWidth = int32_t{rect->right} - rect->left;
  const int32_t startHeight = int32_t{rect->bottom} - rect->top;
  // Without a width and a height there is no aspect ratio to keep.
  const bool hasAspect = startWidth > 0 && startHeight > 0;
  TemporaryRegion previousClip;
  TemporaryRegion clipRegion;
  // The old clip is saved before the tracking clip goes in; if it could not be saved, the port's
  // placement is refreshed at the end instead.
  const bool hadClip = previousClip.made() && GetClipRegion(previousClip.get());
  if (clipRegion.made()) {
    SetRegionToRect(clipRegion.get(), clip);
    ApplyPortClip(clipRegion.get());
  }
  PixelPoint spanEnd = start;
  auto band = [&]() {
    PixelRect out;
    RectFromPoints(PackPoint(start), PackPoint(spanEnd), &out);
    return out;
  };
  PixelRect drawn = band();
  InvertFrame(drawn);
  uint32_t drawnTick = CurrentTicks();
  enum class Axis { kNone, kHorizontal, kVertical } axis = Axis::kNone;
  PixelPoint point = start;
  bool down = true;
  while (down) {
    down = MouseStillDownLocal(&point);
    int32_t dx = int32_t{point.h} - start.h;
    int32_t dy = int32_t{point.v} - start.v;
    if (constrain && GetInputState().shiftKeyDown) {
      // The axis is fixed by the first movement seen with Shift down and kept until the tracking
      // ends, even if Shift is let go and pressed again. Equal distances choose vertical.
      if (axis == Axis::kNone && (dx != 0 || dy != 0)) {
        axis = std::abs(dx) <= std::abs(dy) ? Axis::kVertical : Axis::kHorizontal;
      }
      if (axis == Axis::kVertical) dx = 0;
      if (axis == Axis::kHorizontal) dy = 0;
    } else if (constrain && GetInputState().controlKeyDown && hasAspect) {
      // The longer movement sets the other one, which keeps its own sign. For a rect 200 wide and
      // 100 high, dx 50 and dy -10 give 50 * 100 / 200 = 25, so dy becomes -25. A zero counts as
      // positive.
      if (std::abs(dx) > std::abs(dy)) {
        const int32_t derived = SaturatingToInt32(
            std::round(static_cast<double>(std::abs(dx)) * startHeight / startWidth));
        dy = dy < 0 ? -derived : derived;
      } else {
        const int32_t derived = SaturatingToInt32(
            std::round(static_cast<double>(std::abs(dy)) * startWidth / startHeight));
        dx = dx < 0 ? -derived : derived;
      }
    }
    spanEnd = PixelPoint{PinToShort(start.v + dy), PinToShort(start.h + dx)};
    const uint32_t tick = CurrentTicks();
    // The band is redrawn at most once per tick. A skipped redraw loses nothing, because the
    // result is built from the last point and not from the band on screen.
    if (down && tick != drawnTick && !(band() == drawn)) {
      InvertFrame(drawn);
      drawn = band();
      InvertFrame(drawn);
      drawnTick = tick;
    }
    if (down) WaitForPointer();
  }
  InvertFrame(drawn);
  *rect = band();
  if (hadClip) {
    SetClipRegion(previousClip.get());
  } else {
    RefreshPortPlacement();
  }
}

void DragWindowByTitle() {
  const WindowRecordId hit = GetWindowManagerState().hitRecord;
  if (WindowRecordOf(hit) == nullptr) return;
  const PixelPoint press = MousePoint();
  if (hit != ActiveWindowRecord() && !GetEventModifiers().rightButtonModifier) {
    SelectWindowRecord(hit);
  }
  // Selecting the window may have taken until after the release; then the press was a plain click
  // and nothing is dragged.
  if (!IsButtonStillDown()) return;
  // Looked up again because selecting the window can run other code; the pointer from before is
  // not relied on.
  const OpenWindowRecord* record = WindowRecordOf(hit);
  if (record == nullptr) return;
  PixelRect client;
  GetMainClientRect(&client);
  const PixelRect clientInset = InsetRect(client, kPointerMargin);
  PixelRect limit = clientInset;
  PixelRect outer = limit;
  bool locked = false;
  if (const OpenWindowRecord* corkboard = EnclosingCorkboard(*record)) {
    locked = IsLockedCorkboard(*corkboard);
    // The whole frame stays inside the corkboard's content.
    const PixelRect& frame = record->frameRect;
    const PixelRect& inside = corkboard->rect;
    // The limits are for the pointer, not the frame, so they keep its distance from each frame
    // edge. With content from 100 to 500, a frame from 120 to 320 and a press at 150, the pointer
    // may go from 130 to 330: at 130 the frame starts at 100, at 330 it ends at 500. The added 1
    // makes the far limit exclusive.
    limit = PixelRect{PinToShort(inside.top + (press.v - frame.top)),
                      PinToShort(inside.left + (press.h - frame.left)),
                      PinToShort(inside.bottom - (frame.bottom - press.v) + 1),
                      PinToShort(inside.right - (frame.right - press.h) + 1)};
    // Up to 64 pixels past the limit, and still within the client area, the pointer is pulled back
    // so the outline sticks to the corkboard's edge; farther out the outline disappears.
    PixelRect grown = InsetRect(limit, -kCorkboardPinBand);
    if (!IntersectRects(grown, clientInset, &outer)) outer = PixelRect{};
  }
  TemporaryRegion outline;
  TemporaryRegion clip;
  if (!outline.made() || !clip.made()) return;
  CopyRegion(record->frameRegion, outline.get());
  SavedPort saved;
  EnterRootPort(&saved);
  ClipToMainWindowBehindFrontFrames(hit, clip.get());
  InvertRegionOutline(outline.get());
  bool visible = true;
  PixelPoint last = press;
  PixelPoint point = press;
  bool down = true;
  while (down) {
    down = MouseStillDown(&point);
    point.h = PullIntoBand(point.h, limit.left, limit.right, outer.left, outer.right);
    point.v = PullIntoBand(point.v, limit.top, limit.bottom, outer.top, outer.bottom);
    if (!(point == last)) {
      if (visible) InvertRegionOutline(outline.get());
      OffsetRegion(outline.get(), int32_t{point.h} - last.h, int32_t{point.v} - last.v);
      last = point;
      // Visibility also decides the drop: releasing where no outline shows abandons the move. The
      // test uses the pulled-back point, so the band around a corkboard still counts as inside.
      visible = RegionContainsPoint(PackPoint(point), RootRegion()) && InRect(point, limit);
      if (visible) InvertRegionOutline(outline.get());
    }
    if (down) WaitForPointer();
  }
  if (visible) InvertRegionOutline(outline.get());
  RestorePort(&saved);
  if (!visible) return;
  const int32_t dh = int32_t{last.h} - press.h;
  const int32_t dv = int32_t{last.v} - press.v;
  // Windows on a locked corkboard can be dragged in outline but stay where they are; the message
  // appears only if the drag would have moved them.
  if (locked) {
    if (dh != 0 || dv != 0) RaiseListedError(kLockedCorkboardMessage);
    return;
  }
  MoveWindowRecordBy(hit, dh, dv);
}

void GrowCurrentWindow() {
  const WindowRecordId current = CurrentWindowRecord();
  const OpenWindowRecord* record = WindowRecordOf(current);
  if (record == nullptr) return;
  const bool document = record->layer == kDocumentLayer;
  const OpenWindowRecord* corkboard = EnclosingCorkboard(*record);
  const bool locked = document && corkboard != nullptr && IsLockedCorkboard(*corkboard);
  GrowTrack track;
  track.content = record->rect;
  track.frameStyle = record->frameStyle;
  SizeLimitsAsRect(&track.limits);
  int32_t width = 0;
  int32_t height = 0;
  if (!TrackGrowBehindFrontFrames(current, track, &width, &height)) return;
  // As with dragging, the lock is applied only after tracking, so the outline follows the pointer
  // and the size is then dropped.
  if (locked) {
    RaiseListedError(kLockedCorkboardMessage);
    return;
  }
  ResizeCurrentWindow(width, height);
  PostTask(kContentPassLevel);
  // The flag marks the document as sized by hand; Zoom clears it when it enlarges the window and
  // sets it on the way back.
  if (document && IsObjectCell(GetCurrentWindow())) {
    SetObjectFlagOf(GetCurrentWindow(), kUserSizedFlagBit, true);
  }
}

void HandleGrowBoxPress() {
  if (GetClickPhase() == kMouseDownPhase) {
    GrowCurrentWindow();
  } else if (GetClickPhase() == kCursorPhase) {
    SelectCursor(kArrowCursor);
  }
}

void GrowPalette(int32_t palette) {
  if (GetClickPhase() == kCursorPhase) {
    SelectCursor(kArrowCursor);
    return;
  }
  const WindowRecordId id = PaletteRecord(palette);
  const OpenWindowRecord* record = WindowRecordOf(id);
  if (record == nullptr) return;
  const PixelRect& startUp = GetWindowManagerState().startUpClientRect;
  GrowTrack track;
  track.content = record->rect;
  track.frameStyle = record->frameStyle;
  // The maximum is the client area's size at start-up but at least 80, so it cannot fall below the
  // minimum: a start-up height of 60 gives limits of 80 and 80.
  track.limits = PixelRect{kPaletteMinimumSide, kPaletteMinimumSide,
                           PinToShort(std::max<int32_t>(kPaletteMinimumSide,
                                                        startUp.bottom - startUp.top)),
                           PinToShort(std::max<int32_t>(kPaletteMinimumSide,
                                                        startUp.right - startUp.left))};
  int32_t width = 0;
  int32_t height = 0;
  if (!TrackGrowBehindFrontFrames(id, track, &width, &height)) return;
  // Releasing at the old size skips the hide, show and content redraw.
  if (width == int32_t{track.content.right} - track.content.left &&
      height == int32_t{track.content.bottom} - track.content.top) {
    return;
  }
  SetRecordRectSize(id, width, height);
  RedrawPaletteContent(palette);
}

// Switches between the kind's zoomed rect and the stored standard rect. A window already at the
// zoomed rect returns to the standard one; from any other rect, the present one is stored as
// standard first, so the next zoom can restore it. A release outside the box changes nothing.
void Zoom(const PixelRect& zoomBox) {
  if (!TrackZoomBox(zoomBox)) return;
  const WindowRecordId current = CurrentWindowRecord();
  const OpenWindowRecord* record = WindowRecordOf(current);
  if (record == nullptr) return;
  // Set for the whole move, so code called from it can ask IsZooming; the only later exit passes
  // the line that clears it.
  MutableWindowManagerState().zooming = true;
  const WindowRecordId savedPort = PortRecord();
  SetPortToRecord(current);
  const PixelRect now = record->rect;
  PixelRect big = now;
  ZoomRectByKind(&big);
  const bool document = record->layer == kDocumentLayer && IsObjectCell(GetCurrentWindow());
  if (big == now) {
    MoveAndSizeCurrentWindow(record->standardRect);
    if (document) SetObjectFlagOf(GetCurrentWindow(), kUserSizedFlagBit, true);
  } else {
    MutableWindowRecordOf(current)->standardRect = now;
    MoveAndSizeCurrentWindow(big);
    if (document) SetObjectFlagOf(GetCurrentWindow(), kUserSizedFlagBit, false);
  }
  MutableWindowManagerState().zooming = false;
  SetPortToRecord(savedPort);
}

bool IsZooming() { return GetWindowManagerState().zooming; }

int32_t ZoomAnimationTicks(uint16_t preference) {
  if (preference == 1) return 5;
  if (preference == 3) return 20;
  return 10;
}

PixelRect ZoomOutlineAt(const PixelRect& iconRect, const PixelRect& frameRect, bool opening,
                        int32_t elapsed, int32_t ticks) {
  // The fraction is 0 at the icon and 1 at the frame, and closing runs it backwards. With an icon
  // edge at 10, a frame edge at 110 and 5 of 20 ticks elapsed, opening gives 0.25 and 35, closing
  // 0.75 and 85. The tick count must not be zero.
  const double toward = static_cast<double>(opening ? elapsed : ticks - elapsed) / ticks;
  auto mix = [toward](int16_t icon, int16_t frame) {
    return SaturatingToInt16(std::trunc((1.0 - toward) * icon + toward * frame));
  };
  return PixelRect{mix(iconRect.top, frameRect.top), mix(iconRect.left, frameRect.left),
                   mix(iconRect.bottom, frameRect.bottom), mix(iconRect.right, frameRect.right)};
}

// Keeps a trail of at most three outlines on screen: drawing a fourth erases the oldest by
// inverting it again. The return value lists each outline in the order drawn, including those
// already erased.
std::vector<PixelRect> AnimateZoomBetween(const PixelRect& iconRect, const PixelRect& frameRect,
                                          bool opening, uint16_t preference) {
  constexpr size_t kTrail = 3;
  const int32_t ticks = ZoomAnimationTicks(preference);
  std::vector<PixelRect> drawnInOrder;
  std::deque<PixelRect> shown;
  auto draw = [&](const PixelRect& outline) {
    InvertFrame(outline);
    drawnInOrder.push_back(outline);
    shown.push_back(outline);
    if (shown.size() > kTrail) {
      InvertFrame(shown.front());
      shown.pop_front();
    }
  };
  RootPortScope root;
  ClipToMainWindow();
  draw(opening ? iconRect : frameRect);
  const uint32_t startTick = CurrentTicks();
  uint32_t lastTick = startTick;
  int32_t elapsed = 0;
  while (elapsed < ticks) {
    uint32_t tick = CurrentTicks();
    // Sleeps to the next multiple of 16 milliseconds: at 1005 the remainder is 13, so it sleeps 3.
    // The loop repeats if the tick has not advanced on waking.
    while (tick == lastTick) {
      const uint32_t intoTick = os::Milliseconds() % kTickMilliseconds;
      os::SleepMilliseconds(kTickMilliseconds - intoTick);
      tick = CurrentTicks();
    }
    lastTick = tick;
    // Progress follows the clock and not the number of rounds, so a delay skips outlines instead
    // of lengthening the animation. Capping at the tick count makes the last outline land exactly
    // on the end rect.
    elapsed = static_cast<int32_t>(std::min<uint32_t>(tick - startTick, ticks));
    draw(ZoomOutlineAt(iconRect, frameRect, opening, elapsed, ticks));
  }
  for (const PixelRect& outline : shown) InvertFrame(outline);
  return drawnInOrder;
}

Upcall<bool(CellId, PixelRect*)>& ShownIconRectUpcall() { return shownIconRect; }

void AnimateZoomForObject(CellId object, bool opening) {
  const uint16_t preference = GetWordPreference(kZoomPreference);
  // Preference 0 turns the animation off; the other values only choose its length in
  // ZoomAnimationTicks.
  if (preference == 0) return;
  PixelRect icon;
  if (!shownIconRect(object, &icon)) return;
  PixelRect frame;
  FrameRectOfObject(object, &frame);
  AnimateZoomBetween(icon, frame, opening, preference);
}

}  // namespace korvel
