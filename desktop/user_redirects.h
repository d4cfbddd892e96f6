#pragma once
// Re-pointing users: every reference to one object, in the single-reference keys and the
// id lists, made a reference to another, each user leaving the first object's users list
// (-39) and joining the second's.

#include "store/cell_space.h"

namespace korvel {

// Takes the users of `from` last first until none is left, an error is pending, or a user
// holds its reference in a key not re-pointed (that user and those before it stay).
void RedirectUsers(CellId to, CellId from);

}  // namespace korvel
