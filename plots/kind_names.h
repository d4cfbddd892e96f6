#pragma once
// The name an object gets from its window kind when its kind's naming routine gave none.

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// FIXME: the plot kinds give no default names yet: the name stays empty.
void DefaultKindName(CellId object, CountedString* out);

}  // namespace korvel
