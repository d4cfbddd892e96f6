#pragma once
// How the system shows a cursor made from two planes over what lies beneath it: pixels of
// AND 1 XOR 0 leave the surface as it is, AND 1 XOR 1 invert it, AND 0 XOR 1 are white and
// AND 0 XOR 0 black. For pictures of cursors, as the program installs them.

#include <cstdint>

#include "os/surface.h"
#include "os/window.h"

namespace korvel::os {

// The cursor over the surface with its hot spot at (h, v).
void ShowCursorOver(Surface& surface, const CursorPlanes& planes, int32_t h, int32_t v);

}  // namespace korvel::os
