#pragma once
// The budget of bytes for off-screen bitmaps: start-up sets it, the task level 25 routine
// sets it again after every dispatched message, and the graphics layer limits one bitmap
// to a quarter of it.

#include <cstdint>

namespace korvel {

inline constexpr uint32_t kOffscreenBudgetBytes = 8388608;

uint32_t OffscreenMemoryBudget();
void SetOffscreenBudget(uint32_t bytes);

}  // namespace korvel
