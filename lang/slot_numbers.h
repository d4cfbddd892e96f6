#pragma once
// The current object's result slots read as one number.

#include <cstdint>

namespace korvel {

// Cell slot i (-156, computed when missing) as one number; false when it is empty or does
// not read as a number.
bool GetSlotNumber(int32_t slot, double* out);
// The same for the second cell slots (-164), without computing.
bool GetExtraSlotNumber(int32_t slot, double* out);

}  // namespace korvel
