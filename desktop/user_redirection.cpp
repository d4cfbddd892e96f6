#include "desktop/user_redirection.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/callback_context.h"
#include "store/id_lists.h"
#include "store/object_events.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// One reference of the user moved from the pair's from to its to, as far as the two users
// lists go: the user leaves from's (its last occurrence) and joins to's.
void MoveUserBetweenLists(CellId user, const RedirectionPair& pair) {
  std::vector<int32_t>& fromUsers = pair.lists->fromUsers;
  const auto last = std::find(fromUsers.rbegin(), fromUsers.rend(), user);
  if (last != fromUsers.rend()) fromUsers.erase(std::next(last).base());
  pair.lists->joined.push_back(user);
}

// Every element of the user's list under the key that names from, from the list's end; false
// when a replacement fails.
bool ReplaceInList(CellId user, PropertyKey key, const RedirectionPair& pair, bool* replaced) {
  int32_t index = -1;
  while (!ErrorPending() && FindIdInProperty(user, key, pair.from, &index)) {
    if (!SetIdInPropertyAt(user, key, index, pair.to)) return false;
    MoveUserBetweenLists(user, pair);
    *replaced = true;
  }
  return true;
}

// The users that join to's list: room for as many as from has users is made before any user
// is rewritten, so that writing the list back cannot fail. A list to lacks is made apart and
// filed under -39 when the redirection ends.
struct JoinedListRoom {
  BlockId block = kNoBlock;
  int32_t kept = 0;  // the ids to's list held before
  bool made = false;
};

bool MakeJoinedListRoom(CellId to, int32_t users, JoinedListRoom* room) {
  int32_t block = kNoBlock;
  if (IsObjectCell(to) && GetProperty(to, kUsersListKey, &block)) {
    room->block = block;
    room->kept = BlockLongCount(block);
    const int64_t bytes = (static_cast<int64_t>(room->kept) + users) * 4;
    if (bytes > std::numeric_limits<int32_t>::max() ||
        !ResizeBlock(block, static_cast<int32_t>(bytes))) {
      return false;
    }
    // Until the end the room names no object, for anything that reads the list meanwhile.
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    const std::span<uint8_t> tail = locked.bytes().subspan(static_cast<size_t>(room->kept) * 4);
    const int32_t none = kNoCell;
    for (size_t at = 0; at + 4 <= tail.size(); at += 4) std::memcpy(&tail[at], &none, 4);
    return true;
  }
  room->made = true;
  return IsObjectCell(to) && ReservePropertyEntries(1) && NewBlockOfLongs(users, &room->block);
}

// from's list as the rewrites left it (gone when empty), and to's with the users that joined;
// from, having lost users, goes to the orphan check (once: telling it again per reference
// would tell nothing new).
void WriteBackUsersLists(const RedirectionPair& pair, BlockId fromList,
                         const JoinedListRoom& room) {
  const std::vector<int32_t>& joined = pair.lists->joined;
  const auto joinedBytes = static_cast<int32_t>(joined.size() * 4);
  if (room.made && joined.empty()) {
    FreeBlock(room.block);
  } else {
    if (!joined.empty()) {
      WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(joined.data()),
                                static_cast<size_t>(joinedBytes)),
                      room.block, room.kept * 4, joinedBytes);
    }
    ResizeBlock(room.block, room.kept * 4 + joinedBytes);
    if (room.made && !AddProperty(pair.to, kUsersListKey, room.block)) FreeBlock(room.block);
  }
  const std::vector<int32_t>& fromUsers = pair.lists->fromUsers;
  if (fromUsers.empty()) {
    RemoveProperty(pair.from, kUsersListKey);
    FreeBlock(fromList);
  } else {
    const auto fromBytes = static_cast<int32_t>(fromUsers.size() * 4);
    ResizeBlock(fromList, fromBytes);
    WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(fromUsers.data()),
                              static_cast<size_t>(fromBytes)),
                    fromList, 0, fromBytes);
  }
  if (!joined.empty()) ObjectMayBeUnheldHook().Tell(pair.from);
}

}  // namespace

// One walk of the chain: a fresh walk from the first property after a change would find
// nothing before the entry changed (a relinked entry goes first and names to), so the walk
// goes on from there, and the users lists it would have edited are edited once at the end.
// An entry shadowed by an earlier one of its key is not the user's reference and stays.
bool RedirectOneUser(CellId user) {
  const RedirectionPair* pair =
      CallbackRecord<RedirectionPair>(CallbackRecordKind::RedirectedUsers);
  if (pair == nullptr || pair->lists == nullptr || !IsObjectCell(user)) return false;
  bool replaced = false;
  PropertyChainWalk walk(user);
  PropertyEntry entry;
  while (!ErrorPending() && walk.Next(&entry)) {
    if (IsReferenceKey(entry.key)) {
      if (entry.value != pair->from || !walk.LastCounts()) continue;
      // RelinkReference's steps, in its order.
      TouchObjectAndContainer(user);
      if (!walk.RenewLast(pair->to)) break;
      MoveUserBetweenLists(user, *pair);
      replaced = true;
    } else if (IsReferenceListKey(entry.key) && walk.LastCounts()) {
      if (!ReplaceInList(user, entry.key, *pair, &replaced)) break;
    }
  }
  return replaced;
}

void RedirectUsers(CellId to, CellId from) {
  if (to == from || ErrorPending() || !IsObjectCell(from)) return;
  int32_t fromList = kNoBlock;
  if (!GetProperty(from, kUsersListKey, &fromList)) return;
  RedirectedUsersLists lists;
  lists.fromUsers = IdsInBlock(fromList);
  if (lists.fromUsers.empty()) return;
  JoinedListRoom room;
  if (!MakeJoinedListRoom(to, static_cast<int32_t>(lists.fromUsers.size()), &room)) return;
  lists.joined.reserve(lists.fromUsers.size());
  const RedirectionPair pair{from, to, &lists};
  {
    CallbackScope<RedirectionPair> scope(CallbackRecordKind::RedirectedUsers, &pair);
    while (!ErrorPending() && !lists.fromUsers.empty()) {
      if (!RedirectOneUser(lists.fromUsers.back())) break;
    }
  }
  WriteBackUsersLists(pair, fromList, room);
}

}  // namespace korvel
