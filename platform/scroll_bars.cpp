/*
 * Lays out, draws and tracks the scroll bars of windows, with each bar's state in a memory handle
 * stored as a runtime attribute of the current window. To draw, DrawScrollBar splits the bar into
 * parts and renders them one by one through the offscreen buffer, with routines that read the
 * shared look variable. A press goes from ClickScrollingWindow to TrackScrollBar and on to
 * AutoRepeat or TrackThumb, which loop until the button is up. The scrolling itself is done by
 * routines looked up by window kind in the ScrollRouting tables. Bars are found through the
 * current window, so ScrollWheelAt enters the window under the pointer first.
 */
#include "platform/scroll_bars.h"

#include <algorithm>
#include <cmath>

#include "foundation/clamps.h"
#include "foundation/task_levels.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/cursors.h"
#include "platform/frame_bevels.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"
#include "platform/update_passes.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "store/current_window.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kArrowLength = 13;
constexpr int32_t kThumbLength = 13;
// The thumb's 13 pixels plus a one-pixel line on each side.
constexpr int32_t kThumbWithLines = 15;
// The bar's 13 pixels plus the one-pixel line between it and the content.
constexpr int32_t kSeparatorInset = 14;
constexpr ColourIndex kGlyphGrey = 68;
constexpr ColourIndex kTrackColour = 79;
constexpr int32_t kTrackPatternGlyph = 220;
constexpr int32_t kSizeBoxGlyph = 184;
constexpr int32_t kVerticalThumbGlyph = 193;
constexpr int32_t kHorizontalThumbGlyph = 194;
// Added to an arrow's glyph number while it is pressed: 186 becomes 190.
constexpr int32_t kPressedGlyphStep = 4;
constexpr uint32_t kTickMilliseconds = 16;
// AutoRepeat takes a step off before its first wait, so that wait is 8 ticks, not 10.
constexpr int32_t kFirstRepeatDelay = 10;
constexpr int32_t kRepeatDelayStep = 2;
constexpr int32_t kFastestRepeat = 2;
constexpr int32_t kWheelStepsPerNotch = 3;

// A local static is built on first use, so the tables can be reached even while other files'
// globals are being initialised.
ScrollRoutingTables& RoutingTables() {
  static ScrollRoutingTables tables;
  return tables;
}

// Step routines are told only direction and page, so this is how they learn which bar is
// scrolling, through IsTrackingVerticalBar.
bool trackingVertical = false;

// Clamps to 32 bits before the cast, which would otherwise wrap a large value into a wrong small
// one.
int16_t Short(int64_t value) { return PinToShort(static_cast<int32_t>(
    std::clamp<int64_t>(value, INT32_MIN, INT32_MAX))); }

// A stretch [from, to) along the bar, clipped to [low, high), as a rect across the bar.
PixelRect Along(const PixelRect& bar, bool vertical, int64_t from, int64_t to, int64_t low,
                int64_t high) {
  // The end is clamped against the clipped start, so a stretch that is reversed or out of range
  // comes out empty, not inverted: [20, 30) within [0, 15) gives [15, 15). Callers must pass low
  // no greater than high, as std::clamp requires.
  from = std::clamp(from, low, high);
  to = std::clamp(to, from, high);
  if (vertical) return PixelRect{Short(from), bar.left, Short(to), bar.right};
  return PixelRect{bar.top, Short(from), bar.bottom, Short(to)};
}

uint16_t CurrentKind() { return GetCurrentWindowKind(); }

RuntimeAttributeKey KeyOf(bool vertical) {
  return vertical ? kVerticalScrollBarAttribute : kHorizontalScrollBarAttribute;
}

// Gives nullptr for no handle and for a block too small to hold a record. The pointer leads into
// the handle's own memory, so the loops that call out to other routines look it up again
// afterwards.
ScrollBarRecord* RecordOf(MemHandle bar) {
  if (bar == kNoMemHandle || MemHandleSize(bar) < static_cast<int32_t>(sizeof(ScrollBarRecord))) {
    return nullptr;
  }
  return reinterpret_cast<ScrollBarRecord*>(MemHandleDataAt(bar, 0));
}

