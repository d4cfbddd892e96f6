#pragma once
// Objects found by name among a folder's contents, and the Library folder's objects.

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// Among the ids of the owner's contents (-6), from the last to the first, the first whose
// upper-cased display name is the upper-case name.
bool FindNamedChild(CellId owner, const CountedString& upperName, CellId* out);
// The interchange template of that name in the Library folder beside the program, read
// into a new folder of its name filed in the Library folder (role 8, made when missing).
// False, posting nothing, when the name is refused or no such template exists.
bool ReadLibraryTemplate(const CountedString& name);
// FindNamedChild in the Library folder (role 8); a name not found there is read from the
// Library template of that name and looked up again.
bool FindLibraryObject(const CountedString& name, CellId* out);

}  // namespace korvel
