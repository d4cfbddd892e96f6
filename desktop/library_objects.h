#pragma once
// Objects found by name among a folder's contents, and the Library folder's objects.

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// Among the ids of the owner's contents (-6), from the last to the first, the first whose
// upper-cased display name is the upper-case name.
bool FindNamedChild(CellId owner, const CountedString& upperName, CellId* out);
// FindNamedChild in the Library folder (role 8). FIXME: a name not found there is to be
// read from the Library template of that name into the folder and looked up again; the
// template read comes with the interchange reader.
bool FindLibraryObject(const CountedString& name, CellId* out);

}  // namespace korvel
