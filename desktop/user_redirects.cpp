/*
 * Re-points references from one object to another by working through the first object's users list
 * from its end. A user's references are replaced one at a time, single keys before lists, until
 * none is found; then the users list is read afresh for the next user.
 */
#include "desktop/user_redirects.h"

#include <array>
#include <vector>

#include "foundation/error_state.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr std::array<PropertyKey, 10> kSingleReferenceKeys = {-3,  -20, -21, -36,  -37,
                                                             -40, -41, -64, -150, -151};
constexpr std::array<PropertyKey, 3> kListKeys = {-47, -48, -155};

// One reference of the user to `from` replaced; false when none is left in the keys above.
bool RedirectOneReference(CellId user, CellId to, CellId from) {
  for (PropertyKey key : kSingleReferenceKeys) {
    int32_t value = kNoCell;
    if (GetProperty(user, key, &value) && value == from) return RelinkReference(user, to, key);
  }
  for (PropertyKey key : kListKeys) {
    int32_t list = kNoBlock;
    int32_t index = 0;
    if (GetProperty(user, key, &list) && FindIdInBlock(list, from, &index)) {
      return ReplaceListElement(user, to, index, key);
    }
  }
  return false;
}

bool LastUser(CellId object, CellId* user) {
  int32_t users = kNoBlock;
  if (!GetProperty(object, kUsersListKey, &users)) return false;
  const std::vector<int32_t> ids = IdsInBlock(users);
  if (ids.empty()) return false;
  *user = ids.back();
  return true;
}

}  // namespace

void RedirectUsers(CellId to, CellId from) {
  // With equal ids a replaced reference would match again at once, so the loops below might not
  // end.
  if (to == from) return;
  CellId user = kNoCell;
  while (!ErrorPending() && LastUser(from, &user)) {
    bool replaced = false;
    while (!ErrorPending() && RedirectOneReference(user, to, from)) replaced = true;
    // A user with nothing replaced would still be last in the list and be picked again without
    // end.
    if (!replaced) return;
  }
}

}  // namespace korvel
