#pragma once
// What the formula language asks of the layers above it: the desktop's icon selection and
// Library folder, the shell's clock, the formula windows' text, the smoothers' answers and
// the result variable's object. Each is one upcall that start-up wires to its owner's
// routine (startup/wiring.cpp); while none is wired it answers as an empty desktop would.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/hooks.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// A new block of the selected icons' objects, in selection order (SelectedIcons).
Upcall<bool(BlockId* out)>& SelectedIconObjectsUpcall();
// How many icons are selected (the relation of SelectedIcons).
Upcall<int32_t()>& CountSelectedIconsUpcall();
// Seconds since the program started (TimeSinceOpen).
Upcall<void(double* seconds)>& SecondsSinceStartUpcall();
// The Library folder's object of the name, read from its template when missing
// (GetNamedLib).
Upcall<bool(const CountedString& name, CellId* out)>& FindLibraryObjectUpcall();
// The current formula window's text cell, retained, left in the result slot (a derived
// variable's formula, a note's or scratch pad's data).
Upcall<void()>& FormulaWindowTextCellUpcall();
// A smoother's answer for a result function or statistic asked of it, and the relation of
// its answers left in the result slot.
Upcall<bool(CellId smoother, int16_t function, CellId* out)>& SmootherStatisticUpcall();
Upcall<void(CellId smoother)>& SmootherRelationUpcall();
// A new result variable whose formula is the tree, named when the name is not empty, with
// its companion icon as its view.
Upcall<bool(CellId tree, const CountedString& name, CellId* out)>&
MakeDerivedValueWithViewUpcall();
// Files a new object in the container (a folder or the desktop); unwired, the object stays
// unfiled for the orphan check.
Upcall<void(CellId object, CellId container)>& FileInContainerUpcall();

// Every upcall back to its fallback.
void ResetLanguageServices();

}  // namespace korvel
