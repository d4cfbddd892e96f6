/*
 * Feeds system messages into the program between pieces of task work. PollEventsOncePerTick lets
 * one poll per tick through to PollEvents, which fetches more rarely the more pressing the pending
 * tasks are. FetchMessage puts one event into the shell's slot and posts level 22;
 * DispatchWindowMessage empties and refills that slot until nothing waits or other work preempts
 * it. With no task pending, the idle loop keeps the cursor in step with the pointer.
 */
#include "platform/event_pump.h"
#include "platform/special_commands.h"

#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/task_levels.h"
#include "os/window.h"
#include "platform/accelerators.h"
#include "platform/cursors.h"
#include "platform/colour_marks.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/screen_regions.h"
#include "platform/shell_state.h"
#include "platform/window_activation.h"
#include "platform/window_operations.h"
#include "platform/window_regions.h"

namespace korvel {

namespace {

constexpr TaskLevel kDispatchLevel = 22;
constexpr uint32_t kBusyCursorDelayTicks = 15;
constexpr uint16_t kFirstBusyCursor = 128;

}  // namespace

void FetchMessage() {
  ShellState& shell = MutableShellState();
  if (!shell.messageWaiting) {
    // Waiting is allowed only with no task pending; otherwise it would hold up the very work that
    // polls from here.
    std::optional<os::Event> event = NoTaskPending() ? os::WaitEvent() : os::TakeEvent();
    if (event) {
      shell.messageSlot = event;
      shell.messageWaiting = true;
      PostTask(kDispatchLevel);
    }
  }
  // While an error is pending the key's recorded state is left alone, so an Escape pressed then
  // and still held counts as a new press once the error is cleared.
  if (!ErrorPending()) {
    InputState& input = MutableInputState();
    bool down = os::IsEscapeDown();
    if (down != input.escapeKeyDown && down) PostUserCancel();
    input.escapeKeyDown = down;
  }
}

void PollEvents() {
  ShellState& shell = MutableShellState();
  uint16_t cadence = NoTaskPending() ? 1 : OnlyLowTasksPending() ? 5 : 15;
  ++shell.pumpCounter;
  // At or above, not equal: a counter at 9 when the cadence falls from 15 to 5 fetches at the next
  // poll.
  if (shell.pumpCounter >= cadence) {
    shell.pumpCounter = 0;
    FetchMessage();
  }
  // Strictly less, so work that turns busy at tick 100 shows cursor 128 at tick 116 at the
  // earliest; 129, 130, 131 and 128 again follow at least 16 ticks apart.
  if (shell.busy && shell.busyTick + kBusyCursorDelayTicks < shell.lastPollTick) {
    SelectCursor(static_cast<uint16_t>(kFirstBusyCursor + shell.busyFrame));
    shell.busyFrame = static_cast<uint8_t>((shell.busyFrame + 1) & 3);
    shell.busyTick = shell.lastPollTick;
  }
}

void PollEventsOncePerTick() {
  ShellState& shell = MutableShellState();
  uint32_t now = CurrentTicks();
  if (now == shell.lastPollTick) return;
  shell.lastPollTick = now;
  PollEvents();
}

void DispatchWindowMessage() {
  ShellState& shell = MutableShellState();
  InputState& input = MutableInputState();
  for (;;) {
    if (shell.messageWaiting) {
      os::Event event = *shell.messageSlot;
      if (!TranslateAccelerator(event)) MainWindowProc(event);
      if (input.buttonWentDown) {
        ClearLastErrorCode();
        SnapshotEventModifiers();
        MouseDownDispatch();
        ClearEventModifiers();
        input.buttonWentDown = false;
      }
      PostIdleStep();
      // The slot stays marked full until here, so polls made while the message is handled take no
      // second event.
      shell.messageWaiting = false;
      FetchMessage();
      // Leaving here keeps level 22 posted, so the remaining messages are taken up later.
      if (PollTaskPreemption()) return;
    } else if (GetFileState().openRequested) {
      RequestedDocumentOpener()();
      DisposeCurrentDocumentSpec();
    } else {
      ClearTask(kDispatchLevel);
      if (shell.pendingUpdateRegion != kNoRegion) {
        InvalidateScreenRegion(shell.pendingUpdateRegion);
        DeleteSystemObject(shell.pendingUpdateRegion);
        shell.pendingUpdateRegion = kNoRegion;
      }
      // Compared only once the messages have run out, so a deactivation followed at once by an
      // activation changes nothing.
      if (shell.activationApplied != shell.windowActive) {
        shell.activationApplied = shell.windowActive;
        if (shell.activationApplied) {
          RealizeInterfacePalette();
          ForgetShownCursor();
        }
        MainWindowActivationChanged(shell.activationApplied);
      }
      return;
    }
  }
}

void IdleUntilTaskPending() {
  SetBusyState(false);
  while (!PollTaskPreemption()) {
    FollowCurrentVariable();
    RunIdleStep();
  }
}

void RunIdleStep() {
  if (!GetShellState().activationApplied) return;
  UpdateCursorForPointer();
  IdleTickCurrentWindow();
}

void UpdateCursorForPointer() {
  InputState& input = MutableInputState();
  CursorSnapshotRecord now{input.mousePoint, input.shiftKeyDown, input.controlKeyDown,
                           input.rightButtonDown};
  CursorSnapshotRecord& snapshot = input.cursorSnapshot;
  if (now.point != snapshot.point || now.shift != snapshot.shift ||
      now.control != snapshot.control || now.rightButton != snapshot.rightButton) {
    snapshot = now;
    input.cursorRecheck = true;
  }
  if (input.cursorRecheck) {
    input.cursorRecheck = false;
    ClearCursorChosen();
    SnapshotEventModifiers();
    SetCursorByHit();
    ClearEventModifiers();
    if (!CursorWasChosen()) SelectCursor(kArrowCursor);
  }
  if (input.cursorResetPending) {
    ReapplyCursor();
    input.cursorResetPending = false;
  }
}

void GetBusyState(bool& busy) { busy = GetShellState().busy; }

void SetBusyState(bool busy) {
  ShellState& shell = MutableShellState();
  // Setting busy while already busy restarts neither the delay nor the animation, so nested
  // BusyScopes act as one.
  if (busy && !shell.busy) {
    shell.busyTick = CurrentTicks();
    shell.busyFrame = 0;
  }
  if (!busy && shell.busy) MutableInputState().cursorRecheck = true;
  shell.busy = busy;
}

}  // namespace korvel
