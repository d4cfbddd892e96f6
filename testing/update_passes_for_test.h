#pragma once
// The window manager's passes run as the main loop would run them, for tests: the highest
// pending of levels 14, 13 and 5 until none is pending, and what they leave checked against
// the region formulas.

#include <cstdint>
#include <string>

#include "os/surface.h"
#include "platform/screen_regions.h"

namespace korvel {

// False when the passes are still pending after many turns.
bool RunUpdatePassesForTest();
// The pixels of a region.
int64_t RegionAreaForTest(ScreenRegion region);
int64_t RegionAreaForTest(const os::Region& region);
// Empty when every shown record's uncovered and visible regions follow their formulas, every
// hidden record's are empty, and the uncovered regions and the grey region tile the root
// region; otherwise what differs.
std::string RegionFormulaMismatchesForTest();

}  // namespace korvel
