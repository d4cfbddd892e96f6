#pragma once
// The front window's object and the rectangle an object's window shows, as the formula
// language and the commands read and set them. Like the current window they stand with the
// store: what they read is the current window and the objects' name records.

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

// The front window's object; false when no window is open. Until the window list exists,
// the front window is the current window when its object's window is open.
bool FrontWindowObject(CellId* out);
// The rectangle of the object's window. Until window records exist, it is the one the
// object's name record keeps for the window's next opening.
bool GetObjectViewRect(CellId object, PixelRect* out);
void SetObjectViewRect(CellId object, const PixelRect& rect);

}  // namespace korvel
