#include "desktop/links.h"

#include "desktop/folder_windows.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "platform/event_queue.h"
#include "platform/frame_buffer.h"
#include "platform/pixel_rects.h"
#include "platform/raster_drawing.h"
#include "platform/shell_time.h"
#include "platform/small_icons.h"
#include "platform/window_port.h"
#include "platform/xor_feedback.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kThinFrameStyle = 3;
constexpr ErrorCode kLinkTargetGone = 715;
constexpr uint16_t kFirstWindowKind = 10;
constexpr uint16_t kLastWindowKind = 35;
constexpr int32_t kBlinkInversions = 6;
constexpr uint32_t kBlinkTicks = 5;
constexpr int32_t kLinkFrameWidth = 2;

// The link whose target was queued for update by the record now waiting; once that update
// has run and the target's window is still not current, the record is given up.
CellId awaitedLink = kNoCell;

PixelRect ContentRect() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  return content;
}

bool TargetWindowIsCurrent(CellId target) {
  CellId active = kNoCell;
  return GetCurrentWindow() == target || (ActiveWindowObject(&active) && active == target);
}

void DrawLinkInRender() {
  const PixelRect content = ContentRect();
  EraseRectToBackground(content);
  PixelRect inner = content;
  ShrinkRect(&inner, 1, 1);
  // Active, the outer ring is drawn; inactive, the one inside it: inverting the two rings
  // turns one look into the other.
  FrameRectWithFillColour(IsCurrentWindowActive() ? content : inner);
  PixelRect cross = inner;
  ShrinkRect(&cross, kLinkFrameWidth, kLinkFrameWidth);
  if (RectIsEmpty(cross)) return;
  const auto right = static_cast<int16_t>(cross.right - 1);
  const auto bottom = static_cast<int16_t>(cross.bottom - 1);
  DrawLineSegment(cross.left, cross.top, right, bottom);
  DrawLineSegment(right, cross.top, cross.left, bottom);
}

}  // namespace

bool CreateLinkWindow(CellId object, int32_t) {
  return CreateObjectWindow(object, kLinkKind, {}) &&
         SetProperty(object, kFrameStyleKey, kThinFrameStyle);
}

bool LiveLinkTarget(CellId link, CellId* target) {
  int32_t id = kNoCell;
  if (!GetProperty(link, kLinkTargetKey, &id) || id == link || !IsObjectCell(id)) return false;
  const uint16_t kind = WindowKindOfObject(id);
  if (kind < kFirstWindowKind || kind > kLastWindowKind) return false;
  *target = id;
  return true;
}

bool PostFollowLink(CellId link) {
  awaitedLink = kNoCell;
  return PostSocketEvent(link);
}

void FollowLink() {
  const CellId link = HeadEventValue();
  CellId target = kNoCell;
  if (!LiveLinkTarget(link, &target)) {
    // The error report that follows empties the queue, this record with it.
    awaitedLink = kNoCell;
    PostError(kLinkTargetGone);
    return;
  }
  if (!TargetWindowIsCurrent(target)) {
    if (awaitedLink == link && !IsPendingUpdate(target)) {
      awaitedLink = kNoCell;
      DropQueuedEvent();
      return;
    }
    if (!IsPendingUpdate(target)) QueueObjectUpdate(target);
    awaitedLink = link;
    return;
  }
  awaitedLink = kNoCell;
  if (ObjectHasWindow(target)) RunInObjectWindow(target, BlinkWindow);
  DropQueuedEvent();
}

void BlinkWindow() {
  const PixelRect content = ContentRect();
  bool skip = false;
  uint32_t lastTick = CurrentTicks();
  for (int32_t i = 0; i < kBlinkInversions; ++i) {
    WaitTicksSinceLast(kBlinkTicks, &skip, &lastTick);
    InvertScreenRect(content);
  }
  // The last inversion, which puts the content back, reaches the screen too.
  DelayTicks(0);
}

void DrawLink() { DrawViaOffscreenBuffer(ContentRect(), DrawLinkInRender); }

void InvertLinkFrame() { InvertThickFrame(ContentRect(), kLinkFrameWidth); }

void ResetLinkState() { awaitedLink = kNoCell; }

}  // namespace korvel
