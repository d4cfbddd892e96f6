#pragma once
// The client surface through the window's life: made when the window is, grown and shrunk
// with it. Pixels that growth adds are not yet made; a Paint asks the program to make them.

#include <cstdint>
#include <vector>

#include "os/surface.h"
#include "os/window.h"

namespace korvel::os {

// Unmade pixels show the stock grey until the program paints them.
inline constexpr uint32_t kUnmadePixel = 0x808080;

// Gives the surface the new size (negative counts as 0), keeping every pixel both sizes share
// in its place, the added ones kUnmadePixel. Answers the areas the growth added: the strip
// right of the old width, then the one below the old height; none when neither grew.
std::vector<EventRect> ResizeClientSurface(Surface& surface, int32_t width, int32_t height);

}  // namespace korvel::os
