#pragma once
// The relation of a built-in call's result.

#include "foundation/error_state.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr ErrorCode kCallRelationsDifferError = 718;

// Leaves the relation of the call's result in the result slot, or nothing. FIXME: only the
// default rule exists until the built-in catalogue gives the functions their own rules:
// the relation shared by every argument (-36, -37, -64 and the members of -47 and -48, each
// followed to the end of its socket chain); a relation of one case or none agrees with any
// other, two different ones of more cases post 718, and an argument without a relation, or
// no argument at all, gives none.
void RelationOfCall(CellId node);

}  // namespace korvel
