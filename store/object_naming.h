#pragma once
// Naming objects, and finding them by name among a folder's contents (-6). A name is kept in
// the object's name record; an object that gets its first name joins the name index, a
// renamed one has the index rebuilt on next use and tells the objects that read its name.

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// Names the object (and first each of its contents, -38) when its name is still empty;
// renames it otherwise. The name index is rebuilt on next use and the name's dependents
// are told.
void NameNewObject(CellId object, const CountedString& name);
// Among the ids of the owner's contents (-6), from the last to the first, the first whose
// upper-cased display name is the upper-case name.
bool FindNamedChild(CellId owner, const CountedString& upperName, CellId* out);

}  // namespace korvel
