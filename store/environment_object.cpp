/*
 * Makes the environment object on first request, sends value changes from it and gives it up at
 * close, with its role slot as the one place that keeps its id.
 */
#include "store/environment_object.h"

#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/document.h"
#include "store/role_slots.h"

namespace korvel {

bool GetEnvironmentObject(CellId* out) {
  if (GetRoleObject(kEnvironmentRole, out)) return true;
  if (!GetDocumentState().documentOpen) return false;
  // The slot keeps the reference the constructor hands out.
  if (!NewObjectCell(out)) return false;
  SetRoleObject(kEnvironmentRole, *out);
  return true;
}

void PropagateEnvironmentChange() {
  CellId environment = kNoCell;
  if (GetRoleObject(kEnvironmentRole, &environment)) PropagateValueChange(environment);
}

void ReleaseEnvironmentObject() {
  CellId environment = kNoCell;
  if (!GetRoleObject(kEnvironmentRole, &environment)) return;
  // Emptied first, so a lookup made while dependents are told cannot find this object; the release
  // comes last because propagation still needs the cell.
  SetRoleObject(kEnvironmentRole, kNoCell);
  PropagateValueChange(environment);
  ReleaseCell(environment);
}

}  // namespace korvel
