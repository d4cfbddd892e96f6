#pragma once
// The window-making commands' objects: a new object of a type code made from its arguments,
// filed in its folder and queued for update, which opens its window.

#include "store/block_table.h"
#include "store/cell_space.h"
#include "store/object_types.h"

namespace korvel {

// NewObjectWithArgument, NewObjectWithTwoArguments and NewObjectWithList, each followed by
// PlaceAndQueueNewObject.
bool OpenNewObjectWithArgument(ObjectTypeCode code, CellId argument, CellId selector);
bool OpenNewObjectWithTwoArguments(ObjectTypeCode code, CellId first, CellId second,
                                   CellId selector);
bool OpenNewObjectWithList(ObjectTypeCode code, BlockId list, CellId selector);

}  // namespace korvel
