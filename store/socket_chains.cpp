/*
 * Resolves a chain of sockets to the object at its end, recording a name dependency on each socket
 * it passes. IsSocket and SocketContent look at one cell, and the two follow functions are built
 * on them.
 */
#include "store/socket_chains.h"

#include "store/dependency_links.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

bool IsSocket(CellId object) {
  return IsLiveCell(object) && GetCellKind(object) == CellKind::KindIconObject &&
         GetCellSubtype(object) == kSocketWindowKind;
}

bool SocketContent(CellId object, CellId* content) {
  if (!IsSocket(object)) return false;
  *content = GetPropertyOr(object, kFirstArgumentKey, kNoCell);
  return true;
}

bool FollowLinkObjects(CellId object, CellId* final) {
  CellId lastSocket = kNoCell;
  return FollowSocketChain(object, final, &lastSocket);
}

bool FollowSocketChain(CellId object, CellId* final, CellId* lastSocket) {
  *lastSocket = kNoCell;
  CellId current = object;
  // The loop allows cellCount + 1 passes, so a chain that returns to itself uses them up and
  // answers false.
  for (int32_t steps = 0; steps <= GetCellSpaceState().cellCount; ++steps) {
    if (current < 0) return false;
    CellId content = kNoCell;
    if (!SocketContent(current, &content)) {
      *final = current;
      return true;
    }
    RecordNameDependency(current);
    *lastSocket = current;
    current = content;
  }
  return false;
}

}  // namespace korvel
