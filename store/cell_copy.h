#pragma once
// Copying a value cell: a new cell of the same kind and words with a count of 1, given its
// own share of what the words hold (blocks copied, cells retained). Objects are never
// copied here.

#include "store/cell_space.h"

namespace korvel {

// False, making nothing, for kinds that cannot be copied (float pairs, object references,
// objects, free and unknown kinds).
bool CopyCell(CellId id, CellId* out);

}  // namespace korvel
