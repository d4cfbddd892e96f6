#pragma once
// Why an object in the trash cannot go: the icon-in-use dialog names an icon that objects
// outside the trash still use, the relation dialog a relation with variables outside it.
// Both offer to locate what holds them back; Cancel, Escape and the close box only close.

#include "store/cell_space.h"

namespace korvel {

// Locate: every user of the icon not in the trash is selected and located.
void ShowIconInUseDialog(CellId icon);
// Locate: every variable of the relation (-61) not in the trash is selected and located.
void ShowRelationInUseDialog(CellId relation);

}  // namespace korvel
