#pragma once
// The one-slot queue of special commands, run by task level 23 before the next message.

#include <cstdint>

namespace korvel {

using SpecialCommand = int16_t;

inline constexpr SpecialCommand kNoSpecialCommand = -1;

SpecialCommand PendingSpecialCommand();
void PostSpecialCommand(SpecialCommand code);
void RunSpecialCommand();
void ResetSpecialCommand();

}  // namespace korvel