// What the part being rendered shows; the renders take no argument at the buffer's depth.
struct PartLook {
  int32_t glyph = 0;
  // Where the track pattern starts, so that it can line up with a point outside the rect being
  // filled.
  int32_t anchorH = 0;
  int32_t anchorV = 0;
  bool vertical = false;
};
// Must be set before Render, since the part routines read it while they draw.
PartLook look;

// Part routines get no rect either; they read it from the port at the moment they run.
PixelRect Target() { return GetPortGeometry().drawRect; }

void DrawForegroundPart() {
  const SavedFillColour saved;
  UseForegroundColour();
  FillRectWithFillColour(Target());
}

void DrawArrowPart() {
  DrawThinBevel();
  const PixelRect r = Target();
  DrawSmallIconInColour(look.glyph, r.left, r.top, IconColour(kGlyphGrey));
}

void DrawRaisedGlyphPart() {
  DrawRaisedBevel();
  const PixelRect r = Target();
  // The glyph is drawn uninverted even while icons are pressed; the earlier setting is put back so
  // that icons drawn later are not affected.
  const bool pressed = GetGraphicsState().iconsPressed;
  SetIconsInverted(false);
  DrawSmallIconInColour(look.glyph, r.left, r.top, IconColour(kGlyphGrey));
  SetIconsInverted(pressed);
}

void DrawTrackFillPart() {
  const PixelRect r = Target();
  const SavedFillColour saved;
  if (IsColourAvailable()) {
    FillRectInColour(r, kTrackColour);
    // Set after the plain fill, for the pattern tiled below. Without colour the pattern goes over
    // the erased background in the fill colour already in force.
    SetFillColour(kGlyphGrey);
  } else {
    EraseRectToBackground(r);
  }
  TileGlyph(r, kTrackPatternGlyph, look.anchorH, look.anchorV, 4, 4);
}

void DrawEmptyTrackPart() {
  if (IsColourAvailable()) {
    DrawEdgeBand(look.vertical);
  } else {
    EraseRectToBackground(Target());
  }
}

void DrawBackgroundPart() { EraseRectToBackground(Target()); }

void Render(const PixelRect& rect, DrawRoutine routine) {
  // Parts that found no room on a short bar arrive here as empty rects and are dropped, so
  // DrawBarParts need not test for them.
  if (RectIsEmpty(rect)) return;
  DrawViaOffscreenBuffer(rect, routine);
}

void RenderGlyph(const PixelRect& rect, DrawRoutine routine, int32_t glyph) {
  look.glyph = glyph;
  Render(rect, routine);
}

void RenderTrackFill(const PixelRect& rect, int32_t anchorH, int32_t anchorV) {
  look.anchorH = anchorH;
  look.anchorV = anchorV;
  Render(rect, DrawTrackFillPart);
}

bool FurnitureDrawn() { return GetGraphicsState().windowFurniture; }

// Renders the parts in order along the bar. On a very short bar the second arrow can overlap the
// first line, and being drawn last it covers it.
void DrawBarParts(const ScrollBarRecord& bar, bool vertical) {
  const ScrollBarParts parts = SplitScrollBarParts(bar, vertical);
  look.vertical = vertical;
  const int32_t first = vertical ? 186 : 188;
  const int32_t second = vertical ? 185 : 187;
  RenderGlyph(parts.firstArrow, DrawArrowPart,
              bar.pressedPart == kFirstArrowPart ? first + kPressedGlyphStep : first);
  Render(parts.firstLine, DrawForegroundPart);
  // With nothing to scroll there is no thumb, and the whole track is drawn as one plain part.
  if (bar.maximum > 0) {
    const PixelRect& before = parts.pageBefore;
    const PixelRect& after = parts.pageAfter;
    if (vertical) {
      // The pattern before the thumb is anchored at the track's start and the one after it at the
      // track's end. Neither point moves with the thumb, so the pattern stays still while the
      // thumb slides over it.
      RenderTrackFill(before, before.left, before.top);
    } else {
      RenderTrackFill(before, before.left - 3, before.top);
    }
    Render(parts.thumbLineBefore, DrawForegroundPart);
    RenderGlyph(parts.thumb, DrawRaisedGlyphPart,
                vertical ? kVerticalThumbGlyph : kHorizontalThumbGlyph);
    Render(parts.thumbLineAfter, DrawForegroundPart);
    if (vertical) {
      RenderTrackFill(after, after.left, after.bottom + 1);
    } else {
      RenderTrackFill(after, after.right + 2, after.top);
    }
  } else {
    Render(parts.track, DrawEmptyTrackPart);
  }
  Render(parts.secondLine, DrawForegroundPart);
  RenderGlyph(parts.secondArrow, DrawArrowPart,
              bar.pressedPart == kSecondArrowPart ? second + kPressedGlyphStep : second);
}

