/*
 * Paces the program by sleeping in one shared loop, after presenting the client surface, and
 * measures elapsed seconds from the shell's start time.
 */
#include "platform/shell_time.h"

#include "foundation/task_levels.h"
#include "os/window.h"
#include "platform/shell_state.h"

namespace korvel {

namespace {

constexpr uint32_t kTickMs = 16;
constexpr uint32_t kCaretBlinkTicks = 10;

// Sleeps to the next tick's start rather than polling the clock in a busy loop.
void WaitUntilTicksPassed(uint32_t since, uint32_t ticks) {
  while (CurrentTicks() - since < ticks) {
    // Sleeps 1 to 16 ms: at clock 1000 the remainder is 8, so it wakes at 1008.
    os::SleepMilliseconds(kTickMs - (os::Milliseconds() % kTickMs));
  }
}

}  // namespace

void DelayTicks(uint32_t ticks) {
  os::PresentClientSurface();
  WaitUntilTicksPassed(CurrentTicks(), ticks);
}

void WaitTicksSinceLast(uint32_t ticks, bool* skip, uint32_t* lastTick) {
  if (*skip) {
    *skip = false;
  } else {
    os::PresentClientSurface();
    WaitUntilTicksPassed(*lastTick, ticks);
  }
  *lastTick = CurrentTicks();
}

void SecondsSinceStart(double* seconds) {
  // Unsigned subtraction keeps the span right when the millisecond clock has wrapped past zero.
  uint32_t elapsed = os::Milliseconds() - GetShellState().startTimeMs;
  *seconds = static_cast<double>(elapsed) * 0.001;
}

uint32_t CaretBlinkTicks() { return kCaretBlinkTicks; }

}  // namespace korvel
