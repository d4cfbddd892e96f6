#pragma once
// The icons selected on the desktop, as the formula language reads them.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

// FIXME: the icon selection comes with the icon windows; until then no icon is selected.
int32_t CountSelectedIcons();
// A new block of the selected icons' objects, in selection order.
bool SelectedIconObjects(BlockId* out);

}  // namespace korvel