void DrawSizeBox(bool active) {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const PixelRect box = ScrollBarRectsOf(local).sizeBox;
  if (active) {
    RenderGlyph(box, DrawRaisedGlyphPart, kSizeBoxGlyph);
  } else {
    Render(box, DrawBackgroundPart);
  }
}

// The lines between the bars present and the content, and between the bars and the box.
void DrawSeparators() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  // In a local rect 200 wide and 100 high the lines are column 186 and row 86. Each bar draws its
  // own line in full and the short line that closes off the size box, so either bar alone gives a
  // complete corner.
  const int32_t column = local.right - kSeparatorInset;
  const int32_t row = local.bottom - kSeparatorInset;
  if (const ScrollBarRecord* bar = ScrollBarOf(true)) {
    Render(PixelRect{bar->rect.top, Short(column), local.bottom, Short(column + 1)},
           DrawForegroundPart);
    Render(PixelRect{Short(row), Short(column), Short(row + 1), local.right}, DrawForegroundPart);
  }
  if (const ScrollBarRecord* bar = ScrollBarOf(false)) {
    Render(PixelRect{Short(row), bar->rect.left, Short(row + 1), local.right}, DrawForegroundPart);
    Render(PixelRect{Short(row), Short(column), local.bottom, Short(column + 1)},
           DrawForegroundPart);
  }
}

bool AnyBar() { return ScrollBarOf(true) != nullptr || ScrollBarOf(false) != nullptr; }

void DrawSeparatorsAndSizeBox(bool active) {
  // A window without bars gets neither lines nor size box.
  if (!FurnitureDrawn() || !AnyBar()) return;
  DrawSeparators();
  DrawSizeBox(active);
}

// Stores the fields of one bar with its shown byte cleared meanwhile.
void StoreBar(bool vertical, const PixelRect& rect, int32_t value, int32_t maximum) {
  ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (bar == nullptr) return;
  bar->shown = 0;
  bar->rect = rect;
  bar->maximum = maximum;
  // Kept as given, even out of range; ClampedScrollBarValue narrows it when the bar is split into
  // parts.
  bar->value = value;
  bar->shown = 1;
}

// Saves the tracking orientation and sets it for one loop.
class TrackingOrientation {
 public:
  // Saves the old value before changing it, so nested tracking unwinds properly and an early
  // return still restores it.
  explicit TrackingOrientation(bool vertical) : saved_(trackingVertical) {
    trackingVertical = vertical;
  }
  ~TrackingOrientation() { trackingVertical = saved_; }
  TrackingOrientation(const TrackingOrientation&) = delete;
  TrackingOrientation& operator=(const TrackingOrientation&) = delete;

 private:
  bool saved_;
};

uint32_t NowTicks() { return os::Milliseconds() / kTickMilliseconds; }

// Waits for the next mouse event or until the tick is reached.
void WaitUntilTick(uint32_t tick) {
  // Tick 10 falls at 160 ms: called at 150 this waits 10 ms, and at 170 it still waits 1 ms, so
  // the timeout asked for is never zero.
  const uint32_t now = os::Milliseconds();
  const uint32_t due = tick * kTickMilliseconds;
  const uint32_t ms = due > now ? due - now : 0;
  os::WaitMouseEventOrTimeout(std::max<uint32_t>(ms, 1));
}

void StepScroll(bool forward, bool page) {
  // The result of Lookup is called unchecked, so the table must yield a callable routine for
  // whatever kind is current.
  ScrollRouting().stepScroll.Lookup(CurrentKind())(forward, page);
}

