#pragma once
// The rectangle an object's window shows, as the formula language reads and sets it. The
// active window's object (ActiveWindowObject) is kept with the current window, which the
// store computes in.

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"
#include "store/current_window.h"

namespace korvel {

// The rectangle of the object's window. Until window records exist, it is the one the
// object's name record keeps for the window's next opening.
bool GetObjectViewRect(CellId object, PixelRect* out);
void SetObjectViewRect(CellId object, const PixelRect& rect);

}  // namespace korvel
