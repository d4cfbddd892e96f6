#include "lang/result_variables.h"

#include "desktop/companion_icons.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/text_windows.h"
#include "foundation/preferences_store.h"
#include "store/owned_value.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kPutDerivedWithRelationFlag = 48;
constexpr PropertyKey kCompanionOfKey = -31;
constexpr PropertyKey kCompanionKey = -32;

bool IsCallOf(CellId node, uint16_t function, CellId argument) {
  int32_t first = kNoCell;
  return IsLiveCell(node) && GetCellKind(node) == CellKind::KindFunctionCall &&
         GetCellCode(node) == function && GetProperty(node, kFirstArgumentKey, &first) &&
         first == argument;
}

bool IsResultVariableOf(CellId variable, CellId node) {
  int32_t formula = kNoCell;
  return IsLiveCell(variable) && GetCellKind(variable) == CellKind::KindIconObject &&
         GetCellSubtype(variable) == kResultFormulaKind &&
         GetProperty(variable, kComputedObjectKey, &formula) && formula == node;
}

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

bool GetResultVariable(uint16_t function, CellId object, CellId* out) {
  if (FindResultVariable(object, function, out)) return true;
  CellId node = kNoCell;
  return NewNodeWithArgument(function, object, &node) && NewResultVariableFor(node, out);
}

bool GetResultVariableAndPlace(uint16_t function, CellId object, CellId* out) {
  if (!GetResultVariable(function, object, out)) return false;
  CellId owner = kNoCell;
  if (!GetOwnerLink(*out, &owner)) PlaceNewObject(*out);
  return true;
}

bool FindResultVariable(CellId object, uint16_t function, CellId* out) {
  for (const int32_t node : IdsInProperty(object, kUsersListKey)) {
    if (!IsCallOf(node, function, object)) continue;
    for (const int32_t variable : IdsInProperty(node, kUsersListKey)) {
      if (!IsResultVariableOf(variable, node)) continue;
      *out = variable;
      return true;
    }
  }
  return false;
}

bool NewResultVariableFor(CellId node, CellId* out) {
  return MakeDerivedValueWithView(node, CountedString{}, out);
}

bool NewDerivedVariableFromTree(CellId tree, const CountedString& name, CellId* out) {
  if (!MakeDerivedVariable(tree, name, out)) return false;
  PlaceNewVariableIcon(*out);
  return true;
}

bool NewDerivedVariableAndSelect(CellId tree, const CountedString& name) {
  CellId variable = kNoCell;
  if (!NewDerivedVariableFromTree(tree, name, &variable)) return false;
  SelectOnlyIcon(variable);
  return true;
}

void PlaceNewVariableIcon(CellId object) {
  if (GetFlagPreference(kPutDerivedWithRelationFlag) && PlaceWithRelation(object)) return;
  PlaceInRoleFolder(kDerivedFolderRole, object);
}

bool GetCompanionVariable(CellId object, CellId* out) {
  int32_t icon = kNoCell;
  if (GetProperty(object, kCompanionKey, &icon) && IsObjectCell(icon)) {
    *out = icon;
    return true;
  }
  return MakeCompanionIcon(object, out);
}

bool MakeCompanionVariable(CellId object, CellId* out) {
  if (!MakeCompanionIcon(object, out)) return false;
  SetMainView(object, *out);
  return true;
}

bool GiveCompanionVariable(CellId object) {
  CellId icon = kNoCell;
  return MakeCompanionVariable(object, &icon);
}

bool IsCompanionVariable(CellId object) { return HasProperty(object, kCompanionOfKey); }

}  // namespace korvel
