/*
 * Gets or makes a result or derived variable and then finds it a folder. New derived variables go
 * through PlaceNewVariableIcon, which tries the relation's folder when the preference is on and
 * falls back to the Derived folder.
 */
#include "desktop/result_variable_filing.h"

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/text_windows.h"
#include "foundation/preferences_store.h"
#include "lang/result_variables.h"
#include "store/object_accessors.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

// Returns false before anything has been moved, so the caller can still file the object elsewhere.
bool PlaceWithRelation(CellId object) {
  const CellId destination = GetFolderWindowState().newObjectFolder;
  if (IsObjectCell(destination)) {
    MoveObjectToFolder(object, destination);
    return true;
  }
  OwnedValue relation;
  CellId relationObject = kNoCell;
  if (!RelationOfObject(object, relation.out()) ||
      !FindRelationByValue(relation.id(), &relationObject) || !IsObjectCell(relationObject)) {
    return false;
  }
  MoveObjectToFolder(object, relationObject);
  return true;
}

}  // namespace

bool GetResultVariableAndPlace(uint16_t function, CellId object, CellId* out) {
  if (!GetResultVariable(function, object, out)) return false;
  CellId owner = kNoCell;
  // A variable that already has an owner stays where it is, so asking again for the same result
  // does not move it.
  if (!GetOwnerLink(*out, &owner)) PlaceNewObject(*out);
  return true;
}

bool NewDerivedVariableFromTree(CellId tree, const CountedString& name, CellId* out) {
  if (!MakeDerivedVariable(tree, name, out)) return false;
  PlaceNewVariableIcon(*out);
  return true;
}

bool NewDerivedVariableAndSelect(CellId tree, const CountedString& name) {
  CellId variable = kNoCell;
  if (!NewDerivedVariableFromTree(tree, name, &variable)) return false;
  // Selection comes last, once the icon is in its folder.
  SelectOnlyIcon(variable);
  return true;
}

void PlaceNewVariableIcon(CellId object) {
  if (GetFlagPreference(kPutDerivedWithRelationFlag) && PlaceWithRelation(object)) return;
  PlaceInRoleFolder(kDerivedFolderRole, object);
}

}  // namespace korvel