// Shows the part pressed and scrolls repeatedly, faster and faster, until the button is up. The
// pointer's place is not tested again, so scrolling goes on even when it leaves the part.
void AutoRepeat(MemHandle handle, bool vertical, uint8_t part) {
  ScrollBarRecord* bar = RecordOf(handle);
  if (bar == nullptr) return;
  bar->pressedPart = part;
  DrawScrollBar(handle, vertical);
  const bool forward = part == kSecondArrowPart || part == kPageAfterPart;
  const bool page = part == kPageBeforePart || part == kPageAfterPart;
  int32_t delay = kFirstRepeatDelay;
  // Due at once: the first step comes before the button is tested, so even the shortest click
  // scrolls one step.
  uint32_t due = NowTicks();
  PixelPoint point = LocalMousePoint();
  for (;;) {
    if (NowTicks() >= due) {
      StepScroll(forward, page);
      UpdateCurrentWindowNow();
      delay -= kRepeatDelayStep;
      // The waits run 8, 6, 4 and 2 ticks and then stay at 2. Adding to due, not to the present
      // time, keeps the pace even when a step runs late.
      due += static_cast<uint32_t>(delay > 0 ? delay : kFastestRepeat);
    }
    if (!MouseStillDownLocal(&point)) break;
    WaitUntilTick(due);
  }
  // Looked up again because the step routine and the window update ran in between, and the bar may
  // be gone.
  bar = RecordOf(handle);
  if (bar == nullptr) return;
  bar->pressedPart = kNoScrollBarPart;
  DrawScrollBar(handle, vertical);
}

int32_t Along(PixelPoint point, bool vertical) { return vertical ? point.v : point.h; }

// The thumb follows the pointer along the bar; with the pointer still it steps once a tick.
void TrackThumb(MemHandle handle, bool vertical, const ScrollBarParts& parts) {
  // Movement is measured from the press, so the thumb keeps its place under the pointer and does
  // not jump. With offset 20, travel 100 and maximum 400, a drag of 30 pixels gives offset 50 and
  // value 200.
  const PixelPoint press = LocalMousePoint();
  PixelPoint point = press;
  PixelPoint stepped = press;
  bool first = true;
  uint32_t lastTick = 0;
  for (;;) {
    const uint32_t tick = NowTicks();
    // The first pass always runs; after that a new tick or a moved pointer is needed.
    if (first || tick != lastTick || !(point == stepped)) {
      first = false;
      lastTick = tick;
      stepped = point;
      UpdateCurrentWindowNow();
      // Fetched on each pass, after the update, which may have removed the bar. Parts stays as it
      // was at the press, so the travel does not change during the drag.
      ScrollBarRecord* bar = RecordOf(handle);
      if (bar == nullptr) return;
      const int32_t offset = std::clamp<int32_t>(
          parts.offset + Along(point, vertical) - Along(press, vertical), 0, parts.travel);
      bar->value = ThumbValue(offset, parts.travel, bar->maximum);
      DrawScrollBar(handle, vertical);
      // This routine is told only which bar it is, so the new value must already be in the record.
      ScrollRouting().scrollToValue.Lookup(CurrentKind())(vertical);
    }
    if (!MouseStillDownLocal(&point)) break;
    // A pointer that has moved is followed at once; only a still one waits for the next tick.
    if (point == stepped) WaitUntilTick(lastTick + 1);
  }
}

bool In(PixelPoint point, const PixelRect& rect) {
  return RectContainsPoint(PackPoint(point), rect);
}

}  // namespace

void IgnoreStepScroll(bool forward, bool page) {
  // The casts only keep the compiler from warning about unused parameters.
  static_cast<void>(forward);
  static_cast<void>(page);
}

// Returns the tables for writing, so other modules can enter their routines by window kind.
ScrollRoutingTables& ScrollRouting() { return RoutingTables(); }

void ResetScrollRouting() {
  ScrollRoutingTables& tables = RoutingTables();
  tables.stepScroll.Clear();
  tables.scrollToValue.Clear();
  tables.contentClick.Clear();
  tables.numberBoxClick.Clear();
  trackingVertical = false;
}

