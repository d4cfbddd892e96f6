#pragma once
// Re-pointing the users of one object to another: every single reference and every element
// of a reference list that names the old object names the new one afterwards, and the users
// lists (-39) of both follow.

#include "store/cell_space.h"

namespace korvel {

// The pair a redirection in progress works on, published for RedirectOneUser.
struct RedirectionPair {
  CellId from = kNoCell;
  CellId to = kNoCell;
};

// While from's users list is not empty and no error is pending, its last user is rewritten.
// A user whose rewrite replaced nothing refers to from in a key no rewrite touches: the loop
// ends there, leaving it and the users before it in the list.
void RedirectUsers(CellId to, CellId from);
// The user's references to the published pair's from, in the single-reference and the
// reference-list keys, replaced by its to; the walk starts again from the first property
// after each change, because the change rewrites the chain. True when anything was replaced.
bool RedirectOneUser(CellId user);

}  // namespace korvel
