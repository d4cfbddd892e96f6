#pragma once
// The Library folder's objects: the templates beside the program, read into it on demand.

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// The interchange template of that name in the Library folder beside the program, read
// into a new folder of its name filed in the Library folder (role 8, made when missing).
// False, posting nothing, when the name is refused or no such template exists.
bool ReadLibraryTemplate(const CountedString& name);
// FindNamedChild in the Library folder (role 8); a name not found there is read from the
// Library template of that name and looked up again.
bool FindLibraryObject(const CountedString& name, CellId* out);

}  // namespace korvel
