#pragma once
// The corkboards an object lies in, read from its property -22 and theirs. A damaged
// datafile can make two corkboards hold each other: a climb that comes back to an object it
// passed, or runs longer than there are cells, marks the document damaged, posts 712 and
// ends there, as if the chain ended at the last new corkboard.

#include <vector>

#include "store/cell_space.h"

namespace korvel {

// The enclosing corkboards, innermost first; the object itself is not included.
std::vector<CellId> EnclosingCorkboards(CellId object);
// The outermost enclosing corkboard, or the object itself when it lies in none.
CellId OutermostCorkboardOrSelf(CellId object);
// The corkboard is the object, or lies (through its enclosing corkboards) inside it.
bool CorkboardIsOwnedBy(CellId corkboard, CellId object);
// The corkboard's members (-23) that are objects, the corkboard itself and objects already
// in the seen list left out (a member list that reaches back is damage, as above); each
// member returned is added to seen.
std::vector<CellId> NewCorkboardMembers(CellId corkboard, std::vector<CellId>* seen);
// The damage of a loop found: marked, and 712 posted.
void ReportCorkboardLoop();

}  // namespace korvel
