#pragma once
// Re-pointing the users of one object to another: every single reference and every element
// of a reference list that names the old object names the new one afterwards, and the users
// lists (-39) of both follow.

#include <cstdint>
#include <vector>

#include "store/cell_space.h"

namespace korvel {

// The two users lists while a redirection runs: from's as the rewrites leave it, and the
// users that joined to's, in order. They are written back once, when the redirection ends,
// rather than a block resized per user.
struct RedirectedUsersLists {
  std::vector<int32_t> fromUsers;
  std::vector<int32_t> joined;
};

// The pair a redirection in progress works on, published for RedirectOneUser.
struct RedirectionPair {
  CellId from = kNoCell;
  CellId to = kNoCell;
  RedirectedUsersLists* lists = nullptr;
};

// While from's users list is not empty and no error is pending, its last user is rewritten.
// A user whose rewrite replaced nothing refers to from in a key no rewrite touches: the loop
// ends there, leaving it and the users before it in the list.
void RedirectUsers(CellId to, CellId from);
// The user's references to the published pair's from, in the single-reference and the
// reference-list keys, replaced by its to, in one walk of its properties. True when anything
// was replaced.
bool RedirectOneUser(CellId user);

}  // namespace korvel