// A window {0, 0, 100, 200} gives content {0, 0, 86, 186}, vertical bar {0, 187, 86, 200},
// horizontal bar {87, 0, 100, 186} and size box {87, 187, 100, 200}. Row 86 and column 186 belong
// to none of them and are left for the separator lines.
ScrollBarRects ScrollBarRectsOf(const PixelRect& w) {
  ScrollBarRects rects;
  rects.content = PixelRect{w.top, w.left, Short(w.bottom - 14), Short(w.right - 14)};
  rects.vertical = PixelRect{w.top, Short(w.right - 13), Short(w.bottom - 14), w.right};
  rects.horizontal = PixelRect{Short(w.bottom - 13), w.left, w.bottom, Short(w.right - 14)};
  rects.sizeBox = PixelRect{Short(w.bottom - 13), Short(w.right - 13), w.bottom, w.right};
  return rects;
}

void SplitScrollBarRects(const PixelRect& window, PixelRect* vertical, PixelRect* horizontal,
                         PixelRect* content) {
  const ScrollBarRects rects = ScrollBarRectsOf(window);
  *vertical = rects.vertical;
  *horizontal = rects.horizontal;
  *content = rects.content;
}

int32_t ClampedScrollBarValue(const ScrollBarRecord& bar) {
  // A negative maximum counts as 0, since std::clamp needs its upper bound no lower than its lower
  // one.
  return std::clamp(bar.value, 0, std::max(bar.maximum, 0));
}

int32_t ThumbOffset(int32_t travel, int32_t value, int32_t maximum) {
  // Avoids dividing by zero and puts the thumb at the start when there is nothing to scroll.
  if (maximum <= 0) return 0;
  // The added half rounds to the nearest pixel: travel 100, value 2 and maximum 3 give 67.17, so
  // 67.
  return SaturatingToInt32(static_cast<double>(travel) *
                               (static_cast<double>(value) / static_cast<double>(maximum)) +
                           0.5);
}

// The inverse of ThumbOffset, with the same rounding: offset 50 of travel 100 with maximum 3 gives
// 2. The product is taken in doubles, so large maximums do not overflow.
int32_t ThumbValue(int32_t offset, int32_t travel, int32_t maximum) {
  if (travel <= 0) return 0;
  return SaturatingToInt32(static_cast<double>(offset) * static_cast<double>(maximum) /
                               static_cast<double>(travel) +
                           0.5);
}

// A vertical bar from 0 to 100 with value 50 of 100 has arrows at 0-13 and 87-100, lines at 13 and
// 86, and track 14-86. Its travel is 72 - 15 = 57 and its offset 29, so the thumb with its lines
// takes 43-58, and the page parts are 14-43 and 58-86.
ScrollBarParts SplitScrollBarParts(const ScrollBarRecord& bar, bool vertical) {
  ScrollBarParts parts;
  const PixelRect& r = bar.rect;
  const int64_t start = vertical ? r.top : r.left;
  // A reversed rect counts as having no length, which keeps the limits given to Along in order.
  const int64_t end = std::max<int64_t>(vertical ? r.bottom : r.right, start);
  // On a bar of 20 pixels the first arrow keeps its 13 and the second is cut to the 7 that remain.
  const int64_t firstEnd = std::min(start + kArrowLength, end);
  parts.firstArrow = Along(r, vertical, start, start + kArrowLength, start, end);
  // Everything after the first arrow yields to it.
  const int64_t low = firstEnd;
  parts.firstLine = Along(r, vertical, start + kArrowLength, start + kArrowLength + 1, low, end);
  const int64_t trackStart = start + kArrowLength + 1;
  const int64_t trackEnd = std::max(end - kArrowLength - 1, trackStart);
  parts.track = Along(r, vertical, trackStart, trackEnd, low, end);
  parts.secondLine = Along(r, vertical, end - kArrowLength - 1, end - kArrowLength, low, end);
  parts.secondArrow = Along(r, vertical, end - kArrowLength, end, low, end);
  // Zero when the track is shorter than the thumb with its lines; the thumb then stays at the
  // start and is clipped to the track.
  parts.travel = static_cast<int32_t>(std::max<int64_t>(trackEnd - trackStart - kThumbWithLines, 0));
  parts.offset = ThumbOffset(parts.travel, ClampedScrollBarValue(bar), bar.maximum);
  const int64_t thumbStart = trackStart + parts.offset;
  const int64_t trackLow = std::max(trackStart, low);
  const int64_t trackHigh = std::max(trackEnd, trackLow);
  parts.pageBefore = Along(r, vertical, trackStart, thumbStart, trackLow, trackHigh);
  parts.thumbLineBefore = Along(r, vertical, thumbStart, thumbStart + 1, trackLow, trackHigh);
  parts.thumb = Along(r, vertical, thumbStart + 1, thumbStart + 1 + kThumbLength, trackLow,
                      trackHigh);
  parts.thumbLineAfter = Along(r, vertical, thumbStart + 1 + kThumbLength,
                               thumbStart + kThumbWithLines, trackLow, trackHigh);
  parts.pageAfter = Along(r, vertical, thumbStart + kThumbWithLines, trackEnd, trackLow, trackHigh);
  return parts;
}

