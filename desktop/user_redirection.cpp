#include "desktop/user_redirection.h"

#include <vector>

#include "foundation/error_state.h"
#include "store/callback_context.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// One replacement of from in the user's chain; false when none is left to make.
bool ReplaceFirstReference(CellId user, const RedirectionPair& pair) {
  for (const PropertyEntry& entry : PropertiesInChainOrder(user)) {
    if (IsReferenceKey(entry.key)) {
      if (entry.value == pair.from) return RelinkReference(user, pair.to, entry.key);
      continue;
    }
    if (!IsReferenceListKey(entry.key)) continue;
    int32_t index = -1;
    if (FindIdInProperty(user, entry.key, pair.from, &index)) {
      return ReplaceListElement(user, pair.to, index, entry.key);
    }
  }
  return false;
}

}  // namespace

bool RedirectOneUser(CellId user) {
  const RedirectionPair* pair =
      CallbackRecord<RedirectionPair>(CallbackRecordKind::RedirectedUsers);
  if (pair == nullptr || !IsObjectCell(user)) return false;
  bool replaced = false;
  while (!ErrorPending() && ReplaceFirstReference(user, *pair)) replaced = true;
  return replaced;
}

void RedirectUsers(CellId to, CellId from) {
  if (to == from || !IsObjectCell(from)) return;
  const RedirectionPair pair{from, to};
  CallbackScope<RedirectionPair> scope(CallbackRecordKind::RedirectedUsers, &pair);
  int32_t user = kNoCell;
  while (!ErrorPending() && LastIdInProperty(from, kUsersListKey, &user)) {
    if (!RedirectOneUser(user)) break;
  }
}

}  // namespace korvel
