#pragma once
// Which corkboard a window lies in: the corkboard's member list (-23) and the member's
// property -22, and the enclosing records of the open windows that follow them.

#include "store/cell_space.h"

namespace korvel {

bool AddToCorkboard(CellId object, CellId corkboard);
// False when the object was in no corkboard.
bool RemoveFromCorkboard(CellId object);
// The enclosing record of the object's window from its -22: the corkboard's open record, or
// none (also none where it would make a record lie inside itself).
void RefreshEnclosingRecord(CellId object);
// Every open window's enclosing record refreshed.
void RefreshEnclosingRecords();
void MoveWindowIntoCorkboard(CellId object, CellId corkboard);
void MoveWindowIntoCorkboardAndFit(CellId object, CellId corkboard);
bool TakeWindowOutOfCorkboard(CellId object);

}  // namespace korvel
