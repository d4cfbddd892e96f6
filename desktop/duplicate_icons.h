#pragma once
// Duplicate on the desktop: the Data menu's "&Duplicate" over the selected icons, and where
// the copy of each icon object goes (the selection passes to it, it is filed beside its
// source and queued for update, or, for a source without an open window, located).

#include "store/cell_space.h"

namespace korvel {

// Data > "&Duplicate": the objects of the selected icons, in selection order.
void DuplicateSelectedIcons();
// The listener of IconObjectCopiedHook: the selection passes from the source to its copy;
// a copy without an owner link, unless it is the copy root's, goes into its source's folder
// (the Results folder for a source on the desktop or in none) and is queued for update
// through its bound object when the source's window is open, else posted as a locate request.
void PlaceCopy(CellId source, CellId copy);

}  // namespace korvel