MemHandle ScrollBarHandle(bool vertical) {
  const CellId window = GetCurrentWindow();
  int32_t value = 0;
  // A negative id means there is no current window. The attribute store holds plain integers, so
  // the handle is kept as one and cast back here.
  if (window < 0 || !GetRuntimeAttribute(window, KeyOf(vertical), &value)) return kNoMemHandle;
  return static_cast<MemHandle>(value);
}

ScrollBarRecord* ScrollBarOf(bool vertical) { return RecordOf(ScrollBarHandle(vertical)); }

bool AttachScrollBar(const PixelRect& rect, bool vertical, int32_t value, int32_t maximum) {
  const CellId window = GetCurrentWindow();
  if (window < 0) return false;
  MemHandle handle = kNoMemHandle;
  // Allocated before the old bar is detached, so a failed allocation leaves the window as it was.
  if (!AllocMemHandle(static_cast<int32_t>(sizeof(ScrollBarRecord)), &handle)) return false;
  ScrollBarRecord* bar = RecordOf(handle);
  *bar = ScrollBarRecord{};
  bar->rect = rect;
  bar->value = value;
  bar->maximum = maximum;
  bar->shown = 1;
  // Replaces any bar of the same orientation. Should adding the new attribute then fail, the new
  // record is freed and the window has no such bar.
  DetachScrollBar(vertical);
  if (!AddRuntimeAttribute(window, KeyOf(vertical), static_cast<int32_t>(handle))) {
    FreeMemHandle(handle);
    return false;
  }
  // In an inactive window the bar is not drawn yet; ActivateScrollBars marks and draws it later.
  if (IsCurrentWindowActive()) {
    RecordOf(handle)->active = 1;
    DrawScrollBar(handle, vertical);
  }
  return true;
}

void DetachScrollBar(bool vertical) {
  const MemHandle handle = ScrollBarHandle(vertical);
  if (handle == kNoMemHandle) return;
  // The attribute goes before the memory, so no lookup can find a handle already freed. Nothing is
  // erased here: the bar's pixels stay until something else draws there.
  RemoveRuntimeAttribute(GetCurrentWindow(), KeyOf(vertical));
  FreeMemHandleIfAny(handle);
}

void DrawScrollBar(MemHandle handle, bool vertical) {
  const ScrollBarRecord* bar = RecordOf(handle);
  if (bar == nullptr || !FurnitureDrawn()) return;
  // All parts are drawn from one copy, so a change to the record during drawing cannot mix two
  // states.
  const ScrollBarRecord copy = *bar;
  if (copy.shown != 0 && copy.active != 0) DrawBarParts(copy, vertical);
  // A vertical bar that starts below the window's top gets a line above it, even while the bar
  // itself is hidden or inactive.
  if (vertical && copy.rect.top > 0) {
    Render(PixelRect{Short(copy.rect.top - 1), copy.rect.left, copy.rect.top, copy.rect.right},
           DrawForegroundPart);
  }
}

void SetScrollBarActive(MemHandle handle, bool vertical, bool active) {
  ScrollBarRecord* bar = RecordOf(handle);
  if (bar == nullptr) return;
  // Set before drawing, since DrawScrollBar skips the parts of an inactive bar.
  bar->active = active ? 1 : 0;
  if (active) {
    DrawScrollBar(handle, vertical);
  } else if (FurnitureDrawn()) {
    Render(bar->rect, DrawBackgroundPart);
  }
}

