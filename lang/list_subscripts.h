#pragma once
// Every item of a list of variables subscripted at once, for the analyses: by one index value,
// or each by its own index from a second list.

#include "store/cell_space.h"

namespace korvel {

// A new KindCellList of the list's count, item i SubscriptValue(item i, index).
bool SubscriptEachListItem(CellId list, CellId index, CellId* out);
// Item i SubscriptValue(list item i, index item i); lists of different counts beep and fail.
bool SubscriptListItemsPairwise(CellId list, CellId indices, CellId* out);

}  // namespace korvel
