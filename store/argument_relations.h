#pragma once
// The one relation that all the arguments of an object share.

#include <vector>

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr ErrorCode kArgumentRelationsDifferError = 717;

// The objects under the argument keys the tests pick, in property order (the first entry of
// each key), the members of a list in list order.
std::vector<CellId> ArgumentObjects(CellId object, bool (*isSingle)(PropertyKey key),
                                    bool (*isList)(PropertyKey key));
// The relation shared by every object in the object's argument keys (in property order,
// list members in list order, each followed to the end of its socket chain), handed back
// through the result slot; nothing when an argument has no relation or there is none, and
// 717 posted when two differ.
void RelationOfArguments(CellId object);
// The same over the objects of a block; false when there is no shared relation.
bool RelationOfIdBlock(BlockId block, CellId* relation);

}  // namespace korvel