void ActivateScrollBars(bool active) {
  for (bool vertical : {false, true}) {
    const MemHandle handle = ScrollBarHandle(vertical);
    if (handle != kNoMemHandle) SetScrollBarActive(handle, vertical, active);
  }
  // Comes after the bars; deactivating keeps the lines but blanks the size box.
  DrawSeparatorsAndSizeBox(active);
}

void RedrawScrollBars() {
  for (bool vertical : {false, true}) {
    const MemHandle handle = ScrollBarHandle(vertical);
    if (handle != kNoMemHandle) DrawScrollBar(handle, vertical);
  }
  DrawSeparatorsAndSizeBox(IsCurrentWindowActive());
}

void SetScrollBarsGeometry(const PixelRect& horizontalRect, const PixelRect& verticalRect,
                           int32_t horizontalValue, int32_t verticalValue,
                           int32_t horizontalMaximum, int32_t verticalMaximum) {
  // Needs both bars; with one missing, the other is left unchanged too.
  if (ScrollBarOf(false) == nullptr || ScrollBarOf(true) == nullptr) return;
  // Both records are stored before either bar is drawn, so drawing never sees one new bar beside
  // one old.
  StoreBar(false, horizontalRect, horizontalValue, horizontalMaximum);
  StoreBar(true, verticalRect, verticalValue, verticalMaximum);
  DrawScrollBar(ScrollBarHandle(false), false);
  DrawScrollBar(ScrollBarHandle(true), true);
  DrawSeparatorsAndSizeBox(IsCurrentWindowActive());
}

void SetVerticalScrollBar(const PixelRect& rect, int32_t value, int32_t maximum) {
  if (ScrollBarOf(true) == nullptr) return;
  StoreBar(true, rect, value, maximum);
  DrawScrollBar(ScrollBarHandle(true), true);
  DrawSeparatorsAndSizeBox(IsCurrentWindowActive());
}

void SetHorizontalScrollBar(const PixelRect& rect, int32_t value, int32_t maximum) {
  if (ScrollBarOf(false) == nullptr) return;
  StoreBar(false, rect, value, maximum);
  DrawScrollBar(ScrollBarHandle(false), false);
  DrawSeparatorsAndSizeBox(IsCurrentWindowActive());
}

// The rect does not change, so the separators and the size box need no redraw here.
void SetScrollBarRange(bool vertical, int32_t value, int32_t maximum) {
  ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (bar == nullptr) return;
  bar->maximum = maximum;
  bar->value = value;
  DrawScrollBar(ScrollBarHandle(vertical), vertical);
}

void SetScrollBarValue(int32_t value, bool vertical) {
  ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (bar == nullptr) return;
  bar->value = value;
  DrawScrollBar(ScrollBarHandle(vertical), vertical);
}

// Sorts a press by two edges, 14 pixels in from the right and from the bottom. In a 200 by 100
// window with both bars, a press at h 190, v 40 goes to the vertical bar, h 50, v 90 to the
// horizontal one, and h 190, v 90 to the grow box.
void ClickScrollingWindow() {
  const PixelPoint point = LocalMousePoint();
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const int32_t edgeH = local.right - kSeparatorInset;
  const int32_t edgeV = local.bottom - kSeparatorInset;
  const MemHandle horizontal = ScrollBarHandle(false);
  const MemHandle vertical = ScrollBarHandle(true);
  const WindowRoutine contentClick = ScrollRouting().contentClick.Lookup(CurrentKind());
  if (horizontal != kNoMemHandle && vertical != kNoMemHandle) {
    if (point.h < edgeH) {
      if (point.v < edgeV) {
        contentClick();
      } else {
        TrackScrollBar(horizontal, false);
      }
    } else if (point.v >= edgeV) {
      HandleGrowBoxPress();
    } else {
      TrackScrollBar(vertical, true);
    }
  } else if (horizontal != kNoMemHandle) {
    // With no vertical bar, the content reaches the window's right side above the bottom strip.
    if (point.v < edgeV) {
      contentClick();
    } else if (point.h < edgeH) {
      TrackScrollBar(horizontal, false);
    } else {
      HandleGrowBoxPress();
    }
  } else if (const ScrollBarRecord* bar = RecordOf(vertical)) {
    const int16_t barTop = bar->rect.top;
    // With no horizontal bar, the content reaches down to the window's bottom.
    if (point.h < edgeH) {
      contentClick();
    } else if (point.v >= edgeV) {
      HandleGrowBoxPress();
    } else if (barTop >= 1 && point.v < barTop) {
      // The vertical bar starts lower down here, and the space above it takes its own kind of
      // click.
      ScrollRouting().numberBoxClick.Lookup(CurrentKind())();
    } else {
      TrackScrollBar(vertical, true);
    }
  } else {
    // Without bars no part of the window is told apart, and any press goes to the grow box.
    HandleGrowBoxPress();
  }
}

