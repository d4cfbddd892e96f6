#pragma once
// Waits and times in ticks of the program's clock (milliseconds / 16).

#include <cstdint>

namespace korvel {

// Waits until n ticks have passed; what was drawn reaches the screen first.
void DelayTicks(uint32_t ticks);
// Paces animation frames: unless skip is set (which it clears), waits until the tick is at
// least lastTick + ticks; then lastTick becomes the current tick.
void WaitTicksSinceLast(uint32_t ticks, bool* skip, uint32_t* lastTick);
// Seconds since the main window was made.
void SecondsSinceStart(double* seconds);
// The blink interval of text carets.
uint32_t CaretBlinkTicks();

}  // namespace korvel
