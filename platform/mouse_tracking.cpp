/*
 * Follows a held mouse button and recognises double clicks. MouseStillDown feeds queued events
 * into the shared input state, and PollMouse and IsButtonStillDown build on it. IsDoubleClick
 * keeps the previous click in the shell state, so it should be called once per click.
 */
#include "platform/mouse_tracking.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "foundation/task_levels.h"
#include "os/window.h"
#include "platform/event_pump.h"
#include "platform/main_window.h"
#include "platform/shell_state.h"

namespace korvel {

namespace {

constexpr int32_t kDragSlop = 4;
constexpr uint32_t kTickMilliseconds = 16;

}  // namespace

// Takes at most one event per call, looking for the release before moves so that queued moves
// cannot delay it. The input reference then shows the updated state.
bool MouseStillDown(PixelPoint* point) {
  const InputState& input = GetInputState();
  std::optional<os::Event> taken;
  if (input.leftButtonDown) {
    taken = os::TakeEventOfKind(os::EventFilter::LeftUp);
  } else if (input.rightButtonDown) {
    taken = os::TakeEventOfKind(os::EventFilter::RightUp);
  }
  if (!taken) taken = os::TakeEventOfKind(os::EventFilter::MouseMove);
  if (taken) RecordMouseState(*taken);
  if (point != nullptr) *point = input.mousePoint;
  return input.mouseCaptured;
}

bool IsButtonStillDown() { return MouseStillDown(nullptr); }

void WaitForPointer() { os::WaitMouseEventOrTimeout(kTickMilliseconds); }

void PollMouse(bool* eventWaiting, bool* released, bool* shift, bool* tracking,
               PixelPoint* point) {
  *released = false;
  *eventWaiting = false;
  if (*tracking) {
    if (!MouseStillDown(nullptr)) {
      *released = true;
      *tracking = false;
    }
  } else if (GetShellState().messageWaiting) {
    PollEventsOncePerTick();
    *eventWaiting = GetShellState().messageWaiting;
  } else {
    *eventWaiting = PollTaskPreemption();
  }
  *point = GetInputState().mousePoint;
  *shift = GetInputState().shiftKeyDown;
}

bool IsDoubleClick() {
  ShellState& shell = MutableShellState();
  uint32_t time = shell.messageSlot ? shell.messageSlot->timeMs : 0;
  PixelPoint point = GetEventModifiers().eventPoint;
  // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms.
  bool isDouble = time - shell.lastClickTimeMs <= os::DoubleClickMilliseconds() &&
                  !MovedPastDragSlop(point, shell.lastClickPoint);
  shell.lastClickTimeMs = time;
  shell.lastClickPoint = point;
  return isDouble;
}

// Counted in 32 bits: points at the two ends of the 16-bit range lie far apart.
bool MovedPastDragSlop(PixelPoint a, PixelPoint b) {
  // A shift of 4 on either axis is still within the slop; 5 is past it.
  return std::abs(int32_t{a.h} - int32_t{b.h}) > kDragSlop ||
         std::abs(int32_t{a.v} - int32_t{b.v}) > kDragSlop;
}

}  // namespace korvel