void ActivateWindowScrollBars() { ActivateScrollBars(true); }
void DeactivateWindowScrollBars() { ActivateScrollBars(false); }

bool IsTrackingVerticalBar() { return trackingVertical; }

void TrackScrollBar(MemHandle handle, bool vertical) {
  const ScrollBarRecord* bar = RecordOf(handle);
  if (bar == nullptr) return;
  // Split once, at the press; the drag keeps working with these parts.
  const ScrollBarParts parts = SplitScrollBarParts(*bar, vertical);
  // Lives until the return, so step and scroll routines called while tracking see the right
  // orientation.
  const TrackingOrientation orientation(vertical);
  const int16_t phase = GetClickPhase();
  if (phase == kCursorPhase) {
    SelectCursor(kArrowCursor);
    return;
  }
  if (phase != kMouseDownPhase) return;
  const PixelPoint point = LocalMousePoint();
  // Arrows are tested before the maximum, so they step even on a bar with an empty track. The
  // lines beside the arrows and the thumb belong to no part tested, so a press on them does
  // nothing.
  if (In(point, parts.firstArrow)) {
    AutoRepeat(handle, vertical, kFirstArrowPart);
  } else if (In(point, parts.secondArrow)) {
    AutoRepeat(handle, vertical, kSecondArrowPart);
  } else if (bar->maximum <= 0) {
    return;  // an empty track takes no press
  } else if (In(point, parts.pageBefore)) {
    AutoRepeat(handle, vertical, kPageBeforePart);
  } else if (In(point, parts.pageAfter)) {
    AutoRepeat(handle, vertical, kPageAfterPart);
  } else if (In(point, parts.thumb)) {
    TrackThumb(handle, vertical, parts);
  }
}

void ScrollWheelAt(PixelPoint point, int32_t notches, bool shift) {
  if (notches == 0) return;
  const PackedPoint packed = PackPoint(point);
  // Walks the window list from its head and stops at the first shown window whose frame holds the
  // point. The step count ends the walk even if the links form a loop.
  WindowRecordId at = GetWindowManagerState().listHead;
  const OpenWindowRecord* record = nullptr;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    record = WindowRecordOf(at);
    if (record == nullptr) return;
    if (record->shown != 0 && RectContainsPoint(packed, record->frameRect)) break;
    at = record->next;
  }
  // A point over no window, or over a palette, scrolls nothing.
  if (WindowRecordOf(at) == nullptr || WindowRecordOf(at)->layer == kPaletteLayer) return;
  // Taken before EnterRecord makes the window under the pointer current, which the bar and routine
  // lookups below depend on.
  const SavedWindowState saved;
  EnterRecord(at);
  const bool vertical = !shift;
  if (ScrollBarHandle(vertical) == kNoMemHandle) return;
  const TrackingOrientation orientation(vertical);
  const bool forward = notches < 0;  // a notch away from the user shows what lies before
  // Widened before std::abs, because the lowest 32-bit value has no positive counterpart. Two
  // notches make 6 steps, and the cap of 1000 notches allows 3000 at most.
  const int64_t steps = std::min<int64_t>(std::abs(int64_t{notches}), 1000) * kWheelStepsPerNotch;
  // Steps by line, not page, and updates the window once after the last step, not after each.
  for (int64_t i = 0; i < steps; ++i) StepScroll(forward, false);
  UpdateCurrentWindowNow();
}

}  // namespace korvel
