#pragma once
// Drawing an icon: its picture by kind, roles, subkind and relation, with its selection
// mark and shared mark, inverted by bit 0 of the drawn word and in the open look by bit 4;
// and its label under it.

#include <cstdint>

#include "desktop/icon_pictures.h"
#include "store/cell_space.h"

namespace korvel {

// The picture the object's icon shows; false for kinds that draw nothing (30, 32, the
// desktop).
bool IconPictureOf(CellId object, IconPicture* out);
// The picture at (h, v) of the current port, from the object's drawn word. The area under it
// is filled first: with the desktop pattern (anchored at the port's origin, the desktop's
// top left) when the object lies on the desktop, else with the background.
void DrawIcon(CellId object, int32_t h, int32_t v);
// DrawIcon, then the label: the name fitted to 44 pixels, in its rect erased to the
// background. The label of the icon being renamed is left to the editing field.
void DrawIconAndLabel(CellId object, int32_t h, int32_t v);

}  // namespace korvel
