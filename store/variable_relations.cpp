/*
 * Keeps variables and relation objects linked in both directions, and settles the case count of a
 * relation object by comparing it with the cached relation cell or by making that cell.
 */
#include "store/variable_relations.h"

#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kRelationVariablesKey = -61;
constexpr PropertyKey kVariableRelationKey = -62;

}  // namespace

bool AcceptCaseCount(CellId relationObject, int32_t* count) {
  int32_t relation = kNoCell;
  if (GetProperty(relationObject, kCachedRelationKey, &relation)) {
    int32_t cases = 0;
    if (!GetRelationCaseCount(relation, &cases)) return false;
    if (*count == -1) {
      *count = cases;
      return true;
    }
    return *count == cases;
  }
  if (*count < 0) *count = 0;
  CellId made = kNoCell;
  if (!NewRelationCell(*count, &made)) return false;
  if (AddProperty(relationObject, kCachedRelationKey, made)) return true;
  // The new cell did not become the relation object's, so the reference held here is given up.
  ReleaseCell(made);
  return false;
}

bool GetVariableRelation(CellId variable, CellId* relationObject) {
  return IsObjectCell(variable) && GetProperty(variable, kVariableRelationKey, relationObject);
}

bool JoinRelation(CellId variable, CellId relationObject) {
  return AddIdToProperty(relationObject, kRelationVariablesKey, variable) &&
         SetProperty(variable, kVariableRelationKey, relationObject);
}

bool LeaveRelation(CellId variable) {
  CellId relationObject = kNoCell;
  if (!GetVariableRelation(variable, &relationObject)) return true;
  if (!RemoveIdFromProperty(relationObject, kRelationVariablesKey, variable)) return false;
  // The variable's own link goes last: if the list removal fails it is still there, and a later
  // call can find the relation object through it.
  RemoveProperty(variable, kVariableRelationKey);
  return true;
}

}  // namespace korvel
