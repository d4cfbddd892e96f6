#pragma once
// The commands of crossed categorical variables: "Cross(y,x)" makes the crossed object and
// files it with its level variables, and the popup item "Drop Labels" publishes the level
// variables again.

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// Command 2214: the crossed object over the listed variables (the block stays the caller's),
// filed, the level variables of its first four arguments published, its icon selected alone.
void CrossCommand(BlockId variables, CellId selector);
// The popup item "Drop Labels": the level variables of the current window's crossed object,
// published again.
void DropLabelsCommand();
// The level variables of the object's first four arguments, found or made, and filed.
void PublishLevelVariables(CellId object);

}  // namespace korvel
