#pragma once
// The graphics layer's view of the built-in colour table.

#include <cstdint>

namespace korvel {

// The palette position of the first entry of the colour table carrying this colour index;
// 6 (yellow's position) when none does.
int32_t ColourTablePosition(int32_t colourIndex);

}  // namespace korvel
